// InternalConnection: a text variable read or written as one record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "units/connection.h"

namespace zelkova {

// Positions are offsets in the variable; base_ is where the columns of the current record
// start (after a record end in a READ, the point reached then; in a WRITE, the variable's
// end). Past the end, reading gives blanks without end and writing stops the run. A reading
// point far past the end stays at kFarPastEnd, so that no later step or move overflows.
class InternalConnection final : public UnitConnection {
 public:
  static constexpr std::int64_t kFarPastEnd = std::int64_t{1} << 62;
  explicit InternalConnection(UnitTable& table);

  void StartReading(const char* variable, std::size_t length);
  void StartWriting(char* variable, std::size_t length);

  // StartReading and StartWriting begin a transfer; these do nothing. They are out of line so
  // that the compiler does not guess them as the target at the start of every unit's record.
  void BeginWrite() override;
  void BeginRead() override;
  void SendPending() override {}

  int NextChar() override {
    if (pos_ < length_) return static_cast<unsigned char>(read_[pos_++]);
    if (pos_ < kFarPastEnd) ++pos_;
    return ' ';
  }
  std::string_view PeekChars(std::size_t want) override {
    if (pos_ >= length_) return {};
    auto left = static_cast<std::size_t>(length_ - pos_);
    return {read_ + pos_, want < left ? want : left};
  }
  void TakeChars(std::size_t count) override { pos_ += static_cast<std::int64_t>(count); }
  std::int64_t SkipChars(std::int64_t count) override;
  bool AtEndlessBlanks() const override { return pos_ >= length_; }
  void SeekColumn(std::int64_t column) override;
  bool Refetched() const override { return false; }
  void EndInputRecord() override { base_ = pos_; }

  void PutChars(const char* data, std::size_t count) override;
  void PutBlanks(std::int64_t count) override;
  void SetColumn(std::int64_t column) override;
  void EndOutputRecord() override;
  void FinishWrite(bool) override {}

 private:
  const char* read_ = nullptr;
  char* write_ = nullptr;
  std::int64_t length_ = 0;
  std::int64_t pos_ = 0;
  std::int64_t base_ = 0;
  std::int64_t written_ = 0;  // writing: the end of what the record holds
};

}  // namespace zelkova
