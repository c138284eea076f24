// The numeric questions of the dialogue that check their answers: each prompt as the screen
// shows it and the range its check accepts, stated once.
#pragma once

#include <string_view>

namespace zelkova {

// The answers a question accepts, from `low` to `high`.
struct NumberRange {
  int low;
  int high;
};

struct NumberQuestion {
  std::string_view prompt;
  NumberRange range;
};

// The node count: 5 to the largest sender or receiver number of the 16-bit link items.
inline constexpr NumberQuestion kNodeCountQuestion{" How many nodes in the matrix? (5-32767) ",
                                                   {5, 32767}};
// The lines to skip, before a format line and before the first row. Both accept 0, as no line
// to skip, though the first prompt shows 1.
inline constexpr NumberQuestion kSkipWithFormatQuestion{
    "  How many lines before the format do you want to skip? (1-200) ", {0, 200}};
inline constexpr NumberQuestion kSkipQuestion{"  How many lines do you want to skip?  (0-200) ",
                                              {0, 200}};
// The width of the ID, asked on two rows: the second record is the prompt read at.
inline constexpr std::string_view kIdDigitsFirst =
    "  How many digits does the ID number occupy, counting";
inline constexpr NumberQuestion kIdDigitsQuestion{" spaces before the number? ", {1, 20}};

}  // namespace zelkova
