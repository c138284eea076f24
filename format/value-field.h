// The field of a value item in fixed columns: the I rules first, and where they refuse a field
// only for its point or exponent letter (or, for a real, only for a value beyond 16 bits), the
// value grammar over the same characters; the field of a real descriptor by the grammar alone.
#pragma once

#include <charconv>
#include <cstdint>
#include <type_traits>

#include "format/decimal-number.h"
#include "format/numeric-fields.h"

namespace zelkova {

// How a value field is read.
enum class ValueRule : std::uint8_t {
  Whole,     // under I: the I rules, then the grammar for a whole number from -32768 to 32767
  Real,      // under I: the I rules, then the grammar for the double nearest to the value
  RealOnly,  // under F, E, D or G: the grammar alone, for the double nearest to the value
};

// A field that cannot be read: the report, the character of the field it points at (counted
// from 0 at the field's first character) and the reason the report gives, if any.
struct ValueStop {
  ReportNumber number = ReportNumber::None;
  std::int64_t at = 0;
  RowFault reason = RowFault::None;
};

// The characters of the field come through TakeFieldChar: Take for those that go into the field
// text, PassBlank for a blank dropped, TakeComma for the comma that ends the field. Take never
// stops the cut: the first refusal is kept, and Finish tells it, so that a field refused by the
// I rules can still be read by the grammar over its characters up to the field's end.
template <ValueRule kRule>
class ValueField {
 public:
  using Value = std::conditional_t<kRule == ValueRule::Whole, std::int16_t, double>;

  constexpr ReportNumber Take(int c) {
    const std::int64_t at = count_++;
    switch (phase_) {
      case Phase::Integer:
        if (const ReportNumber stop = integer_.Take(c); stop != ReportNumber::None) {
          Refuse(stop, c, at);
        }
        break;
      case Phase::Grammar:
        TakeGrammar(static_cast<char>(c), at);
        break;
      case Phase::Refused:
        break;
    }
    return ReportNumber::None;
  }

  constexpr void PassBlank() { ++count_; }
  constexpr void TakeComma() { commaEnded_ = true; }

  // `count` zeros, without stepping a long run.
  constexpr ReportNumber TakeZeros(std::int64_t count) {
    // A few zeros settle where the field stands: an integer that is not 0 has refused them.
    constexpr std::int64_t kStepped = 32;
    for (std::int64_t i = 0; i < count && i < kStepped; ++i) Take('0');
    if (count <= kStepped) return ReportNumber::None;
    count -= kStepped;
    count_ += count;
    if (phase_ == Phase::Integer) return integer_.TakeZeros(count);
    if (phase_ == Phase::Grammar) {
      number_.TakeZeros(count);
      lastAt_ = count_ - 1;
    }
    return ReportNumber::None;
  }

  // The value of the field into `out`, or the stop.
  constexpr ValueStop Finish(Value& out) const {
    switch (phase_) {
      case Phase::Integer: {
        std::int16_t value = 0;
        if (integer_.Value(value) == ReportNumber::None) {
          out = value;
          return {};
        }
        // A decimal number beyond 16 bits: a real holds it, unless a comma ended the field.
        const IntegerField::DecimalPrefix prefix = integer_.Prefix();
        if (kRule != ValueRule::Whole && prefix.decimal && !commaEnded_) {
          const auto magnitude = static_cast<Value>(prefix.value);
          out = prefix.negative ? -magnitude : magnitude;
          return {};
        }
        return {ReportNumber::IntegerOverflow, 0, RowFault::OutOfRange};
      }
      case Phase::Refused:
        return IntegerStop();
      case Phase::Grammar:
        break;
    }
    // A field that a comma ended keeps the I rules.
    if (commaEnded_ && kRule != ValueRule::RealOnly) return IntegerStop();
    if (number_.Empty()) {
      out = 0;
      return {};
    }
    RowFault fault = RowFault::None;
    if constexpr (kRule == ValueRule::Whole) {
      fault = number_.Whole(out);
    } else {
      fault = number_.Real(out);
    }
    switch (fault) {
      case RowFault::None:
        return {};
      case RowFault::Fraction:
        return {ReportNumber::IntegerBadChar, pointAt_ >= 0 ? pointAt_ : refusedAt_, fault};
      case RowFault::NotANumber:
        return {ReportNumber::IntegerBadChar, NotANumberAt(), fault};
      default:
        return {ReportFor(fault), 0, fault};
    }
  }

 private:
  enum class Phase : std::uint8_t { Integer, Grammar, Refused };

  static constexpr bool IsPointOrExponent(int c) {
    return c == '.' || c == 'e' || c == 'E' || c == 'd' || c == 'D';
  }

  constexpr void Refuse(ReportNumber stop, int c, std::int64_t at) {
    refusal_ = stop;
    refusedAt_ = at;
    const IntegerField::DecimalPrefix prefix = integer_.Prefix();
    const bool grammar =
        prefix.decimal && ((stop == ReportNumber::IntegerBadChar && IsPointOrExponent(c)) ||
                           (kRule == ValueRule::Real && stop == ReportNumber::IntegerOverflow));
    if (!grammar) {
      phase_ = Phase::Refused;
      return;
    }
    // The characters taken so far are a sign and digits: the grammar takes them as their value.
    phase_ = Phase::Grammar;
    if (prefix.sign) number_.Take(prefix.negative ? '-' : '+');
    if (prefix.digits) {
      char text[24];
      const char* end = std::to_chars(text, text + sizeof text, prefix.value).ptr;
      for (const char* p = text; p < end; ++p) number_.Take(*p);
    }
    // An overflowing digit is among them already.
    if (stop == ReportNumber::IntegerBadChar) TakeGrammar(static_cast<char>(c), at);
  }

  constexpr void TakeGrammar(char c, std::int64_t at) {
    if (c == '.' && pointAt_ < 0) pointAt_ = at;
    number_.Take(c);
    if (grammarRefusedAt_ < 0 && number_.Refused()) grammarRefusedAt_ = at;
    lastAt_ = at;
  }

  // The stop of the I rules: a character that cannot stand where it stands, or a value out of
  // range, or a report of a based number, which has no reason in words.
  constexpr ValueStop IntegerStop() const {
    if (refusal_ == ReportNumber::IntegerOverflow) return {refusal_, 0, RowFault::OutOfRange};
    if (refusal_ == ReportNumber::IntegerBadChar) {
      return {refusal_, refusedAt_, RowFault::NotANumber};
    }
    return {refusal_, refusedAt_, RowFault::None};
  }

  // What a report of no number points at: after the I rules, the character they refused; with
  // the grammar alone, the character it refused, or the last one of a number left unfinished.
  constexpr std::int64_t NotANumberAt() const {
    if (kRule != ValueRule::RealOnly) return refusedAt_;
    return grammarRefusedAt_ >= 0 ? grammarRefusedAt_ : lastAt_;
  }

  Phase phase_ = kRule == ValueRule::RealOnly ? Phase::Grammar : Phase::Integer;
  bool commaEnded_ = false;
  ReportNumber refusal_ = ReportNumber::None;
  std::int64_t count_ = 0;  // characters of the field so far, blanks dropped included
  std::int64_t refusedAt_ = 0;
  std::int64_t pointAt_ = -1;
  std::int64_t grammarRefusedAt_ = -1;
  std::int64_t lastAt_ = 0;
  IntegerField integer_;
  DecimalNumber number_;
};

}  // namespace zelkova
