// The formatted READ: format control over the items, cutting fields and converting them.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "format/format-control.h"
#include "format/statements.h"
#include "units/error-stop.h"

namespace zelkova {
namespace {

constexpr std::int64_t kDecimalLimit = 2147483647;
constexpr std::int64_t kBasedLimit = 0xFFFFFFFF;
// Fields are read in batches of this many characters; between batches a field that runs
// on past the end of an internal record is finished at once.
constexpr std::int64_t kBatch = 256;

int DigitValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

// The field text of an I field, taken one character at a time, so that a field of any
// length needs no work area and every character counts.
class IntegerField {
 public:
  explicit IntegerField(InputRecord& record) : record_(record) {}

  void Take(int c) {
    if (c == '+' || c == '-') {
      if (state_ != State::Start) record_.Fail(report::kIntegerBadChar);
      negative_ = c == '-';
      state_ = State::Sign;
      return;
    }
    if (c == '#') {
      if (state_ == State::Hash || state_ == State::Based) record_.Fail(report::kSecondHash);
      std::int64_t base = state_ == State::Digits && value_ != 0 ? value_ : 16;
      if (base < 2 || base > 36) record_.Fail(report::kBadBase);
      base_ = static_cast<int>(base);
      value_ = 0;
      state_ = State::Hash;
      return;
    }
    int digit = DigitValue(c);
    if (state_ == State::Hash || state_ == State::Based) {
      if (digit < 0 || digit >= base_) record_.Fail(report::kIntegerBadChar);
      value_ = value_ * base_ + digit;
      if (value_ > kBasedLimit) record_.Fail(report::kIntegerOverflow);
      state_ = State::Based;
      return;
    }
    if (digit < 0 || digit > 9) record_.Fail(report::kIntegerBadChar);
    value_ = value_ * 10 + digit;
    if (value_ > kDecimalLimit) record_.Fail(report::kIntegerOverflow);
    state_ = State::Digits;
  }

  // `count` zeros; a nonzero value overflows within a few of them.
  void TakeZeros(std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
      Take('0');
      if (value_ == 0) break;  // further zeros leave the value 0 and change nothing else
    }
  }

  std::int16_t Value() const {
    std::int64_t value = value_;
    if (state_ == State::Based)
      value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    if (negative_) value = -value;
    if (value < -32768 || value > 32767) record_.Fail(report::kIntegerOverflow);
    return static_cast<std::int16_t>(value);
  }

 private:
  enum class State : std::uint8_t { Start, Sign, Digits, Hash, Based };

  InputRecord& record_;
  State state_ = State::Start;
  bool negative_ = false;
  int base_ = 10;
  std::int64_t value_ = 0;
};

// The field text of a Z field: only its rightmost 2 * size characters are used, so they are
// kept in a ring of hexadecimal digits over the item's own bytes (most significant first).
class HexField {
 public:
  HexField(InputRecord& record, unsigned char* bytes, std::int64_t size)
      : record_(record), bytes_(bytes), slots_(2 * size) {
    if (size > 0) std::memset(bytes_, 0, static_cast<std::size_t>(size));
  }

  void Take(int c) {
    if (slots_ == 0) return;  // an empty text item uses no digit
    int digit = DigitValue(c);
    if (digit < 0 || digit > 15) {
      digit = 0;
      lastBad_ = count_;
    }
    Set(count_ % slots_, digit);
    ++count_;
  }

  void TakeZeros(std::int64_t count) {
    if (slots_ == 0) return;
    if (count >= slots_) {
      std::memset(bytes_, 0, static_cast<std::size_t>(slots_ / 2));  // every digit used is 0
      count_ += count;
      return;
    }
    for (std::int64_t i = 0; i < count; ++i) Take('0');
  }

  // Brings the digits into order, the missing leading ones being zeros.
  void Finish() {
    if (slots_ == 0) return;
    if (lastBad_ >= 0 && lastBad_ >= count_ - slots_) record_.Fail(report::kHexBadChar);
    std::int64_t shift = count_ % slots_;  // the slot of the oldest digit used
    auto size = static_cast<std::size_t>(slots_ / 2);
    std::rotate(bytes_, bytes_ + shift / 2, bytes_ + size);
    if (shift % 2 != 0) {
      unsigned char first = bytes_[0] >> 4;
      for (std::size_t i = 0; i + 1 < size; ++i) {
        bytes_[i] = static_cast<unsigned char>((bytes_[i] << 4) | (bytes_[i + 1] >> 4));
      }
      bytes_[size - 1] = static_cast<unsigned char>((bytes_[size - 1] << 4) | first);
    }
  }

 private:
  void Set(std::int64_t slot, int digit) {
    unsigned char& byte = bytes_[slot / 2];
    byte = slot % 2 == 0 ? static_cast<unsigned char>((byte & 0x0F) | (digit << 4))
                         : static_cast<unsigned char>((byte & 0xF0) | digit);
  }

  InputRecord& record_;
  unsigned char* bytes_;
  std::int64_t slots_;
  std::int64_t count_ = 0;
  std::int64_t lastBad_ = -1;
};

class Reader final : public FormatHost {
 public:
  Reader(InputRecord& record, const CompiledFormat& format, RecordKind kind)
      : record_(record), control_(format, *this, record.BlankZero()), kind_(kind) {}

  void Run(std::span<const Item> items) {
    for (const Item& item : items) {
      for (std::int32_t i = 0; i < item.count; ++i) EditElement(item, i);
    }
    control_.NextDataStep(false);
    record_.EndInputRecord();
  }

  void TransferLiteral(const char*, std::size_t) override { record_.Fail(report::kLiteralInRead); }

  void EndRecord() override {
    record_.EndInputRecord();
    position_ = 0;
  }

  bool IsTerminal() const override { return false; }
  bool RecordEndsRepeatFreely() const override { return kind_ == RecordKind::Internal; }
  std::int64_t Position() const override { return position_; }
  [[noreturn]] void Fail(int number) override {
    record_.Fail(number);
    std::abort();  // Fail never returns
  }

 private:
  void EditElement(const Item& item, std::int32_t index) {
    const Step& step = control_.NextDataStep(true);
    switch (item.kind) {
      case ItemKind::Integer: {
        std::int16_t& value = static_cast<std::int16_t*>(item.data)[index];
        if (step.kind == StepKind::Integer) {
          IntegerField field(record_);
          CutNumeric(step.width, control_.blankZero(), field);
          value = field.Value();
          return;
        }
        unsigned char bytes[2];
        if (step.kind == StepKind::Character) {
          EditText(bytes, 2, step);
          value = static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
          return;
        }
        if (step.kind == StepKind::Hex) {
          EditHex(bytes, 2, step);
          value = static_cast<std::int16_t>((bytes[0] << 8) | bytes[1]);
          return;
        }
        Fail(report::kIntegerItemMismatch);
      }
      case ItemKind::Text: {
        auto* text = static_cast<unsigned char*>(item.data) + std::int64_t{index} * item.length;
        if (step.kind == StepKind::Character) return EditText(text, item.length, step);
        if (step.kind == StepKind::Hex) return EditHex(text, item.length, step);
        Fail(report::kTextItemMismatch);
      }
      case ItemKind::Real: {
        float& value = static_cast<float*>(item.data)[index];
        unsigned char bytes[4];
        if (step.kind == StepKind::Character) {
          EditText(bytes, 4, step);
          std::uint32_t bits = 0;
          for (int b = 0; b < 4; ++b) bits |= std::uint32_t{bytes[b]} << (8 * b);
          value = std::bit_cast<float>(bits);
          return;
        }
        if (step.kind == StepKind::Hex) {
          EditHex(bytes, 4, step);
          std::uint32_t bits = 0;
          for (int b = 0; b < 4; ++b) bits = (bits << 8) | bytes[b];
          value = std::bit_cast<float>(bits);
          return;
        }
        Fail(report::kRealItemMismatch);
      }
    }
    Fail(report::kIntegerItemMismatch);
  }

  // Cuts a numeric field of width `width` and hands its field text to `field`; blanks and
  // tabs go in as zeros when `blankZero`, and are dropped otherwise.
  template <typename Field>
  void CutNumeric(std::int64_t width, bool blankZero, Field& field) {
    BeginField();
    bool random = control_.columns().randomAccess;
    bool textEnded = false;  // random access: a comma ended the field text
    std::int64_t taken = 0;
    while (taken < width) {
      std::int64_t batchEnd = std::min(width, taken + kBatch);
      while (taken < batchEnd) {
        int c = record_.NextChar();
        if (c == InputRecord::kRecordEnd) return EndField(taken);
        ++taken;
        if (textEnded) continue;
        if (c == ',') {
          if (record_.Refetched()) Fail(report::kCommaRefetched);
          if (!random) return EndField(taken);
          textEnded = true;
        } else if (c == ' ' || c == '\t') {
          if (blankZero) field.Take('0');
        } else {
          field.Take(c);
        }
      }
      if (taken < width && record_.AtEndlessBlanks()) {
        std::int64_t rest = width - taken;
        record_.SkipChars(rest);
        taken += rest;
        if (!textEnded && blankZero) field.TakeZeros(rest);
      }
    }
    EndField(taken);
  }

  void EditHex(unsigned char* bytes, std::int64_t size, const Step& step) {
    HexField field(record_, bytes, size);
    CutNumeric(step.width > 0 ? step.width : 2 * size, true, field);
    field.Finish();
  }

  void EditText(unsigned char* text, std::int64_t length, const Step& step) {
    std::int64_t width = step.width > 0 ? step.width : length;
    BeginField();
    std::int64_t taken = 0;
    if (width > length) {
      std::int64_t skipped = record_.SkipChars(width - length);
      taken = skipped;
      if (skipped < width - length) {
        if (length > 0) std::memset(text, ' ', static_cast<std::size_t>(length));
        return EndField(taken);
      }
      width = length;
    }
    std::int64_t i = 0;
    for (; i < width; ++i) {
      int c = record_.NextChar();
      if (c == InputRecord::kRecordEnd) break;
      text[i] = static_cast<unsigned char>(c);
    }
    if (length > i) std::memset(text + i, ' ', static_cast<std::size_t>(length - i));
    EndField(taken + i);
  }

  // Applies the pending move before a field.
  void BeginField() {
    Columns& columns = control_.columns();
    if (!columns.movePending) return;
    columns.movePending = false;
    std::int64_t target = columns.current;
    if (target <= columns.furthest) {
      if (target != position_) {
        record_.SeekColumn(target);
        position_ = target;
      }
    } else {
      if (position_ != columns.furthest) {
        record_.SeekColumn(columns.furthest);
        position_ = columns.furthest;
      }
      position_ += record_.SkipChars(target - columns.furthest);
      columns.furthest = position_;
    }
    columns.current = position_;
  }

  void EndField(std::int64_t taken) {
    Columns& columns = control_.columns();
    position_ = std::min(position_ + taken, Columns::kColumnLimit);
    columns.current = position_;
    columns.furthest = std::max(columns.furthest, position_);
  }

  InputRecord& record_;
  FormatControl control_;
  RecordKind kind_;
  std::int64_t position_ = 0;  // the column of the reading point
};

}  // namespace

void EditRead(InputRecord& record, const CompiledFormat& format, std::span<const Item> items,
              RecordKind kind) {
  Reader(record, format, kind).Run(items);
}

void EditRead(InputRecord& record, const CompiledFormat& format, std::span<const Item> items) {
  EditRead(record, format, items, RecordKind::Unit);
}

}  // namespace zelkova
