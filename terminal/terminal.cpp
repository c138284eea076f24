// The escape sequences of the program, as VT100 sequences of a Linux terminal, and the screen
// that the terminal's output passes, with its repairs.
#include "terminal/terminal.h"

#include <cstddef>
#include <string>

#include "terminal/size-rule.h"

namespace zelkova {
namespace {

void AppendMove(std::string& out, int cells, char direction) {
  if (cells <= 0) return;
  out += "\x1b[";
  out += std::to_string(cells);
  out += direction;
}

bool Known(const OsTerminalSize& size) { return size.columns > 0 && size.rows > 0; }

// Is standard error the very terminal that standard output is?
bool ErrorIsOutputTerminal(Os& os) {
  if (!os.IsTerminal(kStandardError)) return false;
  const OsFileInfo output = os.InspectHandle(kStandardOutput);
  const OsFileInfo error = os.InspectHandle(kStandardError);
  return output.exists && error.exists && output.device == error.device &&
         output.inode == error.inode;
}

}  // namespace

void AppendCursorForward(std::string& out, int cells) { AppendMove(out, cells, 'C'); }

void AppendCursorBack(std::string& out, int cells) { AppendMove(out, cells, 'D'); }

void AppendEraseToLineEnd(std::string& out) { out += "\x1b[K"; }

void AppendClearScreen(std::string& out) { out += "\x1b[H\x1b[2J"; }

void AppendCursorPlace(std::string& out, int column, int row) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(column + 1);
  out += 'H';
}

void AppendBell(std::string& out) { out += '\a'; }

void AppendBracketedPaste(std::string& out, bool on) { out += on ? "\x1b[?2004h" : "\x1b[?2004l"; }

void AppendPasteMark(std::string& out, bool start) { out += start ? "\x1b[200~" : "\x1b[201~"; }

Terminal::Terminal(Os& os) : os_(os), active_(OutputTakesCursorSequences(os)) {
  if (!active_) return;
  errorOnScreen_ = ErrorIsOutputTerminal(os_);
  const OsTerminalSize size = os_.TerminalSize(kStandardOutput);
  // A terminal too small, or of a size not known, is taken as the dialogue's screen.
  const bool fits = Known(size) && FitsScreen(size.columns, size.rows);
  withheld_ = Known(size) && !fits;
  model_ = fits ? std::make_unique<ScreenModel>(size.columns, size.rows)
                : std::make_unique<ScreenModel>(kScreenColumns, kScreenRows);
  os_.WatchTerminalEvents();
}

OsResult Terminal::WriteToScreen(int handle, const char* data, std::size_t count) {
  model_->Take(std::string_view(data, count));
  if (!Drawn()) return {static_cast<std::int64_t>(count)};
  messageShown_ = false;
  return WriteAll(os_, handle, data, count);
}

void Terminal::WriteNote(std::string_view text) {
  if (errorOnScreen_ && Passes(kStandardError)) {
    notes_ += text;
    return;
  }
  WriteAll(os_, kStandardError, text.data(), text.size());
}

void Terminal::ClearScreen() {
  if (!active_) return;
  SeeToEvents();
  std::string clear;
  AppendClearScreen(clear);
  Send(clear);
}

void Terminal::SetCursor(int column, int row) {
  if (!active_) return;
  SeeToEvents();
  std::string sequence;
  AppendCursorPlace(sequence, column & 0xFF, row & 0xFF);
  Send(sequence);
}

void Terminal::EraseToRowEnd() {
  if (!active_) return;
  std::string sequence;
  AppendEraseToLineEnd(sequence);
  Send(sequence);
}

int Terminal::columns() const { return model_ ? model_->columns() : kScreenColumns; }

int Terminal::cursorColumn() const { return model_ ? model_->cursorColumn() : 0; }

void Terminal::TakeSize() {
  if (!active_) return;
  const OsTerminalSize size = os_.TerminalSize(kStandardOutput);
  if (!Known(size)) return;
  withheld_ = !FitsScreen(size.columns, size.rows);
  // While withheld the model keeps the last size that fitted, which the dialogue goes on using.
  if (!withheld_ && (size.columns != model_->columns() || size.rows != model_->rows())) {
    model_->Resize(size.columns, size.rows);
  }
}

void Terminal::TakeEvents(const OsTerminalEvents& events) {
  if (events.resumed) foreground_ = os_.InForeground(kStandardOutput);
  if (events.resized) TakeSize();
  if (events.resumed || events.resized) redrawOwed_ = true;
}

bool Terminal::SeeToEvents() {
  if (!active_ || finished_) return false;
  TakeEvents(os_.TakeTerminalEvents());
  return redrawOwed_ && Redraw();
}

bool Terminal::Repaint() {
  if (!active_ || finished_) return false;
  TakeEvents(os_.TakeTerminalEvents());
  return Redraw();
}

bool Terminal::Redraw() {
  // The terminal waits for the rest of what was cut: the drawing comes at the next look.
  if (!model_->settled()) {
    redrawOwed_ = true;
    return false;
  }
  redrawOwed_ = false;
  if (!foreground_) return false;
  if (withheld_) {
    ShowSizeMessage();
    return false;
  }
  std::string out;
  model_->AppendRepaint(out);
  messageShown_ = false;
  WriteAll(os_, kStandardOutput, out.data(), out.size());
  return true;
}

bool Terminal::Suspend() {
  if (!active_ || finished_) {
    os_.Suspend();
    return false;
  }
  // The model keeps the cursor where it stands: the screen comes back as it was.
  std::string out;
  AppendPlacement(out);
  WriteAll(os_, kStandardOutput, out.data(), out.size());
  os_.Suspend();
  // Continued, or not stopped at all (an orphaned process group, which may not stop): the
  // screen is drawn again either way, as the cursor left it.
  TakeEvents(os_.TakeTerminalEvents());
  TakeEvents({.resumed = true, .resized = false});
  return Redraw();
}

void Terminal::ShowSizeMessage() {
  if (!active_ || !withheld_ || !foreground_) return;
  const OsTerminalSize size = os_.TerminalSize(kStandardOutput);
  if (!Known(size)) return;
  std::string out;
  AppendClearScreen(out);
  out += BreakAtBlanks(ScreenTooSmallMessage(size.columns, size.rows), size.columns);
  WriteAll(os_, kStandardOutput, out.data(), out.size());
  messageShown_ = true;
}

void Terminal::AppendPlacement(std::string& out) {
  if (!foreground_) return;
  if (withheld_) {
    // Below the size message, the screen's only text.
    if (messageShown_) out += "\r\n";
    messageShown_ = false;
    return;
  }
  const int row = model_->LowestWritten() + 1;
  if (row >= model_->rows()) {
    // Text stands on the bottom row: a line feed there scrolls the screen by one.
    AppendCursorPlace(out, 0, model_->rows() - 1);
    out += "\r\n";
  } else if (model_->cursorRow() != row || model_->cursorColumn() != 0 || model_->wrapPending()) {
    AppendCursorPlace(out, 0, row);
  }
}

void Terminal::PlaceBelowWritten() {
  if (!active_ || finished_) return;
  std::string out;
  AppendPlacement(out);
  // Through the model, which follows the cursor there.
  if (!out.empty()) Send(out);
}

void Terminal::Finish() {
  if (!active_ || finished_) return;
  PlaceBelowWritten();
  finished_ = true;
  if (!notes_.empty()) WriteAll(os_, kStandardError, notes_.data(), notes_.size());
  notes_.clear();
}

}  // namespace zelkova
