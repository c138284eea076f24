// TerminalConnection: the console and the devices, with carriage control on output and one
// line per input record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "terminal/console-line.h"
#include "terminal/glyphs.h"
#include "units/connection.h"
#include "units/line-reader.h"

namespace zelkova {

class TerminalConnection final : public UnitConnection {
 public:
  // A console line and its line end.
  static constexpr std::size_t kBufferSize = kConsoleLineBytes + 1;

  // Records are sent to `handle`; lines are read from `reader` (the shared standard input), or
  // from a reader of `handle` made when first needed. `device` is the device a name stands for,
  // whose records go out as a file's lines (every character, then CR LF); the console unit
  // itself, with no device, takes the first character of a record as carriage control.
  TerminalConnection(UnitTable& table, std::string name, FileHandle handle, LineReader* reader,
                     Device device = Device::None);

  void BeginWrite() override;
  void BeginRead() override;
  // Sends an unfinished record and the owed line end.
  void SendPending() override;
  void Abandon() override;

  OsResult CloseHandle() override { return handle_.Close(); }

  // Sends bytes as they are, outside any record and without touching the flags.
  void SendRaw(const char* data, std::size_t count) { Send(handle_.get(), data, count); }
  // True when the screen's line has not been ended: the last record owes its line end.
  bool OwesLineEnd() const { return writing() && !failed(); }
  // The screen's line was ended by a placing of the cursor: no line end is owed, and what was
  // not sent of an unfinished record is dropped, as at a stop.
  void LineEndedElsewhere();

  int NextChar() override;
  std::int64_t SkipChars(std::int64_t count) override;
  bool AtEndlessBlanks() const override { return false; }
  void SeekColumn(std::int64_t column) override;
  bool Refetched() const override { return false; }
  void EndInputRecord() override;
  // True once a line whose data (less a CR before its LF) did not fit the buffer has been
  // fetched, until the next line is fetched or the next READ starts; such a line stops the run
  // already when it is fetched at a terminal.
  bool LineCut() const override { return cut_; }
  // The last line fetched, whole, less its line end (an answer quoted back to the user).
  std::string_view lastLine() const { return lastLine_; }

  void PutChars(const char* data, std::size_t count) override;
  void PutBlanks(std::int64_t count) override;
  void SetColumn(std::int64_t column) override;
  void EndOutputRecord() override;
  void FinishWrite(bool dollarSeen) override;
  // '$' and '\' take effect only where records are sent with carriage control.
  bool IsTerminal() const override { return !fileRecords_; }
  // The rest of this WRITE shows one cell per byte, as glyphs, instead of UTF-8 text.
  void ShowBytes() override { showBytes_ = true; }

 private:
  // Sends buffer_[0, length_), the first byte taken as carriage control unless NoControl is
  // set; afterwards the rest of the record goes without control. With `moreFollow` (another
  // piece of the same record comes) the start of a character that the next piece may finish
  // is held back and shown with that piece.
  void SendPiece(bool moreFollow, std::string_view after = {});
  void MakeRoom();
  void FetchLine();

  FileHandle handle_;
  bool glyphs_;             // standard output is a terminal: text and glyphs, not bytes
  bool fileRecords_;        // a device: records go out as a file's lines
  bool showBytes_ = false;  // this WRITE shows one cell per byte
  // The next characters get no carriage control: the first piece of a record went out, or
  // the last record's format ended in '$'.
  bool noControl_ = false;
  LineReader* reader_;
  std::unique_ptr<LineReader> ownReader_;

  // Output: buffer_[0, length_) is the unsent part of the record, pos_ the next column in it,
  // sent_ the characters of the record sent before it, drop_ characters to drop (a move back
  // into a part already sent). Input: buffer_[0, length_) is the line's data, pos_ the next.
  //
  //   room_:  [ . . held_ ][ buffer_ ........................................ ]
  //                        0              pos_          length_          kBufferSize
  //
  // The last held_ bytes of the previous piece, counted as sent, stand right before buffer_
  // and go to the screen in front of the next piece, so that a character is never split.
  char room_[kHeldBytesMost + kBufferSize];
  char* const buffer_ = room_ + kHeldBytesMost;
  std::size_t held_ = 0;
  std::size_t pos_ = 0;
  std::size_t length_ = 0;
  std::int64_t sent_ = 0;
  std::int64_t drop_ = 0;
  bool fetched_ = false;
  bool cut_ = false;  // the line fetched lost its end (LineCut)
  std::string lastLine_;
  // A control sequence and the held bytes and a whole piece, each byte a glyph at worst.
  char out_[8 + kGlyphBytes * (kHeldBytesMost + kBufferSize)];
};

}  // namespace zelkova
