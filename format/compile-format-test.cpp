// Tests of the format compiler: the steps made from a text, and every syntax error.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "format/compiled-format.h"
#include "format/describe.h"

namespace zelkova {
namespace {

// `line` is the case's own source line, shown by SCOPED_TRACE when a case fails; `steps` is the
// compiled format as Describe spells it.
struct CompileCase {
  int line;
  std::string text;
  std::string steps;
};

TEST(CompileFormatTest, StepsOfValidTexts) {
  // End(n) names the step, counted from 0, where the format resumes when data remains, and End(-)
  // says there is none. In "(i1,2(i3,1x),3(a))" the steps are I1, 2(, I3, TR1, ), 3(, A and ), so
  // End(5) is the group 3(. Blanks outside literals do not separate: "I3 20I3" reads as width 320.
  // A literal counted by H takes its characters as they come, so the parenthesis in "5Ha)b c" does
  // not close the format. Whatever follows the closing parenthesis is ignored.
  const CompileCase cases[] = {
      {__LINE__, "(i3, 20i3)", "I3 20*I3 End(0)"},
      {__LINE__, "(i 3, 5x, 20i3)", "I3 TR5 20*I3 End(0)"},
      {__LINE__, "(2i5,f2.0)", "2*I5 F2.0 End(0)"},
      {__LINE__, "(A,$)", "A $ End(0)"},
      {__LINE__, "(A,\\)", "A $ End(0)"},
      {__LINE__, "(I3 20I3)", "I320 I3 End(0)"},
      {__LINE__, "(2 0i3)", "20*I3 End(0)"},
      {__LINE__, "(2I5,I2)", "2*I5 I2 End(0)"},
      {__LINE__, "(2i5,i2)", "2*I5 I2 End(0)"},
      {__LINE__, "   \t(i3)", "I3 End(0)"},
      {__LINE__, "(20i3) and any words (", "20*I3 End(0)"},
      {__LINE__, "((,i3))", "( I3 ) End(0)"},
      {__LINE__, "(i3,)", "I3 End(0)"},
      {__LINE__, "('it''s')", "'it''s' End(-)"},
      {__LINE__, "(5Ha)b c)", "'a)b c' End(-)"},
      {__LINE__, "(i5.3,i4.0)", "I5.3 I4.0 End(0)"},
      {__LINE__, "(e10.3e3,g8.2,d9.1,e7.2)", "E10.3E3 G8.2E2 D9.1 E7.2E2 End(0)"},
      {__LINE__, "(l2,a16,z,z4,a)", "L2 A16 Z Z4 A End(0)"},
      {__LINE__, "(t5,tl2,tr3,t 0)", "T5 TL2 TR3 T0 End(-)"},
      {__LINE__, "(sp,ss,s,bn,bz,/,:)", "SP SS SS BN BZ / : End(-)"},
      {__LINE__, "(2p,-3p,+1p,0p)", "2P -3P 1P 0P End(-)"},
      {__LINE__, "(i3,(2x))", "I3 ( TR2 ) End(-)"},
      {__LINE__, "((2x),i3)", "( TR2 ) I3 End(0)"},
      {__LINE__, "(i1,2(i3,1x),3(a))", "I1 2( I3 TR1 ) 3( A ) End(5)"},
      {__LINE__, "(i1,2(i3,(1x)),a)", "I1 2( I3 ( TR1 ) ) A End(1)"},
      {__LINE__, "(2147483647i1)", "2147483647*I1 End(0)"},
      {__LINE__, "(i2000000000)", "I2000000000 End(0)"},
      {__LINE__, "(3x,a,i3,2x,a)", "TR3 A I3 TR2 A End(0)"},
      {__LINE__, "(8X,'text',/,/,8X,'more')", "TR8 'text' / / TR8 'more' End(-)"},
      {__LINE__, "(f2 . 0)", "F2.0 End(0)"},
      {__LINE__, "(i3 .2)", "I3.2 End(0)"},
  };
  for (const CompileCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Describe(CompileFormat(c.text)), c.steps) << c.text;
  }
}

TEST(CompileFormatTest, ErrorsStandWhereTheirItemWouldHaveStood) {
  // Error(code@position) counts characters from 1. Steps before the error are kept and nothing
  // after it is compiled, so "(i3,2:)" gives I3 and then the error at the 2, its fifth character.
  // A missing closing parenthesis is reported one past the end, as in "(i3" at 4, but an
  // unfinished literal at its own start, as in "('abc" at 2. In "(e10.3 e5.2)" the blank is
  // skipped, e5 becomes the exponent width, and the point at 10 is what cannot begin an item.
  const CompileCase cases[] = {
      {__LINE__, "", "Error(981@1)"},
      {__LINE__, "      ", "Error(981@7)"},
      {__LINE__, "i3)", "Error(981@1)"},
      {__LINE__, "(i3", "I3 Error(988@4)"},
      {__LINE__, "(3/)", "Error(983@2)"},
      {__LINE__, "(i3,2:)", "I3 Error(983@5)"},
      {__LINE__, "(2)", "Error(983@2)"},
      {__LINE__, "(2", "Error(983@2)"},
      {__LINE__, "(2,i3)", "Error(983@2)"},
      {__LINE__, "(2'a')", "Error(983@2)"},
      {__LINE__, "(2t5)", "Error(983@2)"},
      {__LINE__, "(0i3)", "Error(982@2)"},
      {__LINE__, "(0x)", "Error(982@2)"},
      {__LINE__, "(0(i3))", "Error(982@2)"},
      {__LINE__, "(-2x)", "Error(982@2)"},
      {__LINE__, "(+2)", "Error(982@2)"},
      {__LINE__, "(x)", "Error(984@2)"},
      {__LINE__, "(h)", "Error(984@2)"},
      {__LINE__, "(p)", "Error(984@2)"},
      {__LINE__, "(i)", "Error(980@2)"},
      {__LINE__, "(i3.)", "Error(980@2)"},
      {__LINE__, "(l)", "Error(980@2)"},
      {__LINE__, "(f5.)", "Error(980@2)"},
      {__LINE__, "(e5.2e)", "Error(980@2)"},
      {__LINE__, "(t)", "Error(980@2)"},
      {__LINE__, "(tl)", "Error(980@2)"},
      {__LINE__, "(tr)", "Error(980@2)"},
      {__LINE__, "(-p)", "Error(980@2)"},
      {__LINE__, "(f5)", "Error(987@2)"},
      {__LINE__, "(d5,i2)", "Error(987@2)"},
      {__LINE__, "(g5)", "Error(987@2)"},
      {__LINE__, "(i2.3)", "Error(990@2)"},
      {__LINE__, "(bq)", "Error(985@2)"},
      {__LINE__, "(i3,b)", "I3 Error(985@5)"},
      {__LINE__, "(99999999999i3)", "Error(991@2)"},
      {__LINE__, "(i2147483648)", "Error(991@2)"},
      {__LINE__, "(i3.99999999999)", "Error(991@2)"},
      {__LINE__, "(t 9999999999 9)", "Error(991@2)"},
      {__LINE__, "(i3,,i3)", "I3 Error(989@5)"},
      {__LINE__, "(,i3)", "Error(989@2)"},
      {__LINE__, "(e10.3 e5.2)", "E10.3E5 Error(989@10)"},
      {__LINE__, "(i3,q)", "I3 Error(989@5)"},
      {__LINE__, "(.)", "Error(989@2)"},
      {__LINE__, "(n)", "Error(989@2)"},
      {__LINE__, "(r)", "Error(989@2)"},
      {__LINE__, "(i3,\xE9)", "I3 Error(989@5)"},
      {__LINE__, "('abc", "Error(988@2)"},
      {__LINE__, "(5Habc", "Error(988@2)"},
      {__LINE__, "(i3,(i2", "I3 ( I2 Error(988@8)"},
      {__LINE__, "(", "Error(988@2)"},
  };
  for (const CompileCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Describe(CompileFormat(c.text)), c.steps) << c.text;
  }
}

TEST(CompileFormatTest, SixteenInnerLevelsAndNoMore) {
  // One outer parenthesis, sixteen inner ones and the seventeen that close them all.
  std::string sixteen = "(" + std::string(16, '(') + "i1" + std::string(17, ')');
  CompiledFormat ok = CompileFormat(sixteen);
  EXPECT_EQ(ok.steps.back().kind, StepKind::End);
  // Sixteen openings, I1, sixteen closings and End make 34 steps; the outermost pair has no step
  // of its own.
  EXPECT_EQ(ok.steps.size(), 16u + 1 + 16 + 1);

  std::string seventeen = "(" + std::string(17, '(') + "i1" + std::string(18, ')');
  CompiledFormat bad = CompileFormat(seventeen);
  // The sixteen allowed openings are kept and the error takes the place of the seventeenth. The
  // size is asserted before the last step is examined.
  ASSERT_EQ(bad.steps.size(), 17u);
  EXPECT_EQ(bad.steps.back().kind, StepKind::Error);
  EXPECT_EQ(bad.steps.back().error, FormatError::NestedTooDeep);
  EXPECT_EQ(bad.steps.back().errorPosition, 18u);  // the seventeenth inner '('
}

// An error step keeps where its item begins: the item's first character after any blanks, its
// repeat count when it has one, or one past the text's end when the text ends first.
TEST(CompileFormatTest, AnErrorKeepsWhereItsItemBegins) {
  struct Case {
    int line;
    std::string text;
    FormatError error;
    std::uint32_t position;
  };
  // Positions count from 1 and point at the item, not at the character that broke the rule. In
  // "(i3, 12 q)" that is the 1 of the repeat count at 6, and in "(f5 .2, e7)" the e at 9. In the
  // last case the sixteen inner parentheses end at 17, so the error stands at the repeat count 2
  // at 18, not at the parenthesis after it.
  const Case cases[] = {
      {__LINE__, "  x(i3)", FormatError::NoOpeningParenthesis, 3},
      {__LINE__, "   ", FormatError::NoOpeningParenthesis, 4},
      {__LINE__, "(i3, 12 q)", FormatError::NumberNotAllowed, 6},
      {__LINE__, "(i3,  q)", FormatError::CannotBeginItem, 7},
      {__LINE__, "(i3, i 2 . 3)", FormatError::MinimumAboveWidth, 6},
      {__LINE__, "(2x, 'it''s", FormatError::TextEnded, 6},
      {__LINE__, "(i3,   ", FormatError::TextEnded, 8},
      {__LINE__, "(i3,2(a,i2147483648))", FormatError::NumberTooLarge, 9},
      {__LINE__, "(f5 .2, e7)", FormatError::PointMissing, 9},
      {__LINE__, "(bz, b)", FormatError::BadBlankMode, 6},
      {__LINE__, "(" + std::string(16, '(') + "2(i1" + std::string(18, ')'),
       FormatError::NestedTooDeep, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CompiledFormat format = CompileFormat(c.text);
    // Checked first, since the two fields compared below belong to an error step. A format without
    // one ends the whole test here, not just this case.
    ASSERT_EQ(format.steps.back().kind, StepKind::Error) << c.text;
    EXPECT_EQ(format.steps.back().error, c.error) << c.text;
    EXPECT_EQ(format.steps.back().errorPosition, c.position) << c.text;
  }
}

TEST(CompileFormatTest, ReversionTargetIsTheLastOuterGroupBeforeData) {
  // The group (2x) is the last outer group but holds no data and nothing follows it.
  EXPECT_EQ(Describe(CompileFormat("(i1,(i2),(2x))")), "I1 ( I2 ) ( TR2 ) End(-)");
  // The same group becomes the target once I3 follows it: resuming at step 4 passes through (2x)
  // and still reaches data, where the shorter format would find none.
  EXPECT_EQ(Describe(CompileFormat("(i1,(i2),(2x),i3)")), "I1 ( I2 ) ( TR2 ) I3 End(4)");
  // An inner group does not become the target.
  EXPECT_EQ(Describe(CompileFormat("(i1,(i2,(i3)))")), "I1 ( I2 ( I3 ) ) End(1)");
}

TEST(CompileFormatTest, OneAllocationForTheSteps) {
  CompiledFormat format = CompileFormat("(2i5,i2)");
  // The room reserved is the text's length, 8, although only three steps are made. Storage that
  // grew step by step would not be expected to end at exactly this figure.
  EXPECT_EQ(format.steps.capacity(), std::string("(2i5,i2)").size());
  EXPECT_TRUE(format.literals.empty());
}

TEST(CompileFormatTest, ThePlainTextsAreMadeAtTheFirstWriteNotByTheCompilation) {
  CompiledFormat format = CompileFormat("(2i5,i2)");
  // One entry for each repetition, not for each step: 2i5 gives two and i2 gives one.
  ASSERT_EQ(format.plainIntegers.size(), 3u);
  // Two shapes, I5 and I2; the compilation makes none of their texts.
  EXPECT_EQ(format.plainTextsSize, 2 * kPlainShapeBytes);
  EXPECT_TRUE(format.plainTexts.empty());
  // This first call fills `plainTexts` inside the format itself, so the format must stay alive and
  // unmoved while the pointer is in use.
  const char* texts = PlainTexts(format);
  ASSERT_EQ(format.plainTexts.size(), 2 * kPlainShapeBytes);
  // Each shape's text of 7 is what the field shows, and the second call makes nothing anew.
  const auto seven = static_cast<std::size_t>(7 - kPlainTextsLow) * kPlainTextSize;
  // An entry's `texts` is where its shape begins in the shared buffer. The lengths 5 and 2 are the
  // field widths, and the number stands right-aligned in them.
  EXPECT_EQ(std::string(texts + format.plainIntegers[0].texts + seven, 5), "    7");
  EXPECT_EQ(std::string(texts + format.plainIntegers[2].texts + seven, 2), " 7");
  // Both repetitions of I5 use one set of texts, which is why three entries need room for only two
  // shapes.
  EXPECT_EQ(format.plainIntegers[0].texts, format.plainIntegers[1].texts);
  // The same address shows that the buffer was neither rebuilt nor moved by the second call.
  EXPECT_EQ(PlainTexts(format), texts);
}

}  // namespace
}  // namespace zelkova
