// The one rule for a run of decimal digits, which every reading of a number follows: which
// characters are digits, what each is worth, and the value of a run read from the left.
#pragma once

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

static_assert(DecimalDigit('0') == 0 && DecimalDigit('9') == 9 && DecimalDigit('/') == kNotADigit &&
              DecimalDigit(':') == kNotADigit &&
              DecimalDigit(static_cast<char>(0xB0)) == kNotADigit);
static_assert(AppendDigit(AppendDigit(AppendDigit(0, 1), 0), 7) == 107);

}  // namespace zelkova
