// The one writer of escape sequences: clearing the screen and placing the cursor for the
// dialogue, and the cursor moves, erasing, cursor report, bell and bracketed paste of the line
// editor.
#pragma once

#include <string>

#include "os/os.h"

namespace zelkova {

// Every escape sequence that the program sends is made in this file, as a VT100 sequence of a
// Linux terminal. The line editor's are appended to the bytes of one write, so that an edited
// line is drawn by a single write.

// ESC [ n C: the cursor `cells` columns to the right; nothing when `cells` is not positive.
void AppendCursorForward(std::string& out, int cells);
// ESC [ n D: the cursor `cells` columns to the left; nothing when `cells` is not positive.
void AppendCursorBack(std::string& out, int cells);
// ESC [ K: the row erased from the cursor to its end.
void AppendEraseToLineEnd(std::string& out);
// ESC [ 6 n: asks where the cursor stands; the terminal answers ESC [ row ; column R, which
// DecodeKey gives as Key::CursorReport.
void AppendCursorPositionRequest(std::string& out);
// BEL: the terminal's bell.
void AppendBell(std::string& out);
// ESC [ ? 2004 h and ESC [ ? 2004 l: bracketed paste on and off. While it is on, the terminal
// sends a paste between ESC [ 200 ~ and ESC [ 201 ~, which DecodeKey gives as Key::PasteStart and
// Key::PasteEnd.
void AppendBracketedPaste(std::string& out, bool on);
// ESC [ 200 ~ and ESC [ 201 ~: the marks of the start and the end of a paste, as the terminal
// sends them.
void AppendPasteMark(std::string& out, bool start);

// The two screen services of the dialogue. Sends the sequences straight to standard output
// when it takes them (OutputTakesCursorSequences: a terminal, with TERM set and not "dumb");
// otherwise both services send nothing, so a piped run gives a clean transcript. Neither
// reports anything.
class Terminal {
 public:
  explicit Terminal(Os& os);

  // Clears the screen and puts the cursor at the top left, (0, 0).
  void ClearScreen();
  // Columns and rows count from 0; only their low 8 bits are used.
  void SetCursor(int column, int row);

  bool active() const { return active_; }

 private:
  Os& os_;
  bool active_;
};

}  // namespace zelkova
