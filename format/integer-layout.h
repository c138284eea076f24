// The one set of rules by which an I field is written, and the one routine that writes the
// digits of its value.
#pragma once

#include <cstdint>

namespace zelkova {

// What an I field of `width` columns shows for a value with at least `minDigits` digits:
// `blanks` blanks, the sign (none, '-' or '+'), `zeros` zeros, then the `digitCount` digits of
// `magnitude` (none for 0). A field that does not fit them all is `width` asterisks.
struct IntegerLayout {
  std::int64_t blanks;
  std::int64_t zeros;
  std::uint32_t magnitude;
  int digitCount;
  char sign;
  bool fits;
};

// The field of `value`; the plus sign is shown when `plus` and the field shows a digit.
inline IntegerLayout LayOutInteger(std::int16_t value, std::int64_t width, std::int64_t minDigits,
                                   bool plus) {
  IntegerLayout field;
  field.magnitude = value < 0 ? static_cast<std::uint32_t>(-std::int32_t{value})
                              : static_cast<std::uint32_t>(value);
  const std::uint32_t m = field.magnitude;
  field.digitCount = m == 0 ? 0 : m < 10 ? 1 : m < 100 ? 2 : m < 1000 ? 3 : m < 10000 ? 4 : 5;
  field.zeros = minDigits > field.digitCount ? minDigits - field.digitCount : 0;
  field.sign = value < 0 ? '-' : plus && field.digitCount + field.zeros > 0 ? '+' : 0;
  const std::int64_t length = (field.sign != 0) + field.zeros + field.digitCount;
  field.fits = length <= width;
  field.blanks = field.fits ? width - length : 0;
  return field;
}

// Writes the field's digits into [at, at + digitCount), two at a time from the right.
inline void WriteDigits(const IntegerLayout& field, char* at) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  std::uint32_t magnitude = field.magnitude;
  char* end = at + field.digitCount;
  while (magnitude >= 10) {
    const std::uint32_t pair = magnitude % 100;
    magnitude /= 100;
    *--end = kPairs[2 * pair + 1];
    *--end = kPairs[2 * pair];
  }
  if (end > at) *--end = static_cast<char>('0' + magnitude);
}

}  // namespace zelkova
