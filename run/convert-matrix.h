// The conversion of the matrix rows into the link lines of the output file.
#pragma once

#include "console/console.h"
#include "run/answers.h"
#include "run/format-acquisition.h"
#include "run/run-formats.h"

namespace zelkova {

// Writes the head line to unit 2, then reads `nodeCount` rows of unit 1, shows each on row 21
// from column 2, decodes it under `rowFormat` and writes one link line per kept cell. When a
// sender or a weight does not fit its field, the whole link list is written again from the first
// row, with fields that hold every value, and the new head line is shown on row 23. Every failure
// stops the run inside a record operation.
void ConvertMatrix(Console& console, const RunFormats& formats, const Answers& answers,
                   const RowFormat& rowFormat);

}  // namespace zelkova
