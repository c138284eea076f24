// The size rule of the dialogue's screen: the wait for a terminal large enough.
#include "console/screen-size.h"

#include <string>

namespace zelkova {

void AwaitFittingScreen(Terminal& terminal, Os& os) {
  if (!terminal.withheld()) return;
  if (!os.IsTerminal(kStandardInput)) {
    // The message has nowhere to report a failed write.
    if (!terminal.errorOnScreen()) {
      const OsTerminalSize size = os.TerminalSize(kStandardOutput);
      const std::string message = ScreenTooSmallMessage(size.columns, size.rows) + "\n";
      WriteAll(os, kStandardError, message.data(), message.size());
    }
    terminal.ShowSizeMessage();
    return;
  }
  for (;;) {
    // The count is taken before the size, so that a change in between ends the wait at once.
    const std::uint32_t seen = os.WindowChanges();
    terminal.TakeSize();
    if (!terminal.withheld()) break;
    terminal.ShowSizeMessage();
    os.WaitForWindowChange(seen);
  }
  os.DiscardTypedInput(kStandardInput);
  terminal.ClearScreen();
}

}  // namespace zelkova
