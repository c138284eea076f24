// The size rule of the screen: what a terminal too small is told, and the wait for a larger one.
#include "console/screen-size.h"

#include <gtest/gtest.h>

#include <string>

#include "os/scripted-os-double.h"
#include "terminal/size-rule.h"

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

TEST(ScreenSize, TheMessageBreaksItsLinesAtBlanksForTheWidth) {
  struct Case {
    int line;
    std::string text;
    int width;
    std::string lines;
  };
  const Case cases[] = {
      {__LINE__, "one two three", 20, "one two three"},
      {__LINE__, "one two three", 7, "one two\r\nthree"},
      {__LINE__, "one two three", 8, "one two\r\nthree"},
      {__LINE__, "one two three", 6, "one\r\ntwo\r\nthree"},
      {__LINE__, "abcdefghij kl", 4, "abcd\r\nefgh\r\nij\r\nkl"},  // a word too long is cut
      {__LINE__, "", 10, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(BreakAtBlanks(c.text, c.width), c.lines);
  }
  EXPECT_EQ(BreakAtBlanks(ScreenTooSmallMessage(60, 20), 60),
            "zelkova needs a terminal of at least 80 columns and 25 rows;\r\nthis one has 60 "
            "columns and 20 rows. Enlarge it, or press\r\nCtrl-C to stop.");
}

TEST(ScreenSize, ATerminalTooSmallIsWaitedForUntilItFits) {
  ScriptedOs os = TerminalOs({{60, 20}, {79, 30}, {80, 25}});
  Terminal terminal(os);
  AwaitFittingScreen(terminal, os);
  EXPECT_EQ(os.written[1], kClear + BreakAtBlanks(ScreenTooSmallMessage(60, 20), 60) + kClear +
                               BreakAtBlanks(ScreenTooSmallMessage(79, 30), 79) + kClear);
  EXPECT_EQ(os.windowWaits, 2);
  // What was typed while waiting goes.
  EXPECT_EQ(os.discards, 1);
  EXPECT_EQ(os.written.count(2), 0u);
}

// The screen shows the message alone, and standard error gets it too unless it is the screen.
TEST(ScreenSize, WithPipedAnswersTheMessageGoesToStandardErrorAndTheRunGoesOn) {
  for (const bool errorOnScreen : {false, true}) {
    SCOPED_TRACE(errorOnScreen);
    ScriptedOs os = TerminalOs({{80, 24}});
    os.terminals = {1, 2};
    os.errorOnOutputTerminal = errorOnScreen;
    Terminal terminal(os);
    AwaitFittingScreen(terminal, os);
    EXPECT_EQ(os.written[1], kClear + BreakAtBlanks(ScreenTooSmallMessage(80, 24), 80));
    EXPECT_EQ(os.written[2], errorOnScreen ? "" : ScreenTooSmallMessage(80, 24) + "\n");
    EXPECT_EQ(os.windowWaits, 0);
    // The run goes on without drawing.
    terminal.SetCursor(5, 9);
    terminal.Write(kStandardOutput, "question", 8);
    EXPECT_EQ(os.written[1], kClear + BreakAtBlanks(ScreenTooSmallMessage(80, 24), 80));
  }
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
