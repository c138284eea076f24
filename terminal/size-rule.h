// The size that the dialogue's screen needs, and the message for a terminal smaller than that.
#pragma once

#include <string>
#include <string_view>

namespace zelkova {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

// True for a size of at least kScreenColumns by kScreenRows.
inline bool FitsScreen(int columns, int rows) {
  return columns >= kScreenColumns && rows >= kScreenRows;
}

// The message for a terminal of `columns` by `rows` that is too small.
std::string ScreenTooSmallMessage(int columns, int rows);

// `text` in lines of at most `width` cells (a word longer than that is cut), broken at the
// blanks, each blank that ends a line dropped, the lines joined by CR LF.
std::string BreakAtBlanks(std::string_view text, int width);

}  // namespace zelkova
