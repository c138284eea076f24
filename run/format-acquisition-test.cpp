// Tests of the conversion of a format line's F descriptors, of the compiled row format and of the
// choice of the head line.
#include "run/format-acquisition.h"

#include <gtest/gtest.h>

#include <string>

#include "format/describe.h"
#include "run/convert-matrix.h"

namespace zelkova {
namespace {

// Pads with blanks to the fixed length of a format text; characters beyond that length are
// dropped.
FormatText Text(const std::string& text) {
  FormatText result;
  result.fill(' ');
  for (std::size_t i = 0; i < text.size() && i < result.size(); ++i) result[i] = text[i];
  return result;
}

// "(" and `blanks` blanks before `tail`.
std::string Spaced(std::size_t blanks, const char* tail) {
  // The parenthesis takes position 1, so `tail` starts at position `blanks` + 2: 48 blanks put it
  // at 50, 49 at 51.
  std::string text = "(";
  text.append(blanks, ' ');
  text += tail;
  return text;
}

// "(" and the letter, `digits` digits and `tail`.
std::string LongWidth(const char* letter, std::size_t digits, const char* tail) {
  // With 67 digits the letter is at position 2, the digits fill 3 to 69 and `tail` starts at 70.
  std::string text = "(";
  text += letter;
  text.append(digits, '4');
  text += tail;
  return text;
}

// For an all-blank text the search gives npos, and npos + 1 wraps to 0, so the result is empty.
std::string Trimmed(const FormatText& text) {
  std::string result(text.data(), text.size());
  result.erase(result.find_last_not_of(' ') + 1);
  return result;
}

TEST(ConvertFDescriptorsTest, Cases) {
  struct Case {
    int line;
    std::string formatLine;
    std::string converted;
    FormatLineFault fault;
    int position;
  };
  const Case cases[] = {
      {__LINE__, "(10F5.2)", "(10i5  )", FormatLineFault::None, 0},
      {__LINE__, "(I3,20F4.1)", "(I3,20i4  )", FormatLineFault::None, 0},
      {__LINE__, "(F3.0,20F4.0)", "(i3  ,20i4  )", FormatLineFault::None, 0},
      {__LINE__, "(8F6.10)", "(8i6  0)", FormatLineFault::None, 0},
      {__LINE__, "(10f5.2)", "(10i5  )", FormatLineFault::None, 0},
      {__LINE__, "(10E5.2,D3.1,G4.1)", "(10E5.2,D3.1,G4.1)", FormatLineFault::None, 0},
      {__LINE__, "(i3)(F4.1)", "(i3)(F4.1)", FormatLineFault::None, 0},
      {__LINE__, "(10F5)", "(10i5)", FormatLineFault::NoPoint, 6},
      {__LINE__, "(10F5.)", "(10i5 )", FormatLineFault::BadDigit, 7},
      {__LINE__, "(10F)", "(10i)", FormatLineFault::NoPoint, 70},
      // Descriptors at any position, in groups at any depth, up to the ")" that closes the
      // specification.
      {__LINE__, Spaced(48, "F4.1)"), Spaced(48, "i4  )"), FormatLineFault::None, 0},
      {__LINE__, Spaced(60, "F4.1)"), Spaced(60, "i4  )"), FormatLineFault::None, 0},
      {__LINE__, "(1(5F3.0),5F3.0)", "(1(5i3  ),5i3  )", FormatLineFault::None, 0},
      {__LINE__, "(2(i2,(F3.0)),F3.0)", "(2(i2,(i3  )),i3  )", FormatLineFault::None, 0},
      {__LINE__, "(10F3.0) Format of the rows", "(10i3  ) Format of the rows",
       FormatLineFault::None, 0},
      {__LINE__, ")F3.0(", ")F3.0(", FormatLineFault::None, 0},
      {__LINE__, "(2(F3),F3.0)", "(2(i3),F3.0)", FormatLineFault::NoPoint, 6},
      // A point at position 70 has nothing after it.
      {__LINE__, LongWidth("F", 67, "."), LongWidth("i", 67, ""), FormatLineFault::BadDigit, 71},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FormatText text = Text(c.formatLine);
    const FormatLineCheck check = ConvertFDescriptors(text);
    EXPECT_EQ(check.fault, c.fault);
    EXPECT_EQ(check.position, c.position);
    EXPECT_EQ(Trimmed(text), c.converted);
  }
}

TEST(CompileRowFormatTest, TheFirstNumberUnderANonNumericStepMakesItAnLStep) {
  enum class Id { None, Kept, Skipped };
  struct Case {
    int line;
    std::string text;
    Id id;
    std::int16_t nodes;
    std::string steps;  // Describe of the compiled row format
  };
  const Case cases[] = {
      {__LINE__, "(5a3)", Id::None, 5, "5*L3 End(0)"},
      {__LINE__, "(5a)", Id::None, 5, "5*L0 End(0)"},
      {__LINE__, "(5i0)", Id::None, 5, "5*L0 End(0)"},
      {__LINE__, "(5i0  )", Id::None, 5, "5*L0 End(0)"},  // from F0.0
      {__LINE__, "(i3,4i2,a2)", Id::None, 6, "I3 4*I2 L2 End(0)"},
      {__LINE__, "(i3,4i2,a2)", Id::None, 5, "I3 4*I2 A2 End(0)"},  // the A serves no value
      {__LINE__, "(i3,2(i2,a2))", Id::None, 5, "I3 2( I2 L2 ) End(1)"},
      // Reversion goes back to the last group of the top level, as for the rows.
      {__LINE__, "(5i2,(i0))", Id::None, 6, "5*I2 ( L0 ) End(1)"},
      {__LINE__, "(5i2,(i0))", Id::None, 5, "5*I2 ( I0 ) End(1)"},
      {__LINE__, "(i2,a1,(i2))", Id::None, 5, "I2 L1 ( I2 ) End(2)"},
      // The ID is the first item: kept, it is a number; skipped, any text.
      {__LINE__, "(a4,5i2)", Id::Kept, 5, "L4 5*I2 End(0)"},
      {__LINE__, "(a4,5i2)", Id::Skipped, 5, "A4 5*I2 End(0)"},
      {__LINE__, "(i0,5i2)", Id::Kept, 5, "L0 5*I2 End(0)"},
      {__LINE__, "(i0,5i2)", Id::Skipped, 5, "I0 5*I2 End(0)"},
      {__LINE__, "(a4,5a2)", Id::Skipped, 5, "A4 5*L2 End(0)"},
      // One step for the skipped ID and the values: the ID meets it first.
      {__LINE__, "(6a3)", Id::Skipped, 5, "6*L3 End(0)"},
      {__LINE__, "(a4,4i2)", Id::Skipped, 5, "L4 4*I2 End(0)"},
      // Only the first such step: the READ stops there.
      {__LINE__, "(2a2,3a3)", Id::None, 5, "2*L2 3*A3 End(0)"},
      // Numeric steps, Z among them, keep their meaning.
      {__LINE__, "(i3,5z2)", Id::Kept, 5, "I3 5*Z2 End(0)"},
      {__LINE__, "(5e3.0,5f3.1,5l1)", Id::None, 5, "5*E3.0E2 5*F3.1 5*L1 End(0)"},
      {__LINE__, "(5i1)", Id::None, 5, "5*I1 End(0)"},
      // What stops the READ before the first such step stops it first.
      {__LINE__, "('x',5a2)", Id::None, 5, "'x' 5*A2 End(0)"},
      {__LINE__, "(i2,'x',5a2)", Id::None, 5, "I2 'x' 5*A2 End(0)"},
      {__LINE__, "(q,5a2)", Id::None, 5, "Error(989@2)"},
      {__LINE__, "(5a2,q)", Id::None, 5, "5*L2 Error(989@6)"},
      {__LINE__, "(5a2,q)", Id::None, 6, "5*L2 Error(989@6)"},
      {__LINE__, "(2i2)", Id::None, 5, "2*I2 End(0)"},
      {__LINE__, "(1x)", Id::None, 5, "TR1 End(-)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Answers answers;
    answers.nodeCount = c.nodes;
    answers.rowsHaveId = c.id != Id::None;
    answers.skipIds = c.id == Id::Skipped;
    EXPECT_EQ(Describe(CompileRowFormat(Text(c.text), answers, true)), c.steps);
    // A built format is compiled as it is.
    EXPECT_EQ(Describe(CompileRowFormat(Text(c.text), answers, false)),
              Describe(CompileFormat(c.text)));
  }
}

TEST(HasOpeningParenthesisTest, OnlyWithinTheFirstFiftyPositions) {
  // 49 blanks put the parenthesis at position 50, the last one searched; 50 blanks put it just
  // outside.
  EXPECT_TRUE(HasOpeningParenthesis(Text(std::string(49, ' ') + "(5i1)")));
  EXPECT_FALSE(HasOpeningParenthesis(Text(std::string(50, ' ') + "(5i1)")));
  EXPECT_TRUE(HasOpeningParenthesis(Text("rows (5i1)")));
  EXPECT_FALSE(HasOpeningParenthesis(Text("")));
}

}  // namespace
}  // namespace zelkova
