// The choice of the data file and the output file, each connected to a unit of the caller's.
#pragma once

#include "console/console.h"

namespace zelkova {

// Leaves `dataUnit` open on an existing data file and `outputUnit` open on the output file, or
// `outputUnit` without a file when the user declines to overwrite an existing one. With
// `replaceExisting` an existing output file is opened without the question, as if confirmed.
void SelectFiles(Console& console, int dataUnit, int outputUnit, bool replaceExisting = false);

}  // namespace zelkova
