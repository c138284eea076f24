// The rule that the terminal holds the dialogue's 80 by 25 screen, checked before the run.
#pragma once

#include <string>

#include "os/os.h"
#include "terminal/terminal.h"

namespace zelkova {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

// The message for a terminal of `columns` by `rows` that is too small.
std::string ScreenTooSmallMessage(int columns, int rows);

// When standard output takes cursor sequences (`terminal` is active) and its size is known and
// smaller than 80 by 25, the message says so before anything else. With standard input at a
// terminal too the screen shows it, again after each change of size, until the terminal is
// large enough; then what was typed meanwhile is dropped and the screen is cleared. With the
// answers piped the message goes to standard error, ended by LF, and the run goes on at once.
void AwaitFittingScreen(Terminal& terminal, Os& os);

}  // namespace zelkova
