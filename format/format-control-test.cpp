// Tests of format control on its own: the internal checks of its walk over the steps.
#include <gtest/gtest.h>

#include <vector>

#include "format/compiled-format.h"
#include "format/items.h"
#include "format/record-double.h"
#include "format/statements.h"

namespace zelkova {
namespace {

// No format text compiles into a group close without its group open; one made by hand stops
// at the check, which names itself and its place.
TEST(FormatControlDeathTest, AFailedCheckSaysWhatAndWhere) {
  CompiledFormat broken;
  broken.steps = {Step{.kind = StepKind::GroupClose}, Step{.kind = StepKind::End}};
  EXPECT_DEATH(
      {
        FakeOutputRecord record = FakeOutputRecord::Unit();
        EditWrite(record, broken, std::vector<Item>{});
      },
      "internal check failed at [^ ]*format-control\\.cpp:[0-9]+: a group close has its group "
      "open");
}

}  // namespace
}  // namespace zelkova
