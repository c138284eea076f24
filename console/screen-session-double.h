// A user at an 80 by 25 terminal, for tests of the dialogue's screens.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "os/test-child.h"

struct VTerm;
struct VTermScreen;

namespace zelkova {

// What the emulator saw besides the cells.
struct TerminalEvents {
  int scrolledLines = 0;    // lines scrolled off the top of the screen
  int propertyChanges = 0;  // terminal properties set: title, cursor, modes
  std::string responses;    // answers to queries of the terminal
  std::string unsent;       // answers not yet sent back to the child
};

struct SessionOptions {
  std::string directory;               // the child's working directory; empty: the current one
  std::string term = "xterm";          // TERM for the child; empty: TERM is not set
  bool asNobody = false;               // when run as root, the child runs as nobody:nogroup
  std::vector<std::string> arguments;  // command-line arguments after the program name
};

// Runs `body` as a whole run (Units::Run) in a child process whose standard input, output and
// error are a pseudo-terminal of 80 by 25 with TERM=xterm, answering as a terminal does; standard
// error goes to a pipe of its own instead, so that the report of a stop can be read apart from the
// screen. What the child sends to the terminal is fed to a terminal emulator whose cells the test
// reads; Type sends keys as a user types them.
class ScreenSession {
 public:
  using Body = std::function<void(Console&)>;

  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  explicit ScreenSession(const Body& body, const SessionOptions& options = {});
  ~ScreenSession();
  ScreenSession(const ScreenSession&) = delete;
  ScreenSession& operator=(const ScreenSession&) = delete;

  // Feeds the child's output to the emulator until `ready` holds; false when it does not hold
  // within a generous limit or the child has ended without it.
  bool WaitUntil(const std::function<bool()>& ready);
  // Waits until `text` stands on `row` from `column`.
  bool WaitForText(int column, int row, std::string_view text);
  // Sends keys to the terminal as a user types them at a question; "\r" is Enter, "\x04"
  // Ctrl-D. Where the session's terminal edits lines (TERM set and not "dumb"), the keys are sent
  // once the line editor has taken the terminal's modes of key input, as a user sees the
  // question's field before typing: keys that come earlier are echoed by the terminal's own line
  // discipline wherever the cursor happens to be.
  void Type(std::string_view keys);
  // Sends keys at once, typed ahead of whatever the program is doing.
  void TypeAhead(std::string_view keys);
  // Feeds all output until the child has ended; returns its exit status, or -1 when it did not
  // end in time (it is then killed) or ended by a signal.
  int Finish();

  // The cells from `column` on `row` as UTF-8, an empty cell as a blank.
  std::string Text(int column, int row, int count) const;
  std::string Row(int row) const { return Text(0, row, kColumns); }
  // The first code point of a cell, 0x20 for an empty one.
  char32_t Cell(int column, int row) const;
  // True when a cell is drawn with the terminal's default colours and no attributes.
  bool PlainCell(int column, int row) const;
  int CursorColumn() const;
  int CursorRow() const;
  const TerminalEvents& events() const { return events_; }
  // What the child wrote to standard error.
  const std::string& errorOutput() const { return errorOutput_; }

 private:
  // Reads what is there within `timeoutMs`; false when the terminal side has closed.
  bool Pump(int timeoutMs);

  // True while the terminal is in key input (no canonical lines, no echo).
  bool InKeyInput() const;

  pid_t child_ = -1;
  bool edits_ = false;
  int master_ = -1;
  int errorPipe_ = -1;
  bool closed_ = false;
  int exitStatus_ = -1;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  TerminalEvents events_;
  std::string errorOutput_;
};

}  // namespace zelkova
