// The decimal digits of a double as its shortest form gives them, and the one renderer of the
// fixed-point (F) and exponent (E) texts made from them: a weight is written from the fewest
// digits that read back as the same double, never rounded from its binary value.
#pragma once

#include <array>
#include <cstdint>

namespace zelkova {

// A value as d1.d2...dn times 10 to the power `exponent`, its sign apart; d1 is not 0 unless
// the value is 0, which is the one digit 0 with the exponent 0.
struct DecimalForm {
  static constexpr int kMostDigits = 17;  // a double's shortest form never needs more

  std::array<char, kMostDigits> digits{};  // '0' to '9'
  int count = 1;                           // n, 1 to kMostDigits
  int exponent = 0;
  bool negative = false;

  bool IsZero() const { return digits[0] == '0'; }
  // The decimals of its fixed text: max(0, n - 1 - exponent).
  int Decimals() const {
    const int decimals = count - 1 - exponent;
    return decimals > 0 ? decimals : 0;
  }
  // The digits before the point of its fixed text: at least one, the 0 of a value below 1.
  int IntegerDigits() const { return exponent >= 0 ? exponent + 1 : 1; }
};

// The shortest form of `value`, a finite double: the digits and exponent of std::to_chars in
// scientific notation without a precision. -0 is 0.
DecimalForm ShortestForm(double value);

// `form` rounded to `decimals` fraction digits, halves away from zero; its sign stays (a value
// that rounds to 0 keeps it, as F editing shows it).
DecimalForm RoundedToDecimals(const DecimalForm& form, std::int64_t decimals);
// `form` rounded to at most `digits` significant digits (at least 1), halves away from zero.
DecimalForm RoundedToDigits(const DecimalForm& form, std::int64_t digits);

// The columns of the fixed text of `form` with `decimals` fraction digits (at least its own):
// a sign when negative, its integer digits, the point and the decimals.
inline std::int64_t FixedColumns(const DecimalForm& form, std::int64_t decimals) {
  return (form.negative ? 1 : 0) + form.IntegerDigits() + 1 + decimals;
}

// The columns of the exponent text of `form` with `digits` significant digits and
// `exponentDigits` digits of the exponent: a sign when negative, "0.", the digits, "E", the
// exponent's sign and its digits.
inline std::int64_t ExponentColumns(const DecimalForm& form, std::int64_t digits,
                                    std::int64_t exponentDigits) {
  return (form.negative ? 1 : 0) + 2 + digits + 2 + exponentDigits;
}

// Hands the fixed text of `form` with `decimals` fraction digits (at least form.Decimals()) to
// `out`, from left to right: a sign when negative; the digits with zeros added up to the units,
// or the one 0 of a value below 1 when `leadingZero`; the point; the fraction digits with zeros
// added up to `decimals`. `out` offers Fill(c, count) and Put(chars, count).
template <typename Out>
void RenderFixed(const DecimalForm& form, std::int64_t decimals, bool leadingZero, Out& out) {
  if (form.negative) out.Fill('-', 1);
  const char* digits = form.digits.data();
  const std::int64_t count = form.count;
  const std::int64_t units = form.exponent;  // the index of the units digit
  std::int64_t fractionFrom = 0;             // the first digit after the point
  if (units >= 0 && !form.IsZero()) {
    const std::int64_t integer = units + 1 < count ? units + 1 : count;
    out.Put(digits, integer);
    out.Fill('0', units + 1 - integer);
    fractionFrom = integer;
  } else if (leadingZero) {
    out.Fill('0', 1);
  }
  out.Fill('.', 1);
  std::int64_t written = 0;
  if (!form.IsZero()) {
    if (units < -1) {
      out.Fill('0', -units - 1);
      written = -units - 1;
    }
    if (fractionFrom < count) {
      out.Put(digits + fractionFrom, count - fractionFrom);
      written += count - fractionFrom;
    }
  }
  out.Fill('0', decimals - written);
}

// The digits the exponent of `form` shows in its exponent text.
inline int ExponentDigitsNeeded(const DecimalForm& form) {
  const int shown = form.IsZero() ? 0 : form.exponent + 1;
  const int magnitude = shown < 0 ? -shown : shown;
  return magnitude >= 100 ? 3 : magnitude >= 10 ? 2 : 1;
}

// Hands the exponent text of `form`, the value 0.d1d2... times 10 to the power exponent + 1,
// to `out`: a sign when negative, "0." (the 0 only when `leadingZero`), the digits with zeros
// added up to `digits` (at least form.count), "E", the sign and the `exponentDigits` digits
// of the exponent (which must fit them); 0 is "0." with zeros and "E+" with zeros.
template <typename Out>
void RenderExponent(const DecimalForm& form, std::int64_t digits, std::int64_t exponentDigits,
                    bool leadingZero, Out& out) {
  if (form.negative) out.Fill('-', 1);
  if (leadingZero) out.Fill('0', 1);
  out.Fill('.', 1);
  if (form.IsZero()) {
    out.Fill('0', digits);
  } else {
    out.Put(form.digits.data(), form.count);
    out.Fill('0', digits - form.count);
  }
  const int shown = form.IsZero() ? 0 : form.exponent + 1;
  out.Fill('E', 1);
  out.Fill(shown < 0 ? '-' : '+', 1);
  const int needed = ExponentDigitsNeeded(form);
  out.Fill('0', exponentDigits - needed);
  char text[3];
  int magnitude = shown < 0 ? -shown : shown;
  for (int i = needed - 1; i >= 0; --i) {
    text[i] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  out.Put(text, needed);
}

}  // namespace zelkova
