// The choice of the data file (unit 1) and the output file (unit 2).
#pragma once

#include "console/console.h"

namespace zelkova {

// The units on which the run reads the data file and writes the output file.
inline constexpr int kDataUnit = 1;
inline constexpr int kOutputUnit = 2;

// Leaves unit 1 open on an existing data file and unit 2 open on the output file, or unit 2
// without a file when the user declines to overwrite an existing one.
void SelectFiles(Console& console);

}  // namespace zelkova
