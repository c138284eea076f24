// The editing of a formatted READ on an input record.
#pragma once

#include <span>

#include "format/compiled-format.h"
#include "format/items.h"
#include "units/units.h"

namespace zelkova {

// Edits the fields of `record`, a record whose statement has started, under `format` into
// `items`, up to and including the end of the statement (EndInputRecord); never allocates.
void EditRead(InputRecord& record, const CompiledFormat& format, std::span<const ReadItem> items);

}  // namespace zelkova
