// The one writer of escape sequences, and the screen that everything written to the terminal
// passes: clearing and placing for the dialogue, the cursor moves, erasing, bell and bracketed
// paste of the line editor, and the repairs of the screen after a stop, a resize or Ctrl-L.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "os/os.h"
#include "terminal/screen-model.h"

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
// ESC [ H ESC [ 2 J: the cursor home, then the whole screen erased.
void AppendClearScreen(std::string& out);
// ESC [ r ; c H: the cursor at `column` and `row`, counted from 0.
void AppendCursorPlace(std::string& out, int column, int row);
// BEL: the terminal's bell.
void AppendBell(std::string& out);
// ESC [ ? 2004 h and ESC [ ? 2004 l: bracketed paste on and off. While it is on, the terminal
// sends a paste between ESC [ 200 ~ and ESC [ 201 ~, which DecodeKey gives as Key::PasteStart and
// Key::PasteEnd.
void AppendBracketedPaste(std::string& out, bool on);
// ESC [ 200 ~ and ESC [ 201 ~: the marks of the start and the end of a paste, as the terminal
// sends them.
void AppendPasteMark(std::string& out, bool start);

// The terminal of a run, of which there is one. Where standard output takes cursor sequences
// (OutputTakesCursorSequences: a terminal, with TERM set and not "dumb") it is active: it keeps
// a ScreenModel of the terminal's real size, which takes everything written to standard output,
// and to standard error when that is the same terminal, so that the whole screen can be drawn
// again from it:
// - after the process is continued (SIGCONT), after every change of size to at least 80 by 25
//   and on Ctrl-L, seen to at a key wait, between rows and before a prompt (SeeToEvents and the
//   screen services below, which call it);
// - while the terminal is smaller than 80 by 25 only the size message is drawn (withheld): the
//   model goes on taking what is written, at its last size, and nothing else is drawn;
// - while the process is not in the terminal's foreground (after the shell's `bg`) nothing is
//   drawn at all.
// Where it is not active it is no screen: writes go to their handle unchanged, the screen
// services send nothing, and a piped run gives a clean transcript.
class Terminal {
 public:
  explicit Terminal(Os& os);

  bool active() const { return active_; }

  // Writes `data` to `handle` as WriteAll does; what goes to the screen passes the model first,
  // and is not drawn while the screen is withheld or in the background (counting as written).
  OsResult Write(int handle, const char* data, std::size_t count) {
    if (!Passes(handle)) return WriteAll(os_, handle, data, count);
    return WriteToScreen(handle, data, count);
  }
  // A note to the user on standard error: where standard error is this screen, it is held and
  // written below the screen at Finish, so that no note lands among the dialogue's texts. A note
  // that cannot be written is dropped.
  void WriteNote(std::string_view text);

  // The screen services of the dialogue; neither reports a failed write. Both see first to
  // what happened to the terminal (SeeToEvents).
  // Clears the screen and puts the cursor at the top left, (0, 0).
  void ClearScreen();
  // Columns and rows count from 0; only their low 8 bits are used.
  void SetCursor(int column, int row);
  // The row erased from the cursor to its end.
  void EraseToRowEnd();

  // Draws the screen again when the process was continued or the terminal changed its size
  // since the last look: the whole model, or the size message while the terminal is too small.
  // True when the model was drawn, so that the line editor draws its field again over it.
  bool SeeToEvents();
  // Ctrl-L: draws the screen again now; true as for SeeToEvents.
  bool Repaint();
  // Ctrl-Z at the line editor: the cursor placed as at the end of the run, the process stopped
  // (Os::Suspend), and once it is continued the screen drawn again; true as for SeeToEvents.
  bool Suspend();
  // Leaves the cursor at the start of the row below the lowest row written.
  void PlaceBelowWritten();
  // The end of the screen's work, at the end of the run and before a stop's report: the cursor
  // placed below what was written, then the held notes; from here on writes pass unchanged.
  void Finish();

  // The screen's width and the cursor's column, for the line editor: the model's, or 80 and 0
  // where the terminal is not active.
  int columns() const;
  int cursorColumn() const;
  // The terminal is too small for the dialogue's screen: only the size message is drawn.
  bool withheld() const { return withheld_; }
  // Takes the terminal's size as it is now: the model takes a size that fits, and a size too
  // small withholds the screen.
  void TakeSize();
  // The size message of a terminal too small, drawn alone on the screen, in lines broken at
  // blanks for its width; nothing where the screen is not withheld.
  void ShowSizeMessage();
  // Standard error is this screen.
  bool errorOnScreen() const { return errorOnScreen_; }

 private:
  // The handles whose bytes the model takes.
  bool Passes(int handle) const {
    return active_ && !finished_ &&
           (handle == kStandardOutput || (handle == kStandardError && errorOnScreen_));
  }
  bool Drawn() const { return !withheld_ && foreground_; }
  OsResult WriteToScreen(int handle, const char* data, std::size_t count);
  void TakeEvents(const OsTerminalEvents& events);
  bool Redraw();
  // The bytes of PlaceBelowWritten.
  void AppendPlacement(std::string& out);
  void Send(std::string_view bytes) { Write(kStandardOutput, bytes.data(), bytes.size()); }

  Os& os_;
  bool active_;
  bool errorOnScreen_ = false;
  bool withheld_ = false;
  bool foreground_ = true;
  bool finished_ = false;
  bool redrawOwed_ = false;    // an event seen while a sequence was cut: drawn at the next look
  bool messageShown_ = false;  // the size message stands on the screen, the cursor after it
  std::unique_ptr<ScreenModel> model_;  // only when active
  std::string notes_;                   // held for Finish
};

}  // namespace zelkova
