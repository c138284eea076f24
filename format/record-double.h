// Records over strings for the format tests: they keep what was written, read from a text,
// and log every record action as a short trace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "units/units.h"

namespace zelkova {

// An output record: a unit's records (records()) on a small disk, which is full (F6422) when
// its records and a line end of two characters after each would pass its size; or one text
// variable of a fixed length, which fails with F6600 at the first character past its end, the
// characters before that one put. The trace reads like
// "put 'abc' blanks(3) column(1) end finish($)".
class FakeOutputRecord final : public OutputRecord {
 public:
  static FakeOutputRecord Unit(bool terminal = false);
  static FakeOutputRecord Internal(std::size_t length);

  void PutChars(const char* data, std::size_t count) override;
  void PutBlanks(std::int64_t count) override;
  void SetColumn(std::int64_t column) override;
  void EndOutputRecord() override;
  void FinishWrite(bool dollarSeen) override;
  bool IsTerminal() const override { return terminal_; }
  RecordKind Kind() const override { return internal_ ? RecordKind::Internal : RecordKind::Unit; }
  // The stop carries `at` as its detail.
  [[noreturn]] void Stop(ReportNumber number, std::string_view at, std::string_view text) override;

  const std::string& trace() const { return trace_; }
  // The records ended so far; for a text variable, its contents once ended.
  const std::vector<std::string>& records() const { return records_; }
  // The record being written (the whole variable for a text variable).
  const std::string& record() const { return record_; }
  bool finished() const { return finished_; }
  // The size of a unit's disk, 1 MiB unless set before the first character is put.
  void set_diskSize(std::size_t size) { diskSize_ = size; }

 private:
  FakeOutputRecord(bool terminal, bool internal, std::size_t length);
  void Log(const std::string& action);
  void Place(const char* data, char fill, std::size_t count);

  bool terminal_;
  bool internal_;
  std::size_t length_;
  std::string record_;
  std::size_t position_ = 0;
  std::size_t diskSize_ = std::size_t{1} << 20;
  std::size_t diskUsed_ = 0;  // by the records ended, with their line ends
  bool ended_ = false;
  bool finished_ = false;
  std::vector<std::string> records_;
  std::string trace_;
};

// An input record: one text variable (blanks without end past it, never advancing at a
// record end), or a unit's lines separated by '\n' (F6501 past the last one). Characters of
// a line before the column given to set_refetchBelow count as fetched again once the reading
// point moved back.
// The trace logs "seek(c)", "skip(n)=taken" and "end".
class FakeInputRecord final : public InputRecord {
 public:
  static FakeInputRecord Internal(std::string_view text);
  static FakeInputRecord Lines(std::string_view text);

  int NextChar() override;
  std::int64_t SkipChars(std::int64_t count) override;
  bool AtEndlessBlanks() const override;
  void SeekColumn(std::int64_t column) override;
  bool Refetched() const override;
  void EndInputRecord() override;
  bool BlankZero() const override { return blankZero_; }
  RecordKind Kind() const override { return internal_ ? RecordKind::Internal : RecordKind::Unit; }
  // The stop carries `at` as its detail.
  [[noreturn]] void Stop(ReportNumber number, std::string_view at, std::string_view text) override;

  void set_blankZero(bool blankZero) { blankZero_ = blankZero; }
  void set_refetchBelow(std::int64_t column) { refetchBelow_ = column; }
  const std::string& trace() const { return trace_; }
  // Characters handed out by NextChar so far.
  std::int64_t charsRead() const { return charsRead_; }

 private:
  FakeInputRecord(bool internal, std::string_view text);
  void Log(const std::string& action);
  std::string_view Line() const;

  bool internal_;
  std::vector<std::string> lines_;
  std::size_t line_ = 0;
  std::int64_t base_ = 0;      // internal: where column 0 of the current record stands
  std::int64_t position_ = 0;  // in the variable (saturating far past its end), or in the line
  bool blankZero_ = false;
  std::int64_t refetchBelow_ = 0;
  bool movedBack_ = false;
  std::int64_t charsRead_ = 0;
  std::string trace_;
};

}  // namespace zelkova
