// The two ways a row of separated values is read, and its separator on its own, for the tests,
// fuzz targets and benchmarks that compare them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "format/separated-row.h"

namespace zelkova {

// Which way the fields are read: Fast takes runs of plain digits in a tight loop and leaves
// every other field to the general reading, which General uses for all of them. Both give the
// same values and the same stop; General is there to show it.
enum class RowPath : std::uint8_t { Fast, General };

// The separator of a row (the line less its line end).
Separator ChooseSeparator(std::string_view row, RowPath path = RowPath::Fast);

// ReadSeparatedRow by the way `path` names.
RowStop ReadSeparatedRowBy(std::string_view row, IdField idField, std::int16_t& id,
                           std::span<std::int16_t> values, RowPath path);
RowStop ReadSeparatedRowBy(std::string_view row, IdField idField, std::int16_t& id,
                           std::span<double> values, RowPath path);

}  // namespace zelkova
