// Number questions asked at fixed screen positions, each answer read with ReadNumber.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/screen.h"
#include "run/run-state.h"

namespace zelkova {

// Writes `prompt` at (5, row) and reads one answer line; returns the integer value of the
// number typed, unchecked.
std::int16_t AskNumber(Console& console, RunState& state, int row, std::string_view prompt);

// Asks at (5, row) until the number typed lies within [low, high]; the row is erased after
// every refused answer, which is never reported.
std::int16_t AskNumberInRange(Console& console, RunState& state, int row, std::string_view prompt,
                              int low, int high);

}  // namespace zelkova
