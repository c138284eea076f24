// What the tests of the unit layer ask of a run's units beyond what the program does.
#pragma once

#include "units/statement.h"
#include "units/units.h"

namespace zelkova {

struct UnitsInternal {
  // The kind of the innermost statement in progress, or of the last one when none is.
  static StatementKind statementKind(const Units& units);
};

}  // namespace zelkova
