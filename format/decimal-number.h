// The one grammar of a number as analysts' files write their values, and its two readings: a
// 16-bit whole number decided exactly on the digits, and the double nearest to the decimal value.
// Every layout (separated values, fixed columns, a format line's real descriptors) hands its
// field's characters here, after its own handling of blanks, quotes and commas.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "terminal/decimal-digits.h"
#include "units/units.h"

namespace zelkova {

// Why a value, or a row of values, cannot be read; each has its report number and its words.
enum class RowFault : std::uint8_t {
  None,
  Fraction,        // F6101 a value that is not whole where a whole number is expected
  NotANumber,      // F6101
  CommaInNumber,   // F6101 a comma where it may be a decimal point or a thousands separator
  PointInNumber,   // F6101 a point where the row's decimal commas make it a thousands separator
  MoreValues,      // F6101 a field after the last node's
  OutOfRange,      // F6100 a whole value outside 16 bits
  OutOfRealRange,  // F6100 a value that no double holds: it rounds to 0 or to infinity
  Utf16File,       // F6101 the data file is UTF-16 text: no row of it holds a value as text
};

// The report number of a fault (ReportNumber::IntegerBadChar or ReportNumber::IntegerOverflow).
ReportNumber ReportFor(RowFault fault);
// The reason in words, as a report gives it in parentheses: "not a number".
std::string_view FaultReason(RowFault fault);

// The text of one number, taken a character at a time, so that a text of any length needs no
// copy: an optional sign, digits with an optional point (at least one digit in all), then
// optionally an exponent letter (e, E, d or D) and a signed or unsigned exponent. Blanks,
// commas and every other character are no part of it: the layout deals with them first.
//
// The value is M * 10^(exponent - fractionDigits_ + dropped_), M the digits from the first
// nonzero one, of which the first kKeptDigits are kept (enough to round any decimal to the
// nearest double) and the rest only noted.
class DecimalNumber {
 public:
  // Significant digits kept for the real reading: more than a double's longest exact halfway
  // value has (767), so that noting the dropped ones as a single nonzero digit rounds alike.
  static constexpr std::int32_t kKeptDigits = 780;

  constexpr void Take(char c) {
    if (const int digit = DecimalDigit(c); digit != kNotADigit) return TakeDigit(digit);
    switch (part_) {
      case Part::Lead:
        if (c == '+' || c == '-') {
          negative_ = c == '-';
          part_ = Part::Sign;
          return;
        }
        [[fallthrough]];
      case Part::Sign:
        if (c == '.') {
          part_ = Part::Point;
          return;
        }
        part_ = Part::Bad;
        return;
      case Part::Whole:
        if (c == '.') {
          part_ = Part::Fraction;
          return;
        }
        [[fallthrough]];
      case Part::Fraction:
        if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
          part_ = Part::Mark;
          return;
        }
        part_ = Part::Bad;
        return;
      case Part::Mark:
        if (c == '+' || c == '-') {
          exponentNegative_ = c == '-';
          part_ = Part::ExponentSign;
          return;
        }
        [[fallthrough]];
      case Part::Point:
      case Part::ExponentSign:
      case Part::Exponent:
      case Part::Bad:
        part_ = Part::Bad;
        return;
    }
  }

  // `count` zeros, as Take('0') so many times would take them, without stepping a long run.
  constexpr void TakeZeros(std::int64_t count) {
    // After a few zeros stepped the text stands where further zeros only add to a count.
    const std::int64_t stepped = count < kSteppedZeros ? count : kSteppedZeros;
    for (std::int64_t i = 0; i < stepped; ++i) Take('0');
    count -= stepped;
    if (count <= 0) return;
    switch (part_) {
      case Part::Lead:
      case Part::Sign:
      case Part::Whole:
        part_ = Part::Whole;
        return TakeMantissaZeros(count);
      case Part::Point:
      case Part::Fraction:
        part_ = Part::Fraction;
        fractionDigits_ += count;
        return TakeMantissaZeros(count);
      case Part::Mark:
      case Part::ExponentSign:
      case Part::Exponent:
        part_ = Part::Exponent;
        if (exponent_ != 0) exponent_ = kExponentLimit;
        return;
      case Part::Bad:
        return;
    }
  }

  // True when nothing was taken.
  constexpr bool Empty() const { return part_ == Part::Lead; }
  // True once a character made the text no number, whatever follows.
  constexpr bool Refused() const { return part_ == Part::Bad; }
  // True when the characters taken make a number.
  constexpr bool IsNumber() const {
    return part_ == Part::Whole || part_ == Part::Fraction || part_ == Part::Exponent;
  }
  // The value as a whole number from -32768 to 32767, decided on the digits, never by rounding.
  constexpr RowFault Whole(std::int16_t& out) const {
    if (!IsNumber()) return RowFault::NotANumber;
    if (significant_ == 0) {
      out = 0;
      return RowFault::None;
    }
    const std::int64_t scale = Exponent() - fractionDigits_ + zeros_;
    if (scale < 0) return RowFault::Fraction;
    if (significant_ + scale > kMostWholeDigits) return RowFault::OutOfRange;
    std::int32_t magnitude = leading_;
    for (std::int64_t i = 0; i < scale; ++i) magnitude *= 10;
    if (magnitude > 32767 + (negative_ ? 1 : 0)) return RowFault::OutOfRange;
    out = static_cast<std::int16_t>(negative_ ? -magnitude : magnitude);
    return RowFault::None;
  }

  // The double nearest to the value (every zero is +0); a nonzero value that rounds to 0 or to
  // infinity is out of the range of real numbers.
  RowFault Real(double& out) const;

 private:
  // Where the text stands: Point after a point without a digit before it, Mark after the
  // exponent letter.
  enum class Part : std::uint8_t {
    Lead,
    Sign,
    Whole,
    Point,
    Fraction,
    Mark,
    ExponentSign,
    Exponent,
    Bad,
  };

  // A whole number has at most this many digits: 32768 has five.
  static constexpr std::int64_t kMostWholeDigits = 5;
  // Exponents saturate here, far beyond what any text's digits can make up for.
  static constexpr std::int64_t kExponentLimit = 1'000'000'000'000'000;

  // TakeZeros steps this many zeros before it counts the rest.
  static constexpr std::int64_t kSteppedZeros = 32;

  // `count` zeros of the mantissa, more than kSteppedZeros.
  constexpr void TakeMantissaZeros(std::int64_t count) {
    if (significant_ == 0) return;  // leading zeros
    zeros_ += count;
    const std::int64_t room = kKeptDigits - kept_;
    const std::int64_t kept = count < room ? count : room;
    for (std::int64_t i = 0; i < kept; ++i) digits_[kept_++] = '0';
    dropped_ += count - kept;
  }

  constexpr std::int64_t Exponent() const { return exponentNegative_ ? -exponent_ : exponent_; }

  constexpr void TakeDigit(int digit) {
    switch (part_) {
      case Part::Lead:
      case Part::Sign:
      case Part::Whole:
        part_ = Part::Whole;
        return TakeMantissaDigit(digit);
      case Part::Point:
      case Part::Fraction:
        part_ = Part::Fraction;
        ++fractionDigits_;
        return TakeMantissaDigit(digit);
      case Part::Mark:
      case Part::ExponentSign:
      case Part::Exponent:
        part_ = Part::Exponent;
        exponent_ = std::min(AppendDigit(exponent_, digit), kExponentLimit);
        return;
      case Part::Bad:
        return;
    }
  }

  constexpr void TakeMantissaDigit(int digit) {
    if (digit == 0) {
      if (significant_ > 0) ++zeros_;  // leading zeros count for nothing
    } else {
      significant_ += zeros_ + 1;
      if (significant_ <= kMostWholeDigits) {
        for (std::int64_t i = 0; i < zeros_; ++i) leading_ = AppendDigit(leading_, 0);
        leading_ = AppendDigit(leading_, digit);
      }
      zeros_ = 0;
    }
    if (significant_ == 0) return;
    if (kept_ < kKeptDigits) {
      digits_[kept_++] = static_cast<char>('0' + digit);
    } else {
      ++dropped_;
      sticky_ = sticky_ || digit != 0;
    }
  }

  Part part_ = Part::Lead;
  bool negative_ = false;
  bool exponentNegative_ = false;
  bool sticky_ = false;           // a nonzero digit was dropped
  std::int32_t leading_ = 0;      // the first kMostWholeDigits significant digits' value
  std::int64_t significant_ = 0;  // digits from the first nonzero one to the last nonzero one
  std::int64_t zeros_ = 0;        // zeros after the last nonzero digit
  std::int64_t fractionDigits_ = 0;
  std::int64_t exponent_ = 0;
  std::int32_t kept_ = 0;     // digits in `digits_`, from the first nonzero one
  std::int64_t dropped_ = 0;  // mantissa digits after the kept ones
  char digits_[kKeptDigits];
};

}  // namespace zelkova
