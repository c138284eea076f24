// Tests of the conversion of a format line's F descriptors and of the choice of the head line.
#include "run/format-acquisition.h"

#include <gtest/gtest.h>

#include <string>

#include "run/convert-matrix.h"

namespace zelkova {
namespace {

FormatText Text(const std::string& text) {
  FormatText result;
  result.fill(' ');
  for (std::size_t i = 0; i < text.size() && i < result.size(); ++i) result[i] = text[i];
  return result;
}

// "(" and `blanks` blanks before `tail`.
std::string Spaced(std::size_t blanks, const char* tail) {
  std::string text = "(";
  text.append(blanks, ' ');
  text += tail;
  return text;
}

// "(" and the letter, `digits` digits and `tail`.
std::string LongWidth(const char* letter, std::size_t digits, const char* tail) {
  std::string text = "(";
  text += letter;
  text.append(digits, '4');
  text += tail;
  return text;
}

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

TEST(HasOpeningParenthesisTest, OnlyWithinTheFirstFiftyPositions) {
  EXPECT_TRUE(HasOpeningParenthesis(Text(std::string(49, ' ') + "(5i1)")));
  EXPECT_FALSE(HasOpeningParenthesis(Text(std::string(50, ' ') + "(5i1)")));
  EXPECT_TRUE(HasOpeningParenthesis(Text("rows (5i1)")));
  EXPECT_FALSE(HasOpeningParenthesis(Text("")));
}

}  // namespace
}  // namespace zelkova
