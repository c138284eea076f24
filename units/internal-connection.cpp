// InternalConnection: internal-file records on a text variable.
#include "units/internal-connection.h"

#include <algorithm>
#include <cstring>

#include "units/error-stop.h"

namespace zelkova {

// Reads and writes records straight in the caller's array, with no buffer between, so the array
// must outlive the statement. StartReading or StartWriting comes first, setting the array and
// zeroing the offsets: columns count from `base_`, `pos_` is the next character, and `written_`
// ends what has been put or blanked.
InternalConnection::InternalConnection(UnitTable& owner)
    : UnitConnection(owner, UnitKind::InternalFile, "internal") {}

void InternalConnection::StartReading(const char* variable, std::size_t length) {
  read_ = variable;
  write_ = nullptr;
  length_ = static_cast<std::int64_t>(length);
  pos_ = base_ = written_ = 0;
}

void InternalConnection::StartWriting(char* variable, std::size_t length) {
  read_ = variable;
  write_ = variable;
  length_ = static_cast<std::int64_t>(length);
  pos_ = base_ = written_ = 0;
}

void InternalConnection::BeginWrite() {}

void InternalConnection::BeginRead() {}

std::int64_t InternalConnection::SkipChars(std::int64_t count) {
  if (count <= 0) return 0;
  // Past the end every character is a blank, so the step is computed.
  pos_ = count > kFarPastEnd - pos_ ? kFarPastEnd : pos_ + count;
  // The full count is returned even when the position was capped.
  return count;
}

void InternalConnection::SeekColumn(std::int64_t column) {
  pos_ = std::min(base_ + std::clamp<std::int64_t>(column, 0, kFarPastEnd), kFarPastEnd);
}

void InternalConnection::PutChars(const char* data, std::size_t count) {
  // After a move past the end the room is negative, so this stops even for a count of 0.
  if (static_cast<std::int64_t>(count) > length_ - pos_) Fail(ReportNumber::InternalOverflow);
  std::memcpy(write_ + pos_, data, count);
  pos_ += static_cast<std::int64_t>(count);
  written_ = std::max(written_, pos_);
}

void InternalConnection::PutBlanks(std::int64_t count) {
  if (count <= 0) return;
  if (count > length_ - pos_) Fail(ReportNumber::InternalOverflow);
  std::memset(write_ + pos_, ' ', static_cast<std::size_t>(count));
  pos_ += count;
  written_ = std::max(written_, pos_);
}

void InternalConnection::SetColumn(std::int64_t column) {
  std::int64_t target = base_ + std::max<std::int64_t>(column, 0);
  // Only a gap after `written_` is blanked: with 3 written, a target of 6 blanks offsets 3 to 5. A
  // target past the end only moves the position, and the next PutChars stops.
  if (target > written_ && target <= length_) {
    std::memset(write_ + written_, ' ', static_cast<std::size_t>(target - written_));
    written_ = target;
  }
  pos_ = target;
}

void InternalConnection::EndOutputRecord() {
  if (written_ < length_) {
    std::memset(write_ + written_, ' ', static_cast<std::size_t>(length_ - written_));
  }
  // With all three at the end, later characters find no room and a second end writes nothing.
  pos_ = base_ = written_ = length_;
}

}  // namespace zelkova
