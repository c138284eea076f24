// The narrow record interface through which formatted READs and WRITEs move characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "units/report-number.h"

namespace zelkova {

// The kind of record a statement edits: a unit's records, or a text variable, which is one
// record that never advances.
enum class RecordKind : std::uint8_t { Unit, Internal };

// What every record offers: its kind, and the stop of the run on it.
class Record {
 public:
  virtual RecordKind Kind() const = 0;
  // Stops the run with the report `number`, naming the statement and this record's unit, and
  // telling where in the record or the format the editing stood, such as "column 45" (a report
  // tells `at` after the statement's `where`, and only with one). `text` is the message when it
  // is not the report number's own: an error of the notation, whose words are the format
  // layer's.
  [[noreturn]] virtual void Stop(ReportNumber number, std::string_view at,
                                 std::string_view text) = 0;
  // Stop without a place or a text of its own; Stop never returns.
  [[noreturn]] void Fail(ReportNumber number) {
    Stop(number, {}, {});
    std::abort();
  }
  [[noreturn]] void Fail(ReportNumber number, std::string_view at) {
    Stop(number, at, {});
    std::abort();
  }

 protected:
  ~Record() = default;
};

// The current input record of a READ: a console line, a data-file line or a text variable.
// Columns count from 0 at the start of the current record; for a text variable that has met a
// record end, from the point where reading stood then.
class InputRecord : public Record {
 public:
  static constexpr int kRecordEnd = -1;

  // The next character (0 to 255), or kRecordEnd at the end of a unit's line, which is not
  // consumed. Past the end of a text variable every request gives a blank.
  virtual int NextChar() = 0;
  // Takes and drops up to `count` characters, stopping before a record end; returns how many
  // were taken. Past the end of a text variable this is computed, not stepped.
  virtual std::int64_t SkipChars(std::int64_t count) = 0;
  // True when every further character of the record is a blank without end (a text variable
  // read past its end), so that a long field can be computed instead of stepped.
  virtual bool AtEndlessBlanks() const = 0;
  // Up to `want` characters from the reading point on that the record holds in memory, none of
  // them a record end, left in place: the editing reads fields straight from them and takes
  // what it used with TakeChars before any other call. Empty when the record has none at hand
  // (at the end of a block or of a variable, while characters are fetched again, or for a
  // record that offers no such view); NextChar then goes on as usual.
  virtual std::string_view PeekChars(std::size_t /*want*/) { return {}; }
  // Takes `count` characters of the last PeekChars, as `count` NextChar calls would.
  virtual void TakeChars(std::size_t /*count*/) {}
  // Moves the reading point to `column`, a column of the current record already reached.
  virtual void SeekColumn(std::int64_t column) = 0;
  // True while the characters handed out are fetched from the file again after a backward
  // move into a part of a long record that is no longer buffered.
  virtual bool Refetched() const = 0;
  // Skips the rest of the current record (a unit's line) or stays where it is (a variable).
  virtual void EndInputRecord() = 0;
  // True when the current record holds less than its whole line: a console line too long for
  // the console's buffer, whose end was dropped. A read that needs the whole line (a file name)
  // stops the run instead of using the part that was kept.
  virtual bool LineCut() const { return false; }
  // The initial blank mode of every READ: true when blanks in numeric fields are zeros.
  virtual bool BlankZero() const = 0;

 protected:
  ~InputRecord() = default;
};

// The current output record of a WRITE.
class OutputRecord : public Record {
 public:
  // Appends characters at the current position of the record, replacing any that stand there.
  virtual void PutChars(const char* data, std::size_t count) = 0;
  // Appends `count` blanks; a large count is not stepped where it cannot fit (a text variable).
  virtual void PutBlanks(std::int64_t count) = 0;
  // Puts the position at `column` of the current record, a column already written, so that
  // the next characters replace those standing there (random access).
  virtual void SetColumn(std::int64_t column) = 0;
  // Ends the current record: for '/', at reversion, and once at the end of the WRITE.
  virtual void EndOutputRecord() = 0;
  // Ends the WRITE; `dollarSeen` when a '$' or '\' took effect after the last item.
  virtual void FinishWrite(bool dollarSeen) = 0;
  // A whole record of `count` characters, the next of the WRITE with nothing of it put yet:
  // PutChars (none for no characters) and EndOutputRecord, in one call.
  virtual void PutRecord(const char* data, std::size_t count) {
    if (count > 0) PutChars(data, count);
    EndOutputRecord();
  }
  // Room in the record's buffer where the next whole records of the WRITE, each of `length`
  // characters, can be edited in place: `count` of them, at least one and at most `most`, the
  // first at `at` and each next one `stride` characters further, with kRoomToSpare characters
  // to spare after the last for the editing's scratch. No room (a null `at`) when the buffer
  // has none now. The characters edited there are then handed over with PutRecords.
  struct RecordRun {
    char* at = nullptr;
    std::size_t count = 0;
    std::size_t stride = 0;
  };
  static constexpr std::size_t kRoomToSpare = 8;
  virtual RecordRun RecordsRoom(std::size_t /*length*/, std::size_t /*most*/) { return {}; }
  // Ends the first `count` records of the run that RecordsRoom gave, with their characters
  // edited in place: what PutRecord does for each of them, copying nothing.
  virtual void PutRecords(std::size_t /*length*/, std::size_t /*count*/) {}
  // On a terminal, shows every character of this WRITE as one cell (a data line under the
  // preview's ruler, which counts bytes) instead of showing text in UTF-8 as such. Called after
  // the WRITE has started; the next WRITE shows text again.
  virtual void ShowBytes() {}
  // True on a Terminal unit, where '$' and '\' take effect.
  virtual bool IsTerminal() const = 0;

 protected:
  ~OutputRecord() = default;
};

}  // namespace zelkova
