// FileConnection: block reads with the end-of-file rules, block writes after the cut at the
// first output.
#include "units/file-connection.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "units/error-stop.h"
#include "units/output-buffer.h"
#include "units/unit-table.h"

namespace zelkova {
namespace {

// The bytes that may pad the end of a file.
bool Pads(char c) { return c == 0x1A || c == 0; }

// The UTF-8 byte-order mark that editors put before the first line of a text file.
constexpr char kByteOrderMark[] = {'\xEF', '\xBB', '\xBF'};
constexpr std::size_t kByteOrderMarkSize = sizeof kByteOrderMark;

// True when the `n` bytes at `data` are the mark or the start of it.
bool MayBeByteOrderMark(const char* data, std::size_t n) {
  return std::memcmp(data, kByteOrderMark, std::min(n, kByteOrderMarkSize)) == 0;
}

// The marks that begin a file of UTF-16 text, of either byte order.
constexpr char kUtf16Marks[2][2] = {{'\xFF', '\xFE'}, {'\xFE', '\xFF'}};

// True when the `n` bytes at `data` are a UTF-16 mark or the start of one.
bool MayBeUtf16Mark(const char* data, std::size_t n) {
  for (const auto& mark : kUtf16Marks) {
    if (std::memcmp(data, mark, std::min(n, sizeof mark)) == 0) return true;
  }
  return false;
}

}  // namespace

FileConnection::FileConnection(UnitTable& owner, std::string name, FileHandle file, OsAccess access,
                               OsFileInfo identity, bool seekable)
    : UnitConnection(owner, UnitKind::SequentialFile, std::move(name)),
      file_(std::move(file)),
      access_(access),
      identity_(identity),
      seekable_(seekable),
      fileSize_(identity.size) {}

void FileConnection::EndOfFile() {
  set_atEnd(true);
  Fail(ReportNumber::EndOfFile);
}

void FileConnection::FailRead(const OsResult& r, const char* detail) {
  FailBecause(ReportNumber::ReadFailed, detail ? std::string(detail) : DescribeOsError(r.error));
}

void FileConnection::Refill() {
  bufferOffset_ += static_cast<std::int64_t>(fill_) - (supplied_ ? 1 : 0);
  supplied_ = false;
  std::memmove(buffer_, buffer_ + fill_, held_);
  std::size_t n = held_;
  held_ = fill_ = pos_ = 0;
  if (dataEnd_ == kDataEndNotFound) FindDataEnd();
  for (;;) {
    // Reading stops at the data end: the bytes that pad the file after it are never taken.
    const std::int64_t left = dataEnd_ - (bufferOffset_ + static_cast<std::int64_t>(n));
    if (left <= 0) endSeen_ = true;
    if (n < kBlockSize && !endSeen_) {
      const auto want = static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(kBlockSize - n), left));
      OsResult r = table().os().Read(handle(), buffer_ + n, want);
      if (!r.ok()) FailRead(r);
      if (r.value == 0 || r.value == left) endSeen_ = true;
      n += static_cast<std::size_t>(r.value);
    }
    // At the start of the file a byte-order mark is told only with all its bytes at hand.
    const bool fileStart = bufferOffset_ == 0;
    if (fileStart && n < kByteOrderMarkSize && !endSeen_ &&
        (MayBeByteOrderMark(buffer_, n) || MayBeUtf16Mark(buffer_, n))) {
      continue;
    }
    if (fileStart) utf16Marked_ = n >= 2 && MayBeUtf16Mark(buffer_, 2);
    // CRs at the end of the block are told by what follows them: they wait for the next one.
    std::size_t data = n;
    if (!endSeen_) {
      while (data > 0 && buffer_[data - 1] == '\r') --data;
      if (data == 0 && n < kBlockSize) continue;
      if (data == 0) data = n;  // a block of nothing but CRs
    }
    if (data > 0) {
      fill_ = data;
      held_ = n - data;
      dataAtEnd_ = endSeen_;
      lastWasLf_ = buffer_[data - 1] == '\n';
      if (fileStart && data >= kByteOrderMarkSize && MayBeByteOrderMark(buffer_, data)) {
        // The mark is not part of the first line: its columns count after it, and a file of
        // nothing else has no line.
        pos_ = kByteOrderMarkSize;
        recordStart_ = reached_ = static_cast<std::int64_t>(kByteOrderMarkSize);
        if (data == kByteOrderMarkSize) {
          lastWasLf_ = true;
          return Refill();  // the mark was all: the next block is the first with a character
        }
      }
      return;
    }
    if (endSeen_) break;
  }
  if (!lastWasLf_) {
    // A last line without its line end is a complete record.
    buffer_[0] = '\n';
    fill_ = 1;
    supplied_ = true;
    lastWasLf_ = true;
    return;
  }
  EndOfFile();
}

void FileConnection::FindDataEnd() {
  dataEnd_ = kNoDataEnd;
  if (!identity_.regular) return;
  char block[kBlockSize];
  for (std::int64_t end = fileSize_; end > 0;) {
    const std::int64_t from = std::max<std::int64_t>(end - std::int64_t{kBlockSize}, 0);
    const auto want = static_cast<std::size_t>(end - from);
    std::size_t got = 0;
    while (got < want) {
      const OsResult r = table().os().ReadAt(handle(), from + static_cast<std::int64_t>(got),
                                             block + got, want - got);
      if (!r.ok()) FailRead(r);
      if (r.value == 0) break;  // the file has become shorter: its bytes end here
      got += static_cast<std::size_t>(r.value);
    }
    for (std::size_t i = got; i > 0; --i) {
      if (!Pads(block[i - 1])) {
        dataEnd_ = from + static_cast<std::int64_t>(i);
        return;
      }
    }
    end = from;
  }
  dataEnd_ = 0;
}

bool FileConnection::CrEndsData() {
  const std::int64_t at = bufferOffset_ + static_cast<std::int64_t>(pos_);
  if (at >= crRunStart_ && at < crRunEnd_) return crRunEndsData_;
  std::size_t i = pos_ + 1;
  while (i < fill_ && buffer_[i] == '\r') ++i;
  std::int64_t runEnd = bufferOffset_ + static_cast<std::int64_t>(i);
  bool endsData = true;  // at the end of the data
  if (i < fill_) {
    endsData = buffer_[i] == '\n';
  } else if (!dataAtEnd_) {
    // The held CRs follow a byte that is no CR, so only a block of nothing but CRs gets here.
    endsData = CrsAfterBlockEndData(runEnd);
  }
  crRunStart_ = at;
  crRunEnd_ = runEnd;
  crRunEndsData_ = endsData;
  return endsData;
}

bool FileConnection::CrsAfterBlockEndData(std::int64_t& runEnd) {
  // A pipe cannot be looked at ahead: its long runs of CRs are data.
  if (!identity_.regular) return false;
  char block[kBlockSize];
  while (runEnd < dataEnd_) {
    const auto want =
        static_cast<std::size_t>(std::min<std::int64_t>(kBlockSize, dataEnd_ - runEnd));
    const OsResult r = table().os().ReadAt(handle(), runEnd, block, want);
    if (!r.ok()) FailRead(r);
    if (r.value == 0) break;  // the file has become shorter: its data ends here
    for (std::int64_t i = 0; i < r.value; ++i) {
      if (block[i] != '\r') {
        runEnd += i;
        return block[i] == '\n';
      }
    }
    runEnd += r.value;
  }
  return true;
}

int FileConnection::NextRefetched() {
  if (refetchAt_ >= bufferOffset_) {
    refetching_ = false;
    pos_ = static_cast<std::size_t>(refetchAt_ - bufferOffset_);
    return NextChar();
  }
  if (refetchAt_ < refetchOffset_ ||
      refetchAt_ >= refetchOffset_ + static_cast<std::int64_t>(refetchLength_)) {
    if (!seekable_) FailRead({}, "cannot read the record again");
    OsResult here = table().os().Seek(handle(), 0, OsWhence::Current);
    if (!here.ok()) FailRead(here);
    std::size_t want = static_cast<std::size_t>(
        std::min<std::int64_t>(sizeof refetch_, bufferOffset_ - refetchAt_));
    OsResult r = table().os().Seek(handle(), refetchAt_, OsWhence::Start);
    std::size_t got = 0;
    while (r.ok() && got < want) {
      r = table().os().Read(handle(), refetch_ + got, want - got);
      if (!r.ok() || r.value == 0) break;
      got += static_cast<std::size_t>(r.value);
    }
    OsResult back = table().os().Seek(handle(), here.value, OsWhence::Start);
    if (!r.ok()) FailRead(r);
    if (!back.ok()) FailRead(back);
    if (got == 0) FailRead({}, "the record has changed");
    refetchOffset_ = refetchAt_;
    refetchLength_ = got;
  }
  // Every byte of the record before the buffer was handed out as data already, a CR too.
  char c = refetch_[refetchAt_ - refetchOffset_];
  if (c == '\n') return kRecordEnd;
  ++refetchAt_;
  return static_cast<unsigned char>(c);
}

std::int64_t FileConnection::SkipChars(std::int64_t count) {
  std::int64_t taken = 0;
  while (taken < count) {
    if (refetching_) {
      if (NextRefetched() == kRecordEnd) break;
      ++taken;
      continue;
    }
    if (pos_ == fill_) Refill();
    std::size_t k = static_cast<std::size_t>(
        std::min<std::int64_t>(count - taken, static_cast<std::int64_t>(fill_ - pos_)));
    std::size_t i = 0;
    while (i < k && buffer_[pos_ + i] != '\n' && buffer_[pos_ + i] != '\r') ++i;
    pos_ += i;
    taken += static_cast<std::int64_t>(i);
    if (i < k) {
      if (buffer_[pos_] == '\n' || CrEndsData()) break;
      ++pos_;  // a CR of the data
      ++taken;
    }
  }
  return taken;
}

void FileConnection::SeekColumn(std::int64_t column) {
  std::int64_t here = refetching_ ? refetchAt_ : ReadOffset();
  reached_ = std::max(reached_, here);
  std::int64_t target = recordStart_ + std::max<std::int64_t>(column, 0);
  target = std::min(target, reached_);
  if (target >= bufferOffset_) {
    refetching_ = false;
    pos_ = static_cast<std::size_t>(target - bufferOffset_);
  } else {
    refetching_ = true;
    refetchAt_ = target;
  }
}

void FileConnection::EndInputRecord() {
  refetching_ = false;
  for (;;) {
    if (pos_ == fill_) Refill();
    const void* lf = std::memchr(buffer_ + pos_, '\n', fill_ - pos_);
    if (lf) {
      pos_ = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_) + 1;
      break;
    }
    pos_ = fill_;
  }
  recordStart_ = reached_ = ReadOffset();
}

void FileConnection::BeginRead() {
  if (writing()) {
    Flush();
    set_writing(false);
    pos_ = fill_ = held_ = 0;
    lastWasLf_ = true;
    supplied_ = endSeen_ = false;
    FileWritten();
  }
  refetching_ = false;
  recordStart_ = reached_ = ReadOffset();
}

void FileConnection::BeginWrite() {
  if (!writing()) {
    // A file opened for reading only refuses output as a refused write does.
    if (access_ == OsAccess::ReadOnly) FailWrite({0, OsCause::AccessDenied, EACCES});
    std::int64_t at = ReadOffset();
    if (identity_.regular) {
      // A file that already ends there is not cut: the cut would change nothing, and a file
      // system may take a cut to an empty file as a reason to write the file out at its closing.
      OsResult end = table().os().Seek(handle(), 0, OsWhence::End);
      if (!end.ok()) FailWrite(end);
      if (end.value > at) {
        OsResult r = table().os().Cut(handle(), at);
        if (!r.ok()) FailWrite(r);
      }
    }
    if (seekable_) {
      OsResult r = table().os().Seek(handle(), at, OsWhence::Start);
      if (!r.ok()) FailWrite(r);
    }
    bufferOffset_ = at;
    writtenEnd_ = at;
    pos_ = fill_ = held_ = 0;
    crRunStart_ = crRunEnd_ = 0;
    supplied_ = refetching_ = false;
    refetchLength_ = 0;
    set_writing(true);
  }
  pos_ = fill_;
  drop_ = 0;
  recordStart_ = recordEnd_ = BufferEnd();
}

void FileConnection::FileWritten() {
  if (!identity_.regular) return;
  fileSize_ = writtenEnd_;
  dataEnd_ = kDataEndNotFound;
}

void FileConnection::Flush() {
  if (fill_ > 0 && !failed()) Send(handle(), buffer_, fill_);
  bufferOffset_ += static_cast<std::int64_t>(fill_);
  writtenEnd_ = std::max(writtenEnd_, bufferOffset_);
  pos_ = fill_ = 0;
  set_dirty(false);
}

void FileConnection::PutSlow(const char* data, std::size_t count) {
  if (PutIntoBuffer(buffer_, kBlockSize, pos_, fill_, drop_, data, static_cast<std::int64_t>(count),
                    [this] { Flush(); })) {
    set_dirty(true);
  }
}

void FileConnection::PutBlanks(std::int64_t count) {
  if (PutIntoBuffer(buffer_, kBlockSize, pos_, fill_, drop_, nullptr, count, [this] { Flush(); })) {
    set_dirty(true);
  }
}

void FileConnection::Relocate(std::int64_t offset) {
  recordEnd_ = std::max(recordEnd_, BufferEnd());
  Flush();
  OsResult r = table().os().Seek(handle(), offset, OsWhence::Start);
  if (!r.ok()) FailWrite(r);
  bufferOffset_ = offset;
  pos_ = fill_ = 0;
}

void FileConnection::SetColumn(std::int64_t column) {
  std::int64_t target = recordStart_ + std::max<std::int64_t>(column, 0);
  drop_ = 0;
  if (target >= bufferOffset_ && target <= BufferEnd()) {
    pos_ = static_cast<std::size_t>(target - bufferOffset_);
    return;
  }
  std::int64_t furthest = std::max(recordEnd_, BufferEnd());
  if (seekable_ && target < furthest) {
    // A part of the record already written to the file, or one left behind by such a move:
    // the file is written there again, so that the characters put replace those standing
    // there and the rest of the record stays as it is.
    Relocate(target);
    return;
  }
  if (target < bufferOffset_) {
    // Sent down a pipe already: what would replace it is dropped.
    pos_ = 0;
    drop_ = bufferOffset_ - target;
    return;
  }
  if (furthest > BufferEnd()) Relocate(furthest);
  pos_ = fill_;
  PutBlanks(target - BufferEnd());
}

void FileConnection::SendPending() {
  if (writing()) Flush();
}

void FileConnection::Rewind() {
  if (!seekable_) Fail(ReportNumber::RewindTerminal);
  if (writing()) {
    Flush();
    set_writing(false);
    FileWritten();
  }
  set_atEnd(false);
  OsResult r = table().os().Seek(handle(), 0, OsWhence::Start);
  if (!r.ok()) FailBecause(ReportNumber::RewindTerminal, DescribeOsError(r.error));
  bufferOffset_ = recordStart_ = reached_ = 0;
  pos_ = fill_ = held_ = 0;
  lastWasLf_ = true;
  supplied_ = endSeen_ = refetching_ = false;
  refetchLength_ = 0;
}

}  // namespace zelkova
