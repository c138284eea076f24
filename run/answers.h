// The answers of the dialogue, which the run driver asks and the later stages only read.
#pragma once

#include <cstdint>

namespace zelkova {

// All 0 or false until their question is answered.
struct Answers {
  std::int16_t nodeCount = 0;  // 5 to 32767
  bool formatLinePresent = false;
  bool skipLeadingLines = false;
  std::int16_t linesToSkip = 0;  // 0 to 200
  bool floatWeights = false;
  bool keepZeroLinks = false;
  bool rowsHaveId = false;
  std::int16_t idDigits = 0;  // 1 to 20 when asked
  bool skipIds = false;
};

}  // namespace zelkova
