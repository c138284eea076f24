// The rules of a numeric input field (I and Z): what each character of a field does, and how
// the field text becomes a value; the cut of a field held in memory, and the values of a
// one-column I field that the cut itself gives.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "terminal/decimal-digits.h"
#include "units/units.h"

namespace zelkova {

// The largest magnitude of an I field's decimal number, and of its based number (32 bits
// without sign, read as a signed 32-bit number).
inline constexpr std::int64_t kDecimalLimit = 2147483647;
inline constexpr std::int64_t kBasedLimit = 0xFFFFFFFF;

// The value of a digit of a base up to 36: 0 to 9, then the letters A to Z in either case for
// 10 to 35; -1 for any other character.
constexpr int BasedDigitValue(int c) {
  if (const int digit = DecimalDigit(c); digit != kNotADigit) return digit;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

// The field text of an I field, taken one character at a time, so that a field of any
// length needs no work area and every character counts. A character that cannot stand where
// it stands, or a value out of range, makes Take or Value return a report number (None
// while all is well); the field keeps only scalars, so that the cut keeps it in registers.
class IntegerField {
 public:
  constexpr ReportNumber Take(int c) {
    const int decimal = DecimalDigit(c);
    if (decimal != kNotADigit && state_ <= State::Digits) {
      value_ = AppendDigit(value_, decimal);
      state_ = State::Digits;
      return value_ > kDecimalLimit ? ReportNumber::IntegerOverflow : ReportNumber::None;
    }
    if (c == '+' || c == '-') {
      if (state_ != State::Start) return ReportNumber::IntegerBadChar;
      negative_ = c == '-';
      state_ = State::Sign;
      return ReportNumber::None;
    }
    if (c == '#') {
      if (state_ == State::Hash || state_ == State::Based) return ReportNumber::SecondHash;
      const std::int64_t base = state_ == State::Digits && value_ != 0 ? value_ : 16;
      if (base < 2 || base > 36) return ReportNumber::BadBase;
      base_ = static_cast<int>(base);
      value_ = 0;
      state_ = State::Hash;
      return ReportNumber::None;
    }
    const int digit = BasedDigitValue(c);
    if (state_ == State::Hash || state_ == State::Based) {
      if (digit < 0 || digit >= base_) return ReportNumber::IntegerBadChar;
      value_ = value_ * base_ + digit;
      state_ = State::Based;
      return value_ > kBasedLimit ? ReportNumber::IntegerOverflow : ReportNumber::None;
    }
    return ReportNumber::IntegerBadChar;  // a letter, a point or another character in a number
  }

  // `count` zeros; a nonzero value overflows within a few of them.
  constexpr ReportNumber TakeZeros(std::int64_t count) {
    for (std::int64_t i = 0; i < count && value_ != 0; ++i) {
      if (const ReportNumber stop = Take('0'); stop != ReportNumber::None) return stop;
    }
    // Further zeros leave the value 0 and change nothing else, but that a zero was taken.
    if (count > 0 && state_ <= State::Digits) state_ = State::Digits;
    return ReportNumber::None;
  }

  // The decimal number taken so far, while the field is one (no '#' in it): whether a sign
  // came, whether it is '-', whether digits came and their value (more than 32 bits only after
  // the digit that overflowed).
  struct DecimalPrefix {
    bool decimal;
    bool sign;
    bool negative;
    bool digits;
    std::int64_t value;
  };
  constexpr DecimalPrefix Prefix() const {
    return {state_ <= State::Digits, state_ == State::Sign || negative_, negative_,
            state_ == State::Digits, value_};
  }

  // The value of the field; a value outside 16 bits returns the report instead.
  constexpr ReportNumber Value(std::int16_t& out) const {
    std::int64_t value = value_;
    if (state_ == State::Based) {
      value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    if (negative_) value = -value;
    if (static_cast<std::uint64_t>(value + 32768) > 65535) return ReportNumber::IntegerOverflow;
    out = static_cast<std::int16_t>(value);
    return ReportNumber::None;
  }

 private:
  // In this order: the states up to Digits read decimal digits.
  enum class State : std::uint8_t { Start, Sign, Digits, Hash, Based };

  State state_ = State::Start;
  bool negative_ = false;
  int base_ = 10;
  std::int64_t value_ = 0;
};

// The field text of a Z field: only its rightmost 2 * size characters are used, so they are
// kept in a ring of hexadecimal digits over the item's own bytes (most significant first).
class HexField {
 public:
  HexField(unsigned char* bytes, std::int64_t size) : bytes_(bytes), slots_(2 * size) {
    if (size > 0) std::memset(bytes_, 0, static_cast<std::size_t>(size));
  }

  // A character that is not a hexadecimal digit is told only by Finish, when it is among the
  // digits used.
  ReportNumber Take(int c) {
    if (slots_ == 0) return ReportNumber::None;  // an empty text item uses no digit
    int digit = BasedDigitValue(c);
    if (digit < 0 || digit > 15) {
      digit = 0;
      lastBad_ = count_;
    }
    Set(count_ % slots_, digit);
    ++count_;
    return ReportNumber::None;
  }

  ReportNumber TakeZeros(std::int64_t count) {
    if (slots_ == 0) return ReportNumber::None;
    if (count >= slots_) {
      std::memset(bytes_, 0, static_cast<std::size_t>(slots_ / 2));  // every digit used is 0
      count_ += count;
      return ReportNumber::None;
    }
    for (std::int64_t i = 0; i < count; ++i) Take('0');
    return ReportNumber::None;
  }

  // Brings the digits into order, the missing leading ones being zeros; the report of a
  // character used that is not a hexadecimal digit, or None.
  ReportNumber Finish() {
    if (slots_ == 0) return ReportNumber::None;
    if (lastBad_ >= 0 && lastBad_ >= count_ - slots_) return ReportNumber::HexBadChar;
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
    return ReportNumber::None;
  }

 private:
  void Set(std::int64_t slot, int digit) {
    unsigned char& byte = bytes_[slot / 2];
    byte = slot % 2 == 0 ? static_cast<unsigned char>((byte & 0x0F) | (digit << 4))
                         : static_cast<unsigned char>((byte & 0xF0) | digit);
  }

  unsigned char* bytes_;
  std::int64_t slots_;
  std::int64_t count_ = 0;
  std::int64_t lastBad_ = -1;
};

// What one character did to a numeric field: the field goes on, or it ends with this
// character (a comma), or the character or the value stops the run with stop(). One word
// holds it, so that the loop over a field's characters asks one question while it goes on.
class FieldChar {
 public:
  constexpr FieldChar() = default;
  constexpr explicit FieldChar(ReportNumber stop) : code_(static_cast<std::int32_t>(stop)) {}
  static constexpr FieldChar Ends() {
    FieldChar ends;
    ends.code_ = kEnds;
    return ends;
  }

  constexpr bool goesOn() const { return code_ == 0; }
  constexpr bool ends() const { return code_ == kEnds; }
  // The report of the stop; None while the field goes on or when it ends.
  constexpr ReportNumber stop() const {
    return code_ == kEnds ? ReportNumber::None : static_cast<ReportNumber>(code_);
  }

 private:
  static constexpr std::int32_t kEnds = -1;  // no report has a negative number
  static_assert(static_cast<std::int32_t>(ReportNumber::None) == 0);
  std::int32_t code_ = 0;
};

// What one character does to a numeric field: in sequential mode a comma ends the field (it is
// taken with it); in random access it ends the field text, the rest of the field being
// passed; a blank or a tab is a zero when `blankZero` and is dropped otherwise; any other
// character goes into the field text, which may refuse it. A field that wants to know of them
// is told of a blank dropped (PassBlank) and of the comma that ends it (TakeComma).
template <typename Field>
constexpr FieldChar TakeFieldChar(int c, bool blankZero, bool random, bool& textEnded,
                                  Field& field) {
  if (textEnded) return {};
  if (c != ',' && c != ' ' && c != '\t') return FieldChar(field.Take(c));
  if (c == ',') {
    if constexpr (requires { field.TakeComma(); }) field.TakeComma();
    if (!random) return FieldChar::Ends();
    textEnded = true;
    return {};
  }
  if (blankZero) return FieldChar(field.Take('0'));
  if constexpr (requires { field.PassBlank(); }) field.PassBlank();
  return {};
}

// The cut of a field that lies whole in memory at `text`: no record end can come. It took
// `taken` characters, up to and including the one that stopped it when `stop` is a report.
struct HeldCut {
  std::int64_t taken = 0;
  ReportNumber stop = ReportNumber::None;
};

template <typename Field>
constexpr HeldCut CutHeld(const char* text, std::int64_t width, bool blankZero, bool random,
                          Field& field) {
  bool textEnded = false;
  HeldCut cut;
  while (cut.taken < width) {
    const int c = static_cast<unsigned char>(text[cut.taken++]);
    const FieldChar result = TakeFieldChar(c, blankZero, random, textEnded, field);
    if (!result.goesOn()) {
      cut.stop = result.stop();
      break;
    }
  }
  return cut;
}

// The value of an I field of one column for each character, as the cut gives it, or kNoValue
// where the cut stops the run: a repeated one-column field is read by a look-up.
inline constexpr std::int16_t kNoValue = std::numeric_limits<std::int16_t>::min();

constexpr std::array<std::int16_t, 256> OneColumnValues(bool blankZero, bool random) {
  std::array<std::int16_t, 256> values{};
  for (int c = 0; c < 256; ++c) {
    const char text[1] = {static_cast<char>(c)};
    IntegerField field;
    std::int16_t value = 0;
    const HeldCut cut = CutHeld(text, 1, blankZero, random, field);
    values[static_cast<std::size_t>(c)] =
        cut.stop == ReportNumber::None && field.Value(value) == ReportNumber::None ? value
                                                                                   : kNoValue;
  }
  return values;
}

inline constexpr std::array<std::int16_t, 256> kOneColumnValues = OneColumnValues(false, false);
// In one column a blank is a zero in either blank mode, and a comma leaves nothing to pass.
static_assert(OneColumnValues(true, false) == kOneColumnValues &&
              OneColumnValues(false, true) == kOneColumnValues &&
              OneColumnValues(true, true) == kOneColumnValues);
static_assert(kOneColumnValues['7'] == 7 && kOneColumnValues[' '] == 0 &&
              kOneColumnValues['x'] == kNoValue);

}  // namespace zelkova
