// The text routines and the single-precision arithmetic of numeric answers.
#include "console/answer.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "terminal/decimal-digits.h"

namespace zelkova {
namespace {

static_assert(std::numeric_limits<float>::is_iec559, "float is IEEE single precision");

constexpr char kBlankSet[] = " ";
constexpr int kLineLength = 80;
constexpr float kLargestNumber = 32767.0F;

// Stores an extended-precision result in single precision, rounding to nearest. A value
// beyond the single range becomes an infinity, as IEEE rounding gives it, without leaving the
// converted range (which the language leaves undefined).
float StoreSingle(long double x) {
  // The midpoint between FLT_MAX and 2^128: from there on, rounding to nearest gives infinity.
  constexpr long double kOverflow = 0x1p128L - 0x1p103L;
  if (std::isnan(x)) return std::numeric_limits<float>::quiet_NaN();
  if (x >= kOverflow) return std::numeric_limits<float>::infinity();
  if (x <= -kOverflow) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(x);
}

// The first position p, start <= p <= length, whose character is no decimal digit; 0 when
// there is none.
int FirstNotDigit(const char* text, int length, int start) {
  for (int p = start < 1 ? 1 : start; p <= length; ++p) {
    if (!IsDecimalDigit(text[p - 1])) return p;
  }
  return 0;
}

}  // namespace

int FirstNotInSet(const char* text, int length, int start, const char* set, int setLength) {
  for (int p = start < 1 ? 1 : start; p <= length; ++p) {
    bool inSet = false;
    for (int s = 0; s < setLength; ++s) {
      if (text[p - 1] == set[s]) {
        inSet = true;
        break;
      }
    }
    if (!inSet) return p;
  }
  return 0;
}

int LastNonBlank(const char* text, int length) {
  for (int p = length; p >= 1; --p) {
    if (text[p - 1] != ' ') return p;
  }
  return 0;
}

void CopyChars(const char* source, int sourceLength, int sourceStart, int count, char* target,
               int targetLength, int targetStart) {
  for (int i = 1; i <= count; ++i) {
    const int from = sourceStart + i - 1;
    const int to = targetStart + i - 1;
    if (from < 1 || from > sourceLength || to < 1 || to > targetLength) continue;
    target[to - 1] = source[from - 1];
  }
}

float TextToReal(const char* text, int count) {
  constexpr float kTen = 10.0F;
  constexpr float kOne = 1.0F;
  float v = 0.0F;
  if (count < 1) return v;
  const bool negative = text[0] == '-';
  int i = (text[0] == '-' || text[0] == '+') ? 2 : 1;
  int point = 0;
  for (; i <= count; ++i) {
    const char c = text[i - 1];
    if (c == '.') {
      point = i;
      break;
    }
    const int digit = DecimalDigit(c);
    if (digit == kNotADigit) continue;
    // The digit's position in the digits 0 to 9, counted from 1, goes in and 1 comes off, in
    // extended precision: that order of the roundings is the one answers are read with.
    const auto position = static_cast<long double>(digit + 1);
    v = StoreSingle((position + static_cast<long double>(v) * kTen) - kOne);
  }
  if (point != 0) {
    for (int j = point + 1; j <= count; ++j) {
      const int d = DecimalDigit(text[j - 1]);
      if (d == kNotADigit) continue;
      const int e = j - point;
      // The power stays in extended precision; only its reciprocal is stored.
      const long double w = std::pow(static_cast<long double>(kTen), static_cast<long double>(e));
      const float f = StoreSingle(static_cast<long double>(kOne) / w);
      v = StoreSingle(static_cast<long double>(d) * f + v);
    }
  }
  if (negative) v = -v;
  return v;
}

std::int16_t RoundToNumber(float value) {
  if (std::isnan(value)) return 0;
  const long double x = value;
  const long double rounded = std::trunc(x >= 0.0L ? x + 0.5L : x - 0.5L);
  std::int32_t whole;
  if (rounded >= static_cast<long double>(std::numeric_limits<std::int32_t>::max())) {
    whole = std::numeric_limits<std::int32_t>::max();
  } else if (rounded <= static_cast<long double>(std::numeric_limits<std::int32_t>::min())) {
    whole = std::numeric_limits<std::int32_t>::min();
  } else {
    whole = static_cast<std::int32_t>(rounded);
  }
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(whole)));
}

NumberAnswer ParseNumberAnswer(const AnswerLine& line, std::array<char, 80>& numberText) {
  numberText.fill(' ');
  NumberAnswer answer;
  const int start = FirstNotInSet(line.data(), kLineLength, 1, kBlankSet, 1);
  if (start == 0) return answer;
  int end = FirstNotDigit(line.data(), kLineLength, start);
  if (end == 0) end = LastNonBlank(line.data(), kLineLength);
  const int count = end - start + 1;
  CopyChars(line.data(), kLineLength, start, count, numberText.data(), kLineLength, 1);
  answer.value = TextToReal(numberText.data(), count);
  // A run of digits worth more than the largest number counts as that number: it never
  // wraps to a small one that a range would accept.
  answer.number = answer.value > kLargestNumber ? std::numeric_limits<std::int16_t>::max()
                                                : RoundToNumber(answer.value);
  answer.endPosition = static_cast<std::int16_t>(end);
  return answer;
}

}  // namespace zelkova
