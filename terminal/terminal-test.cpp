// Tests of the screen services: what reaches standard output, and when nothing does.
#include "terminal/terminal.h"

#include <gtest/gtest.h>

#include <string>

#include "os/scripted-os-double.h"

namespace zelkova {
namespace {

// An Os whose standard streams are terminals, with TERM=xterm.
ScriptedOs TerminalOs() {
  ScriptedOs os;
  os.environment["TERM"] = "xterm";
  return os;
}

TEST(Terminal, ClearsAndPlacesWithVt100Sequences) {
  ScriptedOs os = TerminalOs();
  Terminal terminal(os);
  ASSERT_TRUE(terminal.active());
  terminal.ClearScreen();
  terminal.SetCursor(55, 4);
  terminal.SetCursor(0, 0);
  terminal.SetCursor(79, 24);
  EXPECT_EQ(os.written[1], "\x1b[H\x1b[2J\x1b[5;56H\x1b[1;1H\x1b[25;80H");
  EXPECT_EQ(os.written.count(2), 0U);
}

TEST(Terminal, UsesTheLowEightBitsOfColumnAndRow) {
  struct Case {
    int line;
    int column;
    int row;
    std::string sequence;
  };
  const Case cases[] = {
      {__LINE__, 256 + 5, 512 + 12, "\x1b[13;6H"},
      {__LINE__, 255, 255, "\x1b[256;256H"},
      {__LINE__, -1, -256, "\x1b[1;256H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptedOs os = TerminalOs();
    Terminal terminal(os);
    terminal.SetCursor(c.column, c.row);
    EXPECT_EQ(os.written[1], c.sequence);
  }
}

TEST(Terminal, EveryClearingSendsTheWholeSequence) {
  ScriptedOs os = TerminalOs();
  Terminal terminal(os);
  terminal.ClearScreen();
  terminal.SetCursor(1, 1);
  terminal.ClearScreen();
  EXPECT_EQ(os.written[1], "\x1b[H\x1b[2J\x1b[2;2H\x1b[H\x1b[2J");
}

TEST(Terminal, SendsNothingWithoutAUsableTerminal) {
  struct Case {
    int line;
    bool terminal;
    const char* term;  // nullptr: TERM not set
  };
  const Case cases[] = {
      {__LINE__, false, "xterm"},
      {__LINE__, true, nullptr},
      {__LINE__, true, ""},
      {__LINE__, true, "dumb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptedOs os = TerminalOs();
    if (!c.terminal) os.terminals.clear();
    os.environment.clear();
    if (c.term != nullptr) os.environment["TERM"] = c.term;
    Terminal terminal(os);
    EXPECT_FALSE(terminal.active());
    terminal.ClearScreen();
    terminal.SetCursor(5, 12);
    EXPECT_TRUE(os.written.empty());
  }
}

TEST(Terminal, ContinuesAShortWrite) {
  ScriptedOs os = TerminalOs();
  os.writeLimit = 3;
  Terminal terminal(os);
  terminal.SetCursor(55, 4);
  EXPECT_EQ(os.written[1], "\x1b[5;56H");
}

TEST(Terminal, IgnoresAFailingWrite) {
  ScriptedOs os = TerminalOs();
  os.answers = {-1};
  Terminal terminal(os);
  terminal.ClearScreen();
  terminal.SetCursor(1, 1);
  EXPECT_EQ(os.written[1], "\x1b[2;2H");
}

TEST(Terminal, AppendsTheSequencesOfTheLineEditor) {
  struct Case {
    int line;
    void (*append)(std::string&);
    std::string sequence;
  };
  const Case cases[] = {
      {__LINE__, [](std::string& out) { AppendCursorForward(out, 5); }, "\x1b[5C"},
      {__LINE__, [](std::string& out) { AppendCursorForward(out, 0); }, ""},
      {__LINE__, [](std::string& out) { AppendCursorForward(out, -3); }, ""},
      {__LINE__, [](std::string& out) { AppendCursorBack(out, 12); }, "\x1b[12D"},
      {__LINE__, [](std::string& out) { AppendCursorBack(out, 0); }, ""},
      {__LINE__, AppendEraseToLineEnd, "\x1b[K"},
      {__LINE__, AppendCursorPositionRequest, "\x1b[6n"},
      {__LINE__, AppendBell, "\a"},
      {__LINE__, [](std::string& out) { AppendBracketedPaste(out, true); }, "\x1b[?2004h"},
      {__LINE__, [](std::string& out) { AppendBracketedPaste(out, false); }, "\x1b[?2004l"},
      {__LINE__, [](std::string& out) { AppendPasteMark(out, true); }, "\x1b[200~"},
      {__LINE__, [](std::string& out) { AppendPasteMark(out, false); }, "\x1b[201~"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string out = "ab";
    c.append(out);
    EXPECT_EQ(out, "ab" + c.sequence);
  }
}

}  // namespace
}  // namespace zelkova
