// Each checked numeric question shows the range that its check accepts.
#include "run/number-questions.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string_view>

namespace zelkova {
namespace {

// The range a prompt shows, "(low-high)"; {0, 0} when it shows none.
NumberRange Shown(std::string_view prompt) {
  const std::size_t open = prompt.rfind('(');
  const std::size_t dash = prompt.find('-', open);
  const std::size_t close = prompt.find(')', dash);
  if (open == std::string_view::npos || dash == std::string_view::npos ||
      close == std::string_view::npos) {
    return {0, 0};
  }
  NumberRange range{0, 0};
  std::from_chars(prompt.data() + open + 1, prompt.data() + dash, range.low);
  std::from_chars(prompt.data() + dash + 1, prompt.data() + close, range.high);
  return range;
}

TEST(NumberQuestionsTest, EachPromptShowsTheRangeItChecks) {
  struct Case {
    int line;
    const NumberQuestion& question;
    NumberRange shown;  // the range the prompt shows, where it differs from the one checked
  };
  const Case cases[] = {
      {__LINE__, kNodeCountQuestion, kNodeCountQuestion.range},
      {__LINE__, kSkipQuestion, kSkipQuestion.range},
      // The one exception: before a format line the prompt shows 1, and 0 skips nothing.
      {__LINE__, kSkipWithFormatQuestion, {1, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const NumberRange shown = Shown(c.question.prompt);
    EXPECT_EQ(shown.low, c.shown.low);
    EXPECT_EQ(shown.high, c.shown.high);
  }
  EXPECT_EQ(kSkipWithFormatQuestion.range.low, 0);
  EXPECT_EQ(kSkipWithFormatQuestion.range.high, 200);
  // The ID width shows no range: its prompt takes two rows, and neither gives one.
  EXPECT_EQ(Shown(kIdDigitsQuestion.prompt).high, 0);
  EXPECT_EQ(Shown(kIdDigitsFirst).high, 0);
}

}  // namespace
}  // namespace zelkova
