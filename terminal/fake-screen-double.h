// FakeScreen: the fake terminal in key input with a small screen that follows what is written
// to standard output, for the tests of the line editor.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "os/fake-terminal-double.h"

namespace zelkova {

// Standard input and output are one terminal of `columns` by `rows` in key input, TERM is
// xterm, and the keys are the fake terminal's steps. What reaches the screen is drawn on it:
// characters (a wide one on two cells, a combining mark on the cell before), CR, LF, BS, BEL
// (counted), and the sequences ESC [ n C, ESC [ n D, ESC [ K, ESC [ 2 J, ESC [ r ; c H and
// ESC [ 6 n, which the terminal answers before the next step unless `answersCursor` is false,
// and ESC [ ? 2004 h and l, which set `pasteBrackets`; anything else is kept in `unknown`. The
// screen sits here rather than in the fake terminal because it takes the cell widths and the
// UTF-8 rule of the terminal layer. Names and folders go to `files`.
class FakeScreen final : public FakeTerminal {
 public:
  FakeScreen(OsFiles& files, int columns, int rows);

  bool answersCursor = true;

  // The screen: each cell's text (a blank when empty), the cursor, what was seen.
  std::string Row(int row) const;
  int cursorColumn = 0;
  int cursorRow = 0;
  int bells = 0;
  int scrolled = 0;
  bool pasteBrackets = false;  // bracketed paste is on
  std::string unknown;
  std::string written;  // every byte written to standard output

  OsResult Write(int handle, const char* data, std::size_t count) override;

 protected:
  void Show(std::string_view bytes) override { Draw(partial_ + std::string(bytes)); }
  void SizeChanged(OsTerminalSize size) override;

 private:
  void Draw(const std::string& bytes);
  void Put(const std::string& text, int cells);
  void LineFeed();

  int columns_;
  int rows_;
  std::vector<std::vector<std::string>> cells_;
  bool pendingWrap_ = false;
  std::string partial_;  // an escape sequence or character written in pieces
};

}  // namespace zelkova
