// Tests of the link fields of the node counts and the head lines that name them.
#include "run/link-fields.h"

#include <gtest/gtest.h>

namespace zelkova {
namespace {

TEST(LinkFieldsTest, StandardHeadLineFollowsTheNodeCount) {
  struct Case {
    int line;
    int nodeCount;
    bool floatWeights;
    const char* format;
  };
  const Case cases[] = {
      {__LINE__, 5, false, "(2i3,i2)  "},    {__LINE__, 99, true, "(2i3,f2.0)"},
      {__LINE__, 100, false, "(2i4,i2)  "},  {__LINE__, 999, true, "(2i4,f2.0)"},
      {__LINE__, 1000, false, "(2i5,i2)  "}, {__LINE__, 2000, true, "(2i5,f2.0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(HeadLineFor(StandardFields(c.nodeCount), c.floatWeights), c.format);
  }
}

}  // namespace
}  // namespace zelkova
