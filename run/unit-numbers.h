// The units on which the run reads the data file and writes the output file.
#pragma once

namespace zelkova {

inline constexpr int kDataUnit = 1;
inline constexpr int kOutputUnit = 2;

}  // namespace zelkova
