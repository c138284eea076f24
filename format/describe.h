// The canonical text dump of a compiled format, which makes the expected steps of a test short.
#pragma once

#include <string>

#include "format/compiled-format.h"

namespace zelkova {

// Each step in the notation it came from, with its defaults filled in, separated by blanks:
// "r*" before a repeated data step, End(target) with "-" for no reversion, and
// Error(number@position). So "I3 20*I3 End(0)", "I3 End(-)" or "I3 Error(989@5)".
std::string Describe(const CompiledFormat& format);

}  // namespace zelkova
