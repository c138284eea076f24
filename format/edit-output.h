// The editing of a formatted WRITE on an output record.
#pragma once

#include <span>

#include "format/compiled-format.h"
#include "format/items.h"
#include "units/units.h"

namespace zelkova {

// Edits `items` under `format` into `record`, a record whose statement has started, up to and
// including the end of the statement (EndOutputRecord and FinishWrite); never allocates.
void EditWrite(OutputRecord& record, const CompiledFormat& format,
               std::span<const WriteItem> items);

}  // namespace zelkova
