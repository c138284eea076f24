// Tests of the run's fixed formats.
#include "run/run-formats.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelkova {
namespace {

// Compiles the run's four fixed formats and checks that the steps of each close with End; the
// check for emptiness is an ASSERT because back() needs a step to look at.
TEST(RunFormats, TheFixedFormatsCompile) {
  const RunFormats f = CompileRunFormats();
  const std::vector<const CompiledFormat*> formats = {&f.banner, &f.twoTextsPrompt,
                                                      &f.formatLineFailure, &f.conversionReport};
  for (const CompiledFormat* format : formats) {
    ASSERT_FALSE(format->steps.empty());
    EXPECT_EQ(format->steps.back().kind, StepKind::End);
  }
}

}  // namespace
}  // namespace zelkova
