// The numeric answer reader and the text routines it is built from.
#pragma once

#include <array>
#include <cstdint>

#include "console/screen.h"

namespace zelkova {

// AnswerLine: positions 1 to 80 are elements 0 to 79.
using AnswerLine = std::array<char, 80>;

// Texts are addressed by position from 1; `text[0]` is position 1.
int FirstNotInSet(const char* text, int length, int start, const char* set, int setLength);
int LastNonBlank(const char* text, int length);
void CopyChars(const char* source, int sourceLength, int sourceStart, int count, char* target,
               int targetLength, int targetStart);
float TextToReal(const char* text, int count);

// Reads one console line with (80A1) into `line` and returns the value of the run of digits
// that begins at its first non-blank character; `number` is its rounded low 16 bits.
class NumberReader {
 public:
  void ReadNumber(Console& console, float& value, std::int16_t& number, std::int16_t& endPosition,
                  AnswerLine& line);

 private:
  std::array<char, 80> numberText_{};  // NumberText
};

}  // namespace zelkova
