// The rule that the terminal holds the dialogue's 80 by 25 screen, checked before the run.
#pragma once

#include "os/os.h"
#include "terminal/size-rule.h"
#include "terminal/terminal.h"

namespace zelkova {

// When standard output takes cursor sequences (`terminal` is active) and its size is known and
// smaller than 80 by 25, the message says so before anything else. With standard input at a
// terminal too the screen shows it, again after each change of size, until the terminal is
// large enough; then what was typed meanwhile is dropped and the screen is cleared. With the
// answers piped the message goes to standard error, ended by LF, unless standard error is the
// screen itself; the screen shows the message alone, and the run goes on at once.
void AwaitFittingScreen(Terminal& terminal, Os& os);

}  // namespace zelkova
