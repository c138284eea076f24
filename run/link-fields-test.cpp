// Tests of the link fields of the node counts and the head lines that name them.
#include "run/link-fields.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelkova {
namespace {

// The node counts stand on both sides of each step in width: 99 has two digits and gives i3, 100
// has three and gives i4. For 5 the sum 1 + 1 is raised to the minimum of 3. The integer heads
// carry two blanks because "(2i3,i2)" has 8 characters and is padded to 10.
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

TEST(LinkFieldsTest, RealWeightsChooseTheirField) {
  struct Case {
    int line;
    std::vector<double> weights;
    const char* head;
  };
  // For {-0.5, 12.25} the widest integer part takes 2 columns, the point 1 and the decimals 2;
  // with a blank before them that is f6.2. The last row needs 30 decimals, so it takes the E form:
  // 17 digits give 2 + 17 + 2 + 3 + 1 = 25.
  const Case cases[] = {
      {__LINE__, {}, "(2i3,f2.0)"},
      {__LINE__, {0, 9, 1}, "(2i3,f2.0)"},
      {__LINE__, {10}, "(2i3,f4.0)"},
      {__LINE__, {-1}, "(2i3,f4.0)"},
      {__LINE__, {0.5}, "(2i3,f4.1)"},
      {__LINE__, {-0.5, 12.25}, "(2i3,f6.2)"},
      // At most 32 columns: 1e29 takes 31 with its point, 1e30 one more.
      {__LINE__, {1e29}, "(2i3,f32.0)"},
      {__LINE__, {1e30}, "(2i3,e9.1E3)"},
      // At most 17 decimals.
      {__LINE__, {1e-17}, "(2i3,f20.17)"},
      {__LINE__, {1e-18}, "(2i3,e9.1E3)"},
      {__LINE__, {-1e-18, 0.25}, "(2i3,e11.2E3)"},
      {__LINE__, {0.1, 0.30000000000000004, 1e-30}, "(2i3,e25.17E3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WrittenValues written;
    // FieldsFor returns the standard fields until a sender is noted, whatever the weights. Sender
    // 1 takes one column, so the node width stays 3.
    written.NoteSender(1);
    for (const double weight : c.weights) written.NoteWeight(weight);
    EXPECT_EQ(HeadLineFor(written.FieldsFor(StandardFields(20), true), true), c.head);
  }
}

}  // namespace
}  // namespace zelkova
