// The one rule for a run of decimal digits, which every reading and writing of a number follows:
// which characters are digits, what each is worth, the value of a run read from the left, and
// the digits written for a value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zelkova {

// What DecimalDigit gives for a character that is no decimal digit.
inline constexpr int kNotADigit = -1;

// The worth of the character with code `c` (0 to 255) as a decimal digit: 0 to 9 for '0' to
// '9', kNotADigit for every other character.
constexpr int DecimalDigit(int c) {
  const unsigned digit = static_cast<unsigned>(c) - unsigned{'0'};
  return digit <= 9 ? static_cast<int>(digit) : kNotADigit;
}
constexpr int DecimalDigit(char c) { return DecimalDigit(int{static_cast<unsigned char>(c)}); }

constexpr bool IsDecimalDigit(char c) { return DecimalDigit(c) != kNotADigit; }

// The value of a run of digits worth `value` with the digit `digit` (0 to 9) after it.
template <typename Value>
constexpr Value AppendDigit(Value value, int digit) {
  return static_cast<Value>(value * 10 + digit);
}

// Writes the last `count` decimal digits of `magnitude` (zeros where it has fewer) into
// [end - count, end), two at a time from the right.
inline void WriteDigits(std::uint32_t magnitude, std::int64_t count, char* end) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, kPairs + std::size_t{2} * (magnitude % 100), 2);
    magnitude /= 100;
  }
  if (count == 1) end[-1] = static_cast<char>('0' + magnitude % 10);
}

static_assert(DecimalDigit('0') == 0 && DecimalDigit('9') == 9 && DecimalDigit('/') == kNotADigit &&
              DecimalDigit(':') == kNotADigit &&
              DecimalDigit(static_cast<char>(0xB0)) == kNotADigit);
static_assert(AppendDigit(AppendDigit(AppendDigit(0, 1), 0), 7) == 107);

}  // namespace zelkova
