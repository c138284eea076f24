// The preview of the first four lines of the data file under a column ruler.
#pragma once

#include "console/console.h"

namespace zelkova {

// Shows the first four lines of `dataUnit` on rows 4 to 7 under the rulers on rows 2 and 3,
// then rewinds `dataUnit`.
void PreviewData(Console& console, int dataUnit);

}  // namespace zelkova
