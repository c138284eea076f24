// FileConnection: records of a sequential disk file, CR LF lines through one 1024-byte block
// buffer.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "units/connection.h"
#include "units/units.h"

namespace zelkova {

// The block buffer serves reading or writing, as the flag `writing` says.
//
//   reading:  buffer_ [0 ...... pos_ ...... fill_ ...... fill_ + held_)
//                      taken     not taken   CRs that end the block, kept to start the next
//                                            one, which tells what they are
//   writing:  buffer_ [0 ...... pos_ ...... fill_)   not written yet; pos_ is the next column
//
// buffer_[0] stands at file offset bufferOffset_. The current record starts at recordStart_,
// which may lie before the buffer in a record longer than it.
//
// A record's data ends at its LF, or at the first CR from which only CRs follow up to the LF
// or to the end of the data (CR LF, CR CR LF, a last CR); any other CR is data. Only a block
// of nothing but CRs ends in CRs without its next bytes at hand: they are looked at in the
// file without being taken.
//
// The data of a regular file ends at dataEnd_, after its last byte that is neither NUL nor
// Ctrl-Z: such bytes after it pad the file's end, as some systems write whole blocks, and are
// never read; before it they are data like any other byte.
class FileConnection final : public UnitConnection {
 public:
  static constexpr std::size_t kBlockSize = kFileBlockSize;

  // A connection to the file that `file` holds open with `access`; `identity` is what is known
  // of the file, `seekable` whether the handle can seek.
  FileConnection(UnitTable& table, std::string name, FileHandle file, OsAccess access,
                 OsFileInfo identity, bool seekable);

  void BeginWrite() override;
  void BeginRead() override;
  void SendPending() override;
  void Rewind() override;
  OsResult CloseHandle() override { return file_.Close(); }
  const OsFileInfo* File() const override { return &identity_; }
  bool CanRewrite() const override { return seekable_; }
  bool AwaitsReader() const override { return file_.get() < 0; }
  void TakeHandle(FileHandle file) override { file_ = std::move(file); }
  bool BeganWithUtf16Mark() const override { return utf16Marked_; }

  int NextChar() override {
    if (refetching_) return NextRefetched();
    if (pos_ == fill_) Refill();
    char c = buffer_[pos_];
    if (c == '\n' || c == '\r') {
      if (c == '\n' || CrEndsData()) return kRecordEnd;
    }
    ++pos_;
    return static_cast<unsigned char>(c);
  }
  // The rest of the block up to the first LF or CR; nothing while refetching. NextChar tells
  // whether a CR there is data.
  std::string_view PeekChars(std::size_t want) override {
    if (refetching_) return {};
    std::size_t count = fill_ - pos_;
    if (want < count) count = want;
    const char* start = buffer_ + pos_;
    if (const void* lf = std::memchr(start, '\n', count))
      count = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
    if (const void* cr = std::memchr(start, '\r', count))
      count = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
    return {start, count};
  }
  void TakeChars(std::size_t count) override { pos_ += count; }
  std::int64_t SkipChars(std::int64_t count) override;
  bool AtEndlessBlanks() const override { return false; }
  void SeekColumn(std::int64_t column) override;
  bool Refetched() const override { return refetching_; }
  void EndInputRecord() override;

  void PutChars(const char* data, std::size_t count) override {
    if (drop_ == 0 && pos_ == fill_ && count <= kBlockSize - pos_) {
      std::memcpy(buffer_ + pos_, data, count);
      pos_ += count;
      fill_ = pos_;
      set_dirty(true);
      return;
    }
    PutSlow(data, count);
  }
  void PutBlanks(std::int64_t count) override;
  void SetColumn(std::int64_t column) override;
  void EndOutputRecord() override {
    pos_ = fill_;
    drop_ = 0;
    // After a move back into written blocks the record ends where its furthest column is.
    if (recordEnd_ > BufferEnd()) Relocate(recordEnd_);
    PutChars("\r\n", 2);
    recordStart_ = recordEnd_ = BufferEnd();
  }
  void FinishWrite(bool) override {}
  // As many records as fit the rest of the block whole, with CR LF after each.
  RecordRun RecordsRoom(std::size_t length, std::size_t most) override {
    if (most == 0 || !PlacesWhole(length + kRoomToSpare)) return {};
    const std::size_t stride = length + 2;
    const std::size_t fit = (kBlockSize - pos_ - length - kRoomToSpare) / stride + 1;
    return {buffer_ + pos_, std::min(most, fit), stride};
  }
  void PutRecords(std::size_t length, std::size_t count) override {
    for (std::size_t k = 0; k < count; ++k) {
      buffer_[pos_ + length] = '\r';
      buffer_[pos_ + length + 1] = '\n';
      pos_ += length + 2;
    }
    fill_ = pos_;
    set_dirty(true);
    recordStart_ = recordEnd_ = BufferEnd();
  }
  void PutRecord(const char* data, std::size_t count) override {
    if (PlacesWhole(count)) {
      std::memcpy(buffer_ + pos_, data, count);
      PutRecords(count, 1);
      return;
    }
    if (count > 0) PutChars(data, count);
    EndOutputRecord();
  }

 private:
  // True when a whole record of `count` characters and its CR LF fit the rest of the block, as
  // the next record, with nothing of it put yet.
  bool PlacesWhole(std::size_t count) const {
    return drop_ == 0 && pos_ == fill_ && recordEnd_ <= BufferEnd() &&
           count + 2 <= kBlockSize - pos_;
  }
  // True when the CR at pos_ ends the record's data: only CRs follow it up to an LF or to the
  // end of the data.
  bool CrEndsData();
  // For a run of CRs that reaches the end of a block of nothing but CRs: true when only CRs
  // follow in the file up to an LF or the data end, which `runEnd` receives the offset of.
  bool CrsAfterBlockEndData(std::int64_t& runEnd);
  // Brings the next block, passing over a byte-order mark at the start of the file; at the end
  // of the data supplies the missing last LF once, then stops the run with an end of file.
  void Refill();
  // Sets dataEnd_ from the last bytes of the file's `fileSize_` bytes, read backwards in blocks;
  // a file that is not regular has its data up to where its reads end.
  void FindDataEnd();
  void Flush();
  // Reading again after writing: the file ends where the writing left it, and its data end is
  // found again from there.
  void FileWritten();
  void PutSlow(const char* data, std::size_t count);
  int NextRefetched();
  // Writing: the file offset just after the buffer's unwritten bytes.
  std::int64_t BufferEnd() const { return bufferOffset_ + static_cast<std::int64_t>(fill_); }
  // Writing: sends the buffer and goes on writing at `offset` of the current record.
  void Relocate(std::int64_t offset);
  // The file offset of the next byte to read.
  std::int64_t ReadOffset() const {
    return bufferOffset_ + static_cast<std::int64_t>(pos_) - (supplied_ && pos_ > 0 ? 1 : 0);
  }
  [[noreturn]] void EndOfFile();
  [[noreturn]] void FailRead(const OsResult& r, const char* detail = nullptr);

  int handle() const { return file_.get(); }

  FileHandle file_;
  OsAccess access_;
  OsFileInfo identity_;
  bool seekable_;

  // dataEnd_ before FindDataEnd has set it, and for a file without one.
  static constexpr std::int64_t kDataEndNotFound = -1;
  static constexpr std::int64_t kNoDataEnd = INT64_MAX;

  char buffer_[kBlockSize];
  std::size_t pos_ = 0;
  std::size_t fill_ = 0;
  std::size_t held_ = 0;
  std::int64_t bufferOffset_ = 0;
  // The size of the file as opened, found once; after a write through this connection, where
  // the writing left its end. The data end found from it holds until the next write.
  std::int64_t fileSize_;
  std::int64_t dataEnd_ = kDataEndNotFound;
  std::int64_t writtenEnd_ = 0;  // writing: the file's end, the cut and the blocks sent
  std::int64_t recordStart_ = 0;
  std::int64_t reached_ = 0;    // reading: the furthest offset of the current record reached
  std::int64_t recordEnd_ = 0;  // writing: the furthest offset of the current record written
  std::int64_t drop_ = 0;       // writing: characters to drop (a move back into a pipe's sent part)
  bool lastWasLf_ = true;       // the last byte taken into the buffer was LF
  bool supplied_ = false;       // the buffer holds only the supplied last LF
  bool endSeen_ = false;        // no more bytes to read: a read returned none, or the data end
  bool dataAtEnd_ = false;      // the buffer's bytes reach the end of the data
  bool utf16Marked_ = false;    // the file's first bytes, when last read, were a UTF-16 mark
  // The last run of CRs told: the file offsets [crRunStart_, crRunEnd_) and whether it ends a
  // record's data, so that a run is looked at once however many of its CRs are asked about.
  std::int64_t crRunStart_ = 0;
  std::int64_t crRunEnd_ = 0;
  bool crRunEndsData_ = false;

  // A backward move into a part of a long record that has left the buffer reads it again here.
  bool refetching_ = false;
  std::int64_t refetchAt_ = 0;
  std::int64_t refetchOffset_ = 0;
  std::size_t refetchLength_ = 0;
  char refetch_[256];
};

}  // namespace zelkova
