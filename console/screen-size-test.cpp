// The size rule of the screen: what a terminal too small is told, and the wait for a larger one.
#include "console/screen-size.h"

#include <gtest/gtest.h>

#include <string>

#include "os/scripted-os-double.h"

namespace zelkova {
namespace {

constexpr char kClear[] = "\x1b[H\x1b[2J";

ScriptedOs TerminalOs(std::vector<OsTerminalSize> sizes) {
  ScriptedOs os;
  os.environment["TERM"] = "xterm";
  os.sizes = std::move(sizes);
  return os;
}

TEST(ScreenSize, TheMessageSaysWhatIsNeededAndWhatThereIs) {
  EXPECT_EQ(ScreenTooSmallMessage(60, 20),
            "zelkova needs a terminal of at least 80 columns and 25 rows; this one has 60 columns "
            "and 20 rows. Enlarge it, or press Ctrl-C to stop.");
}

TEST(ScreenSize, ATerminalTooSmallIsWaitedForUntilItFits) {
  ScriptedOs os = TerminalOs({{60, 20}, {79, 30}, {80, 25}});
  Terminal terminal(os);
  AwaitFittingScreen(terminal, os);
  EXPECT_EQ(os.written[1], kClear + ScreenTooSmallMessage(60, 20) + kClear +
                               ScreenTooSmallMessage(79, 30) + kClear);
  EXPECT_EQ(os.windowWaits, 2);
  // What was typed while waiting goes.
  EXPECT_EQ(os.discards, 1);
  EXPECT_EQ(os.written.count(2), 0u);
}

TEST(ScreenSize, WithPipedAnswersTheMessageGoesToStandardErrorAndTheRunGoesOn) {
  ScriptedOs os = TerminalOs({{80, 24}});
  os.terminals = {1, 2};
  Terminal terminal(os);
  AwaitFittingScreen(terminal, os);
  EXPECT_EQ(os.written[2], ScreenTooSmallMessage(80, 24) + "\n");
  EXPECT_EQ(os.written.count(1), 0u);
  EXPECT_EQ(os.windowWaits, 0);
}

TEST(ScreenSize, NothingHappensWhereTheRuleDoesNotApply) {
  struct Case {
    int line;
    std::vector<OsTerminalSize> sizes;
    std::set<int> terminals;
    const char* term;
  };
  const Case cases[] = {
      {__LINE__, {{80, 25}}, {0, 1, 2}, "xterm"}, {__LINE__, {{200, 60}}, {0, 1, 2}, "xterm"},
      {__LINE__, {}, {0, 1, 2}, "xterm"},         // the size cannot be read
      {__LINE__, {{0, 0}}, {0, 1, 2}, "xterm"},   // nor here
      {__LINE__, {{60, 20}}, {0, 1, 2}, "dumb"},  // no cursor sequences
      {__LINE__, {{60, 20}}, {0, 2}, "xterm"},    // standard output is no terminal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptedOs os = TerminalOs(c.sizes);
    os.terminals = c.terminals;
    os.environment["TERM"] = c.term;
    Terminal terminal(os);
    AwaitFittingScreen(terminal, os);
    EXPECT_TRUE(os.written.empty());
    EXPECT_EQ(os.windowWaits, 0);
  }
}

}  // namespace
}  // namespace zelkova
