// The numeric answer reader: one console line read and its leading number taken.
#pragma once

#include <array>
#include <cstdint>

#include "console/answer.h"
#include "console/console.h"

namespace zelkova {

// Reads one console line with (80A1) into `line` and returns the value of the run of digits
// that begins at its first non-blank character; `number` is its rounded low 16 bits.
class NumberReader {
 public:
  void ReadNumber(Console& console, float& value, std::int16_t& number, std::int16_t& endPosition,
                  AnswerLine& line);

 private:
  std::array<char, 80> numberText_{};  // the text handed to TextToReal, blanked every call
};

}  // namespace zelkova
