// TerminalConnection: console and device records, with carriage control on output and typed or
// redirected lines on input.
#include "units/terminal-connection.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "terminal/line-editor.h"
#include "units/error-stop.h"
#include "units/output-buffer.h"
#include "units/unit-table.h"

namespace zelkova {

// A line typed at a terminal that edits it is never cut nor too long for the console record.
static_assert(LineEditor::kMostBytes + 1 == TerminalConnection::kBufferSize,
              "an edited line and its line end fill the console record at most");

namespace {

// The control sequence that the first character of a record selects.
std::string_view ControlFor(char first, bool lineEndOwed) {
  switch (first) {
    case '+':
      return "\r";
    case '0':
      return lineEndOwed ? "\r\n\r\n" : "\r\n";
    case '1':
      return "\r\n\f\b \r";
    default:
      return lineEndOwed ? "\r\n" : "";
  }
}

}  // namespace

TerminalConnection::TerminalConnection(UnitTable& owner, std::string name, FileHandle handle,
                                       LineReader* reader, Device device)
    : UnitConnection(owner, UnitKind::Terminal, std::move(name), device),
      handle_(std::move(handle)),
      glyphs_(OutputIsTerminal(owner.os(), handle_.get())),
      fileRecords_(device != Device::None),
      reader_(reader) {}

void TerminalConnection::BeginWrite() {
  pos_ = length_ = held_ = 0;
  sent_ = drop_ = 0;
  fetched_ = false;
  showBytes_ = false;
}

void TerminalConnection::SendPiece(bool moreFollow, std::string_view after) {
  const char* data = buffer_;
  std::size_t count = length_;
  std::size_t n = 0;
  if (!noControl_ && !fileRecords_ && count > 0) {
    // The first piece of a record: nothing is held before it.
    std::string_view control = ControlFor(data[0], writing());
    std::memcpy(out_, control.data(), control.size());
    n = control.size();
    ++data;
    --count;
  }
  if (!glyphs_) {
    std::memcpy(out_ + n, data, count);
    n += count;
  } else {
    data -= held_;
    count += held_;
    std::size_t taken = count;
    if (showBytes_) {
      n += RenderGlyphs(data, count, out_ + n);
    } else {
      n += RenderText(data, count, moreFollow, out_ + n, taken);
    }
    held_ = count - taken;
    std::memmove(buffer_ - held_, data + taken, held_);
  }
  if (!after.empty()) {
    std::memcpy(out_ + n, after.data(), after.size());
    n += after.size();
  }
  set_dirty(false);
  if (n > 0 && !failed()) Send(handle_.get(), out_, n);
  // A record sent as a file's line owes no line end.
  set_writing(!fileRecords_);
  noControl_ = true;
}

void TerminalConnection::MakeRoom() {
  // The buffer is full and more characters follow: the record goes out in pieces.
  SendPiece(true);
  sent_ += static_cast<std::int64_t>(length_);
  pos_ = length_ = 0;
}

void TerminalConnection::PutChars(const char* data, std::size_t count) {
  if (PutIntoBuffer(buffer_, kBufferSize, pos_, length_, drop_, data,
                    static_cast<std::int64_t>(count), [this] { MakeRoom(); })) {
    set_dirty(true);
  }
}

void TerminalConnection::PutBlanks(std::int64_t count) {
  if (PutIntoBuffer(buffer_, kBufferSize, pos_, length_, drop_, nullptr, count,
                    [this] { MakeRoom(); })) {
    set_dirty(true);
  }
}

void TerminalConnection::SetColumn(std::int64_t column) {
  if (column < 0) column = 0;
  drop_ = 0;
  if (column < sent_) {
    // That part has gone to the screen; what would replace it is dropped.
    pos_ = 0;
    drop_ = sent_ - column;
    return;
  }
  std::int64_t index = column - sent_;
  if (index <= static_cast<std::int64_t>(length_)) {
    pos_ = static_cast<std::size_t>(index);
    return;
  }
  pos_ = length_;
  PutBlanks(index - static_cast<std::int64_t>(length_));
}

void TerminalConnection::EndOutputRecord() {
  if (fileRecords_) {
    // Every character of the record, then its line end, as a file's line.
    SendPiece(false, "\r\n");
  } else {
    if (sent_ == 0 && length_ == 0) {
      buffer_[0] = ' ';
      length_ = 1;
    }
    SendPiece(false);
  }
  noControl_ = false;
  pos_ = length_ = 0;
  sent_ = drop_ = 0;
}

void TerminalConnection::FinishWrite(bool dollarSeen) {
  if (dollarSeen && !fileRecords_) noControl_ = true;
}

void TerminalConnection::BeginRead() {
  if (writing()) {
    if (!noControl_) {
      // The owed line end goes now; the cursor then stands at a line start, so a stop during
      // this READ owes nothing more. After a prompt the line stays open until the line is read.
      if (!failed()) Send(handle_.get(), "\r\n", 2);
      set_writing(false);
    }
    noControl_ = false;
  }
  pos_ = length_ = held_ = 0;
  sent_ = drop_ = 0;
  set_dirty(false);
  fetched_ = false;
  cut_ = false;
}

void TerminalConnection::FetchLine() {
  if (!reader_) {
    if (!ownReader_) ownReader_ = std::make_unique<LineReader>(table().os(), handle_.get());
    reader_ = ownReader_.get();
  }
  lastLine_.clear();
  LineTaken t = reader_->TakeLine(buffer_, kBufferSize, true, &lastLine_);
  if (t.status == LineTaken::Status::Failed) {
    FailBecause(ReportNumber::ReadFailed, DescribeOsError(t.failure.error));
  }
  if (t.status == LineTaken::Status::End || t.last == 0x1A) {
    set_atEnd(true);
    Fail(ReportNumber::EndOfFile);
  }
  if (reader_->terminal() && t.length >= kBufferSize) Fail(ReportNumber::ConsoleLineTooLong);
  // A redirected line longer than the buffer gives its first characters; its end is gone.
  cut_ = !t.ended || t.data() >= kBufferSize;
  // The CRs that end the line are no part of its data.
  length_ = std::min(t.copied, t.data());
  pos_ = 0;
  fetched_ = true;
}

int TerminalConnection::NextChar() {
  if (!fetched_) FetchLine();
  if (pos_ < length_) return static_cast<unsigned char>(buffer_[pos_++]);
  return kRecordEnd;
}

std::int64_t TerminalConnection::SkipChars(std::int64_t count) {
  if (!fetched_) FetchLine();
  std::int64_t k = std::min<std::int64_t>(count, static_cast<std::int64_t>(length_ - pos_));
  if (k <= 0) return 0;
  pos_ += static_cast<std::size_t>(k);
  return k;
}

void TerminalConnection::SeekColumn(std::int64_t column) {
  if (!fetched_) FetchLine();
  pos_ = static_cast<std::size_t>(
      std::clamp<std::int64_t>(column, 0, static_cast<std::int64_t>(length_)));
}

void TerminalConnection::EndInputRecord() {
  // The rest of the line was taken with it; a READ that took nothing still takes one line.
  if (!fetched_) FetchLine();
  fetched_ = false;
  pos_ = length_ = 0;
  set_writing(false);
}

void TerminalConnection::SendPending() {
  if (failed()) return;
  if (dirty() && (length_ > 0 || held_ > 0)) SendPiece(false);
  set_dirty(false);
  if (writing()) Send(handle_.get(), "\r\n", 2);
  set_writing(false);
  noControl_ = false;
}

void TerminalConnection::LineEndedElsewhere() {
  set_dirty(false);
  set_writing(false);
  noControl_ = false;
  pos_ = length_ = held_ = 0;
  sent_ = drop_ = 0;
}

void TerminalConnection::Abandon() {
  set_atEnd(false);
  // The unfinished line of a device written as a file goes out at the closing, as a file's.
  if (fileRecords_) return;
  set_dirty(false);
  pos_ = length_ = held_ = 0;
  sent_ = drop_ = 0;
}

}  // namespace zelkova
