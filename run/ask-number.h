// Number questions asked at fixed screen positions, each answer read with ReadNumber.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "run/number-questions.h"

namespace zelkova {

// Writes `prompt` at (5, row) and reads one answer line; returns the integer value of the
// number typed, unchecked. `above` is the text of the question's record on the row above,
// written by the caller, when the question takes two rows.
std::int16_t AskNumber(Console& console, int row, std::string_view prompt,
                       std::string_view above = {});

// Asks `question` at (5, row) until the number typed lies within its range, judged by the number
// as typed, never by its 16-bit reading (40000 is refused, not taken as 32767); the row is
// erased after every refused answer, which the screen does not report (a piped one is noted on
// standard error).
std::int16_t AskNumberInRange(Console& console, int row, const NumberQuestion& question,
                              std::string_view above = {});

}  // namespace zelkova
