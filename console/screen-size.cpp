// The size rule of the dialogue's screen: a message, and a wait for a terminal large enough.
#include "console/screen-size.h"

namespace zelkova {
namespace {

bool Known(const OsTerminalSize& size) { return size.columns > 0 && size.rows > 0; }

bool Fits(const OsTerminalSize& size) {
  return size.columns >= kScreenColumns && size.rows >= kScreenRows;
}

}  // namespace

std::string ScreenTooSmallMessage(int columns, int rows) {
  return "zelkova needs a terminal of at least " + std::to_string(kScreenColumns) +
         " columns and " + std::to_string(kScreenRows) + " rows; this one has " +
         std::to_string(columns) + " columns and " + std::to_string(rows) +
         " rows. Enlarge it, or press Ctrl-C to stop.";
}

void AwaitFittingScreen(Terminal& terminal, Os& os) {
  if (!terminal.active()) return;
  OsTerminalSize size = os.TerminalSize(kStandardOutput);
  if (!Known(size) || Fits(size)) return;
  // Neither the message nor the clearing has anywhere to report a failed write.
  if (!os.IsTerminal(kStandardInput)) {
    const std::string message = ScreenTooSmallMessage(size.columns, size.rows) + "\n";
    WriteAll(os, kStandardError, message.data(), message.size());
    return;
  }
  for (;;) {
    // The count is taken before the size, so that a change in between ends the wait at once.
    const std::uint32_t seen = os.WindowChanges();
    size = os.TerminalSize(kStandardOutput);
    if (!Known(size) || Fits(size)) break;
    terminal.ClearScreen();
    const std::string message = ScreenTooSmallMessage(size.columns, size.rows);
    WriteAll(os, kStandardOutput, message.data(), message.size());
    os.WaitForWindowChange(seen);
  }
  os.DiscardTypedInput(kStandardInput);
  terminal.ClearScreen();
}

}  // namespace zelkova
