// Clearing the screen and placing the cursor with VT100 sequences on a Linux terminal.
#include "terminal/terminal.h"

#include <cstddef>
#include <string>

namespace zelkova {

Terminal::Terminal(Os& os) : os_(os), active_(OutputTakesCursorSequences(os)) {}

void Terminal::ClearScreen() {
  if (!active_) return;
  // The cursor home first, then the whole screen erased.
  static constexpr char kClear[] = "\x1b[H\x1b[2J";
  // Neither service reports a failed write.
  WriteAll(os_, kStandardOutput, kClear, sizeof kClear - 1);
}

void Terminal::SetCursor(int column, int row) {
  if (!active_) return;
  std::string sequence = "\x1b[";
  sequence += std::to_string((row & 0xFF) + 1);
  sequence += ';';
  sequence += std::to_string((column & 0xFF) + 1);
  sequence += 'H';
  WriteAll(os_, kStandardOutput, sequence.data(), sequence.size());
}

}  // namespace zelkova
