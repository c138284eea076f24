// The shortest form of a double and its rounding to fewer digits.
#include "format/real-text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "format/check.h"
#include "format/real-text-internal.h"

namespace zelkova {
namespace {

// `form` cut to its first `keep` digits (0 to form.count - 1), rounded up when the first digit
// dropped is 5 or more.
DecimalForm KeepDigits(const DecimalForm& form, int keep) {
  DecimalForm rounded = form;
  const bool up = form.digits[static_cast<std::size_t>(keep)] >= '5';
  rounded.count = keep;
  if (up) {
    int i = keep - 1;
    for (; i >= 0 && rounded.digits[static_cast<std::size_t>(i)] == '9'; --i) --rounded.count;
    if (i >= 0) {
      ++rounded.digits[static_cast<std::size_t>(i)];
    } else {
      // 9.99... rounds to 10: one digit 1, a power of ten higher.
      rounded.digits[0] = '1';
      rounded.count = 1;
      ++rounded.exponent;
    }
  }
  // Trailing zeros say nothing: the digits end at their last nonzero one.
  while (rounded.count > 1 && rounded.digits[static_cast<std::size_t>(rounded.count - 1)] == '0') {
    --rounded.count;
  }
  if (rounded.count == 0) {
    rounded.digits[0] = '0';
    rounded.count = 1;
    rounded.exponent = 0;
  }
  return rounded;
}

DecimalForm Zero(bool negative) {
  DecimalForm zero;
  zero.digits[0] = '0';
  zero.negative = negative;
  return zero;
}

// The powers of ten that a double holds exactly.
constexpr std::array<double, 16> kPowersOfTen = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// A value times a power of ten below this is a whole number exactly where it is one, and two
// whole numbers this small lie more than an ulp apart after division by that power.
constexpr double kShortLimit = 1125899906842624.0;  // 2^50

}  // namespace

bool ShortDecimalForm(double magnitude, DecimalForm& form) {
  // The fewest decimals d at which a whole number m, divided by 10^d, gives the value back: m's
  // digits are then the shortest form (no rounding can make them, and no shorter text reads
  // back). The division is exact in m and 10^d and rounded once, so the test is exact.
  for (std::size_t d = 0; d < kPowersOfTen.size(); ++d) {
    const double scaled = magnitude * kPowersOfTen[d];
    if (scaled >= kShortLimit) return false;
    const double whole = std::nearbyint(scaled);
    if (whole / kPowersOfTen[d] != magnitude || whole == 0) continue;
    auto m = static_cast<std::uint64_t>(whole);
    int zeros = 0;
    for (; m % 10 == 0; m /= 10) ++zeros;
    char text[20];
    char* end = text + sizeof text;
    char* p = end;
    for (; m != 0; m /= 10) *--p = static_cast<char>('0' + m % 10);
    form.count = static_cast<int>(end - p);
    std::copy(p, end, form.digits.begin());
    form.exponent = form.count - 1 + zeros - static_cast<int>(d);
    return true;
  }
  return false;
}

DecimalForm ShortestFormByChars(double value) {
  Check(std::isfinite(value), "a real written in full is finite");
  DecimalForm form;
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) return Zero(false);
  form.negative = value < 0;
  // "d.ddde+xx", or "de+xx" for one digit.
  char text[32];
  const char* end =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific).ptr;
  const char* p = text;
  form.count = 0;
  for (; p < end && *p != 'e'; ++p) {
    if (*p != '.') form.digits[static_cast<std::size_t>(form.count++)] = *p;
  }
  int exponent = 0;
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
  form.exponent = exponent;
  return form;
}

DecimalForm ShortestForm(double value) {
  DecimalForm form;
  form.negative = value < 0;
  if (ShortDecimalForm(std::fabs(value), form)) return form;
  return ShortestFormByChars(value);
}

DecimalForm RoundedToDecimals(const DecimalForm& form, std::int64_t decimals) {
  if (form.IsZero() || form.Decimals() <= decimals) return form;
  // The digits kept are those weighing 10^-decimals or more.
  const std::int64_t keep = std::int64_t{form.exponent} + 1 + decimals;
  if (keep < 0) return Zero(form.negative);
  if (keep == 0) {
    // Only the first digit dropped decides: 0.5 and more round to 10^-decimals.
    if (form.digits[0] < '5') return Zero(form.negative);
    DecimalForm unit = Zero(form.negative);
    unit.digits[0] = '1';
    unit.exponent = static_cast<int>(-decimals);
    return unit;
  }
  DecimalForm rounded = KeepDigits(form, static_cast<int>(keep));
  if (rounded.IsZero()) rounded.negative = form.negative;
  return rounded;
}

DecimalForm RoundedToDigits(const DecimalForm& form, std::int64_t digits) {
  if (digits < 1) digits = 1;
  if (form.count <= digits) return form;
  return KeepDigits(form, static_cast<int>(digits));
}

}  // namespace zelkova
