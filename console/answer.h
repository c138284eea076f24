// The text routines of the numeric answer reader, and the parsing of one answer line.
#pragma once

#include <array>
#include <cstdint>

namespace zelkova {

// AnswerLine: positions 1 to 80 are elements 0 to 79.
using AnswerLine = std::array<char, 80>;

// Texts are addressed by position from 1; `text[0]` is position 1.

// The first position p, start <= p <= length, whose character is none of the set's; 0 when
// there is none. A start below 1 counts as 1.
int FirstNotInSet(const char* text, int length, int start, const char* set, int setLength);
// The highest position whose character is not a space; 0 when there is none.
int LastNonBlank(const char* text, int length);
// Copies positions sourceStart.. of `source` to targetStart.. of `target`, one character at a
// time from the first; positions outside either text (by its length) are not copied.
void CopyChars(const char* source, int sourceLength, int sourceStart, int count, char* target,
               int targetLength, int targetStart);
// The value of positions 1 to count: an optional leading sign, digits, a '.' and the fraction's
// digits; other characters are skipped (in the fraction they still count as places). Every step
// is computed in extended precision and stored in single precision.
float TextToReal(const char* text, int count);

// The value rounded to the nearest whole number, halves away from zero, as a 32-bit integer
// (saturated at its range; a NaN gives 0), of which the low 16 bits are kept as a signed value.
std::int16_t RoundToNumber(float value);

// The results of reading one numeric answer.
struct NumberAnswer {
  float value = 0.0F;
  std::int16_t number = 0;
  std::int16_t endPosition = 0;  // the position that ends the digit run; 0 for a blank line
};

// The number in a line already read: the run of digits that begins at the line's first
// non-blank character, with the character that ends it, goes to `numberText` (blanked first)
// and through TextToReal and RoundToNumber; a value above 32767 gives the number 32767.
NumberAnswer ParseNumberAnswer(const AnswerLine& line, std::array<char, 80>& numberText);

}  // namespace zelkova
