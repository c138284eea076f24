// The two screen services of the dialogue on a Linux terminal: clearing and cursor placement.
#pragma once

#include "os/os.h"

namespace zelkova {

// Sends the VT100 sequences straight to standard output when it takes them
// (OutputTakesCursorSequences: a terminal, with TERM set and not "dumb"); otherwise both
// services send nothing, so a piped run gives a clean transcript. Neither reports anything.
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
