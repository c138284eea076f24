// Tests of the text routines and the arithmetic of numeric answers.
#include "console/answer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace zelkova {
namespace {

// The fill comes before the copy so that whatever the typed text does not reach is blank. The min
// cuts a text longer than the line, which lets a case type 81 characters without writing past the
// array.
AnswerLine LineOf(const std::string& typed) {
  AnswerLine line;
  line.fill(' ');
  std::memcpy(line.data(), typed.data(), std::min(typed.size(), line.size()));
  return line;
}

struct NumberCase {
  // Holds the row's own __LINE__, which SCOPED_TRACE adds to a failure message; the checks sit in
  // a shared loop and would otherwise not tell which row failed.
  int line;
  std::string typed;
  std::int16_t number;
  // Counted from 1, the position just after the digit run: in "   42   " the digits stand at 4 and
  // 5, so it is 6. A line starting with another character gives that character's position with
  // number 0, a blank line gives 0, and a run that reaches the last character stops at 80, not 81.
  std::int16_t endPosition;
};

TEST(ParseNumberAnswer, TypedLines) {
  const NumberCase cases[] = {
      {__LINE__, "42", 42, 3},
      {__LINE__, "   42   ", 42, 6},
      {__LINE__, "007", 7, 4},
      {__LINE__, "42abc", 42, 3},
      {__LINE__, "4 2", 4, 2},
      {__LINE__, "12.9", 12, 3},
      {__LINE__, "-5", 0, 1},
      {__LINE__, "+5", 0, 1},
      {__LINE__, ".5", 0, 1},
      {__LINE__, "abc", 0, 1},
      {__LINE__, "", 0, 0},
      {__LINE__, std::string(80, ' '), 0, 0},
      {__LINE__, std::string(79, ' ') + "12", 1, 80},
      {__LINE__, std::string(79, '0') + "5", 5, 80},
      // Above 32767 the number stays 32767: it never wraps to a number a range accepts.
      {__LINE__, "65541", 32767, 6},
      {__LINE__, "65548", 32767, 6},
      {__LINE__, "32768", 32767, 6},
      {__LINE__, "32767", 32767, 6},
      {__LINE__, "65535", 32767, 6},
      {__LINE__, std::string(40, '9'), 32767, 41},
      {__LINE__, "2000", 2000, 5},
      {__LINE__, "\t5", 0, 1},  // a tab is neither a blank nor a digit
      {__LINE__, "5\t", 5, 2},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.line);
    std::array<char, 80> numberText;
    // Filled with a character that is neither blank nor digit, so that a result leaning on what
    // the buffer held before shows up.
    numberText.fill('x');
    const NumberAnswer answer = ParseNumberAnswer(LineOf(c.typed), numberText);
    EXPECT_EQ(answer.number, c.number);
    EXPECT_EQ(answer.endPosition, c.endPosition);
  }
}

// The digits are handed over together with the one character that ended them, here the point, and
// the rest of the 80 characters must be overwritten with blanks. The 9 after the point never
// arrives, so the value is 12.0 and not 12.9.
TEST(ParseNumberAnswer, HandsTheDigitRunAndItsEndToTheConversion) {
  std::array<char, 80> numberText;
  numberText.fill('x');
  const NumberAnswer answer = ParseNumberAnswer(LineOf("  12.9"), numberText);
  EXPECT_EQ(std::string(numberText.data(), 4), "12. ");
  EXPECT_EQ(std::string(numberText.data() + 3, 77), std::string(77, ' '));
  EXPECT_EQ(answer.value, 12.0F);
}

TEST(ParseNumberAnswer, DigitRunsBeyondTheRanges) {
  struct Case {
    int line;
    std::string typed;
    float value;
    std::int16_t number;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      // Every value above 32767 gives the number 32767, up to an infinity.
      {__LINE__, "99999999999", 99999997952.0F, 32767},
      {__LINE__, "4294967296", 4294967296.0F, 32767},
      {__LINE__, std::string(39, '9'), inf, 32767},
      {__LINE__, std::string(80, '9'), inf, 32767},
      // Above 2^24 the single value keeps 24 bits: 16777217 is stored as 16777216.
      {__LINE__, "16777217", 16777216.0F, 32767},
      // Each step is rounded: 2147483 then 21474835, a tie stored as the even 21474836.
      {__LINE__, "21474835", 21474836.0F, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::array<char, 80> numberText;
    const NumberAnswer answer = ParseNumberAnswer(LineOf(c.typed), numberText);
    EXPECT_EQ(answer.value, c.value);
    EXPECT_EQ(answer.number, c.number);
  }
}

// Unlike the number of ParseNumberAnswer, which stays at 32767, this result wraps: 65541 is 65536
// + 5 and gives 5. Values outside the 32-bit range behave as if stopped at its ends: 3.0e9 becomes
// 2^31 - 1, whose low 16 bits are all ones, so -1, and -3.0e9 becomes -2^31, whose low 16 bits are
// 0.
TEST(RoundToNumber, HalvesAwayFromZeroAndLow16Bits) {
  struct Case {
    int line;
    float value;
    std::int16_t number;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {__LINE__, 0.0F, 0},
      {__LINE__, 0.49F, 0},
      {__LINE__, 0.5F, 1},
      {__LINE__, 1.5F, 2},
      {__LINE__, 2.5F, 3},
      {__LINE__, -0.5F, -1},
      {__LINE__, -2.5F, -3},
      {__LINE__, -0.49F, 0},
      {__LINE__, 12.4F, 12},
      {__LINE__, 65541.0F, 5},
      // 2^31 - 128, the largest single value below 2^31, converts exactly.
      {__LINE__, 2147483520.0F, -128},
      {__LINE__, -2147483648.0F, 0},
      {__LINE__, 32768.0F, -32768},
      {__LINE__, -32769.0F, 32767},
      {__LINE__, 3.0e9F, -1},
      {__LINE__, -3.0e9F, 0},
      {__LINE__, inf, -1},
      {__LINE__, -inf, 0},
      {__LINE__, std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(RoundToNumber(c.value), c.number);
  }
}

// A skipped character after the point still uses up a decimal place: in "1.x5" the x takes the
// tenths and the 5 counts as hundredths, giving 1.05. Before the point it changes nothing, so
// "4a2" is 42. A second minus does not turn the sign back.
TEST(TextToReal, SignsPointsAndSkippedCharacters) {
  struct Case {
    int line;
    std::string text;
    float value;
  };
  const Case cases[] = {
      {__LINE__, "-12.5", -12.5F},
      {__LINE__, "1.x5", 1.05F},
      {__LINE__, "--3", -3.0F},
      {__LINE__, "+", 0.0F},
      {__LINE__, "+7", 7.0F},
      {__LINE__, "42 ", 42.0F},
      {__LINE__, "4a2", 42.0F},
      {__LINE__, "1.2.5", 1.205F},  // a second point is skipped but
                                    // counts as a place
      {__LINE__, ".25", 0.25F},
      {__LINE__, "0.1", 0.1F},
      {__LINE__, "", 0.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(TextToReal(c.text.data(), static_cast<int>(c.text.size())), c.value);
  }
}

TEST(TextToReal, ReadsOnlyTheCountGiven) {
  EXPECT_EQ(TextToReal("1234", 2), 12.0F);
  EXPECT_EQ(TextToReal("-1", 0), 0.0F);
}

TEST(TextToReal, EachDigitStepIsStoredInSinglePrecision) {
  // 0.1 + 0.02 + 0.003, each term and each sum rounded to single precision.
  float expected = 0.0F;
  // The weight is rounded to float before it is multiplied, while product and sum stay in long
  // double until the outer cast. Moving a cast could change the last bit, and EXPECT_EQ compares
  // exactly.
  expected = static_cast<float>(1.0L * static_cast<float>(1.0L / 10.0F) + expected);
  expected = static_cast<float>(2.0L * static_cast<float>(1.0L / 100.0F) + expected);
  expected = static_cast<float>(3.0L * static_cast<float>(1.0L / 1000.0F) + expected);
  EXPECT_EQ(TextToReal(".123", 4), expected);
  // The power of ten is not rounded to single precision before its reciprocal is taken: for
  // these places the two orders give different single values.
  struct Place {
    int places;
    float weight;
  };
  // With 39 places the power itself, 10^39, is above the largest float: rounded first it would be
  // an infinity and the weight 0, while its reciprocal is still a small nonzero float.
  const Place places[] = {{13, 0x1.c25c26p-44F}, {16, 0x1.cd2b2ap-54F}, {39, 0x1.5c73p-130F}};
  for (const Place& p : places) {
    SCOPED_TRACE(p.places);
    std::string text(static_cast<std::size_t>(p.places + 1), '0');
    text.front() = '.';
    text.back() = '1';
    EXPECT_EQ(TextToReal(text.data(), static_cast<int>(text.size())), p.weight);
  }
  // Places beyond the single range weigh nothing.
  const std::string tiny = "0." + std::string(45, '0') + "9";
  // The 9 stands at place 46. Its weight 1e-46 is stored as 0 before the multiplication; 9e-46
  // rounded only at the end would give the smallest float above 0 instead.
  EXPECT_EQ(TextToReal(tiny.data(), static_cast<int>(tiny.size())), 0.0F);
}

// Positions count from 1, and 0 means that no character outside the set was found, also when the
// start lies past the end. With an empty set the start itself is the answer, and a start of 0
// searches from the first character.
TEST(FirstNotInSet, Positions) {
  struct Case {
    int line;
    std::string text;
    int start;
    std::string set;
    int result;
  };
  const Case cases[] = {
      {__LINE__, "  ab", 1, " ", 3},
      {__LINE__, "    ", 1, " ", 0},
      {__LINE__, "12a4", 1, "0123456789", 3},
      {__LINE__, "1234", 2, "0123456789", 0},
      {__LINE__, "abc", 4, " ", 0},
      {__LINE__, "abc", 2, "", 2},
      {__LINE__, "", 1, "", 0},
      {__LINE__, "a b", 0, "a", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(FirstNotInSet(c.text.data(), static_cast<int>(c.text.size()), c.start, c.set.data(),
                            static_cast<int>(c.set.size())),
              c.result);
  }
}

TEST(LastNonBlank, Positions) {
  EXPECT_EQ(LastNonBlank("ab  ", 4), 2);
  EXPECT_EQ(LastNonBlank("    ", 4), 0);
  EXPECT_EQ(LastNonBlank("abcd", 4), 4);
  EXPECT_EQ(LastNonBlank("abcd", 0), 0);
  EXPECT_EQ(LastNonBlank("\t   ", 4), 1);  // only the space is blank
}

// The arguments are the source, its length, the first position and the count, then the target, its
// length and its first position, with positions counted from 1. A count of zero or less leaves the
// target as it was.
TEST(CopyChars, CopiesCountCharactersBetweenPositions) {
  std::string target = "..........";
  CopyChars("abcdef", 6, 2, 3, target.data(), 10, 5);
  EXPECT_EQ(target, "....bcd...");
  CopyChars("abcdef", 6, 1, 0, target.data(), 10, 1);
  CopyChars("abcdef", 6, 1, -2, target.data(), 10, 1);
  EXPECT_EQ(target, "....bcd...");
}

TEST(CopyChars, NeverLeavesEitherText) {
  std::string target = "....";
  CopyChars("abcdef", 6, 4, 6, target.data(), 4, 2);
  EXPECT_EQ(target, ".def");
  target = "....";
  // Source position 0 does not exist, so its partner, target position 1, keeps its point. The
  // pairs are not shifted to close the gap: a and b still land at 2 and 3.
  CopyChars("ab", 2, 0, 3, target.data(), 4, 1);
  EXPECT_EQ(target, ".ab.");
}

}  // namespace
}  // namespace zelkova
