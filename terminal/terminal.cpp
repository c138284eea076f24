// The escape sequences of the program, as VT100 sequences of a Linux terminal, and the screen
// services of the dialogue that send them.
#include "terminal/terminal.h"

#include <cstddef>
#include <string>

namespace zelkova {
namespace {

void AppendMove(std::string& out, int cells, char direction) {
  if (cells <= 0) return;
  out += "\x1b[";
  out += std::to_string(cells);
  out += direction;
}

}  // namespace

void AppendCursorForward(std::string& out, int cells) { AppendMove(out, cells, 'C'); }

void AppendCursorBack(std::string& out, int cells) { AppendMove(out, cells, 'D'); }

void AppendEraseToLineEnd(std::string& out) { out += "\x1b[K"; }

void AppendCursorPositionRequest(std::string& out) { out += "\x1b[6n"; }

void AppendBell(std::string& out) { out += '\a'; }

void AppendBracketedPaste(std::string& out, bool on) { out += on ? "\x1b[?2004h" : "\x1b[?2004l"; }

void AppendPasteMark(std::string& out, bool start) { out += start ? "\x1b[200~" : "\x1b[201~"; }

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
