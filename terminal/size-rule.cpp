// The size rule's message, and its lines for the width of the terminal.
#include "terminal/size-rule.h"

#include <algorithm>

namespace zelkova {

std::string ScreenTooSmallMessage(int columns, int rows) {
  std::string message = "zelkova needs a terminal of at least ";
  message += std::to_string(kScreenColumns);
  message += " columns and ";
  message += std::to_string(kScreenRows);
  message += " rows; this one has ";
  message += std::to_string(columns);
  message += " columns and ";
  message += std::to_string(rows);
  message += " rows. Enlarge it, or press Ctrl-C to stop.";
  return message;
}

std::string BreakAtBlanks(std::string_view text, int width) {
  const std::size_t most = static_cast<std::size_t>(std::max(width, 1));
  std::string lines;
  while (!text.empty()) {
    std::size_t end = text.size();
    std::size_t next = end;
    if (text.size() > most) {
      // The last blank that leaves the line within the width; a word too long is cut.
      const std::size_t blank = text.rfind(' ', most);
      end = blank == std::string_view::npos || blank == 0 ? most : blank;
      next = end < text.size() && text[end] == ' ' ? end + 1 : end;
    }
    if (!lines.empty()) lines += "\r\n";
    lines.append(text.substr(0, end));
    text.remove_prefix(next);
  }
  return lines;
}

}  // namespace zelkova
