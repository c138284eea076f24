// Tests of the quoting of texts shown back to the user.
#include "units/quoted-text.h"

#include <gtest/gtest.h>

#include <string>

namespace zelkova {
namespace {

// Each row's text goes through QuoteText and must match exactly, enclosing quotes included.
TEST(QuoteText, EscapesQuotesBackslashesAndEveryByteOutsidePrintableAscii) {
  struct Case {
    int line;
    std::string text;
    std::string quoted;
  };
  // The control bytes are given with their length, 5, since a bare literal would end at its NUL.
  // Space and '~' are the two ends of the unescaped range, 0x20 and 0x7E.
  const Case cases[] = {
      {__LINE__, "", "\"\""},
      {__LINE__, "2419", "\"2419\""},
      {__LINE__, "How many nodes in the matrix? (5-2000)",
       "\"How many nodes in the matrix? (5-2000)\""},
      {__LINE__, "say \"n\"", "\"say \\\"n\\\"\""},
      {__LINE__, "a\\b", "\"a\\\\b\""},
      {__LINE__, std::string("\t\r\x1b\x7f\0", 5), "\"\\x09\\x0D\\x1B\\x7F\\x00\""},
      {__LINE__, " ~", "\" ~\""},
      {__LINE__, "\xc3\xa9t\xc3\xa9", "\"\\xC3\\xA9t\\xC3\\xA9\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(QuoteText(c.text), c.quoted);
  }
}

}  // namespace
}  // namespace zelkova
