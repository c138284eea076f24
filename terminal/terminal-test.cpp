// Tests of the screen services: what reaches standard output, and when nothing does.
#include "terminal/terminal.h"

#include <gtest/gtest.h>

#include <string>

#include "os/scripted-os-double.h"
#include "terminal/size-rule.h"

namespace zelkova {
namespace {

// An Os whose standard streams are terminals, with TERM=xterm.
ScriptedOs TerminalOs() {
  ScriptedOs os;
  os.environment["TERM"] = "xterm";
  return os;
}

// SetCursor takes the column first and counts from 0; the sequence has the row first and counts
// from 1, so (55, 4) becomes 5;56.
TEST(Terminal, ClearsAndPlacesWithVt100Sequences) {
  ScriptedOs os = TerminalOs();
  Terminal terminal(os);
  ASSERT_TRUE(terminal.active());
  terminal.ClearScreen();
  terminal.SetCursor(55, 4);
  terminal.SetCursor(0, 0);
  terminal.SetCursor(79, 24);
  EXPECT_EQ(os.written[1], "\x1b[H\x1b[2J\x1b[5;56H\x1b[1;1H\x1b[25;80H");
  // Asked with count, since reading written[2] would itself make an entry for standard error.
  EXPECT_EQ(os.written.count(2), 0U);
}

TEST(Terminal, UsesTheLowEightBitsOfColumnAndRow) {
  struct Case {
    int line;
    int column;
    int row;
    std::string sequence;
  };
  // The low eight bits are taken first and 1 is added after: 261 gives 5, then 6, and 524 gives
  // 12, then 13. So 255 becomes 256 and does not wrap to 0; -1 has the low bits 255, and -256 has
  // 0.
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

// The second clearing is sent in full, although the terminal has already been cleared once.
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
    // Without this the streams are terminals, so the other cases turn on TERM alone.
    if (!c.terminal) os.terminals.clear();
    // Takes away the TERM that TerminalOs set, so that a case with nullptr really runs without it.
    os.environment.clear();
    if (c.term != nullptr) os.environment["TERM"] = c.term;
    Terminal terminal(os);
    EXPECT_FALSE(terminal.active());
    terminal.ClearScreen();
    terminal.SetCursor(5, 12);
    // This holds for every stream, as an entry would appear at the first write to any of them.
    EXPECT_TRUE(os.written.empty());
  }
}

TEST(Terminal, ContinuesAShortWrite) {
  ScriptedOs os = TerminalOs();
  // The sequence has 7 bytes, so at 3 bytes a write it needs three writes: 3, 3 and 1. The bytes
  // must arrive in order with none repeated.
  os.writeLimit = 3;
  Terminal terminal(os);
  terminal.SetCursor(55, 4);
  EXPECT_EQ(os.written[1], "\x1b[5;56H");
}

TEST(Terminal, IgnoresAFailingWrite) {
  ScriptedOs os = TerminalOs();
  // The one failure is used up by the clearing, which is lost; the cursor placing after it still
  // goes out.
  os.answers = {-1};
  Terminal terminal(os);
  terminal.ClearScreen();
  terminal.SetCursor(1, 1);
  EXPECT_EQ(os.written[1], "\x1b[2;2H");
}

// What the user does meanwhile at the terminal, as a key wait sees it.
void Meanwhile(ScriptedOs& os, KeyboardStep step) {
  os.steps.push_back(std::move(step));
  char keys[8];
  // The keys read are dropped. The call is made so that the scripted system plays the step just
  // queued, whose events the Terminal then finds.
  os.ReadKeys(kStandardInput, keys, sizeof keys, 0);
}

TEST(Terminal, TheEndPlacesTheCursorBelowTheLowestRowWritten) {
  struct Case {
    int line;
    std::string bytes;
    std::string placing;
  };
  // The rows in the sequences count from 1: text on row 22 puts the cursor on row 23. What counts
  // is the lowest row with text, not the row of the cursor, as the note on row 24 shows. Below row
  // 25 there is no row, so the cursor goes to row 25 and a CR LF makes room.
  const Case cases[] = {
      {__LINE__, "\x1b[22;3Hrow", "\x1b[23;1H"},
      {__LINE__, "\x1b[22;3Hrow\r\n", ""},  // already there
      {__LINE__, "\x1b[24;6Hnote\x1b[22;3Hrow", "\x1b[25;1H"},
      {__LINE__, "\x1b[25;1Hbottom\x1b[1;1H", "\x1b[25;1H\r\n"},  // the screen scrolls by one
      {__LINE__, "\x1b[20;1Hrow\x1b[24;1H   ", "\x1b[21;1H"},     // blanks are nothing written
      {__LINE__, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptedOs os = TerminalOs();
    os.sizes = {{80, 25}};
    Terminal terminal(os);
    terminal.Write(kStandardOutput, c.bytes.data(), c.bytes.size());
    terminal.Finish();
    EXPECT_EQ(os.written[1], c.bytes + c.placing);
    // From here on bytes pass unchanged.
    terminal.SetCursor(0, 0);
    terminal.Write(kStandardOutput, "x", 1);
    // The end's placing appears once, and the later bytes follow it with nothing added.
    EXPECT_EQ(os.written[1], c.bytes + c.placing + "\x1b[1;1Hx");
  }
}

TEST(Terminal, NotesOnTheSameTerminalWaitForTheEndAndComeBelowTheScreen) {
  for (const bool errorOnScreen : {false, true}) {
    SCOPED_TRACE(errorOnScreen);
    ScriptedOs os = TerminalOs();
    os.sizes = {{80, 25}};
    // The two rounds differ in where standard error leads: to the screen's own terminal, where a
    // note would spoil the drawing, or elsewhere, where it can go out at once.
    os.errorOnOutputTerminal = errorOnScreen;
    Terminal terminal(os);
    EXPECT_EQ(terminal.errorOnScreen(), errorOnScreen);
    terminal.SetCursor(5, 9);
    terminal.Write(kStandardOutput, "question", 8);
    terminal.WriteNote("first note\n");
    terminal.WriteNote("second note\n");
    EXPECT_EQ(os.written[2], errorOnScreen ? "" : "first note\nsecond note\n");
    terminal.Finish();
    // The question stands on row 10, so the cursor goes to the start of row 11, where the notes
    // can follow.
    EXPECT_EQ(os.written[1], "\x1b[10;6Hquestion\x1b[11;1H");
    // Both rounds end with the same notes, each written once: Finish sends those held back and
    // does not repeat those already sent.
    EXPECT_EQ(os.written[2], "first note\nsecond note\n");
  }
}

TEST(Terminal, AContinueOrAResizeDrawsTheWholeScreenAgain) {
  ScriptedOs os = TerminalOs();
  os.sizes = {{80, 25}};
  Terminal terminal(os);
  EXPECT_TRUE(os.watching);
  terminal.SetCursor(5, 9);
  terminal.Write(kStandardOutput, "question", 8);
  const std::string before = os.written[1];
  // Row 10 is drawn from its first column, so the 5 columns before the text come as blanks. The
  // cursor stood after 5 + 8 = 13 cells, which is column 14 counted from 1.
  const std::string repaint = "\x1b[H\x1b[2J\x1b[10;1H     question\x1b[10;14H";
  struct Case {
    int line;
    KeyboardStep step;
    bool foreground;
    std::string drawn;
  };
  // The cases run in order on one Terminal, each starting from the state the last one left. The
  // return to 80 columns after the message for 60 shows that the question was kept while it was
  // not drawn.
  const Case cases[] = {
      {__LINE__, {{}, 0, true, {}}, true, repaint},
      {__LINE__, {{}, 100, false, {}}, true, repaint},
      {__LINE__, {{}, 0, true, {}}, false, ""},      // continued in the background
      {__LINE__, {{}, 100, false, {}}, true, ""},    // nothing drawn there
      {__LINE__, {{}, 0, true, {}}, true, repaint},  // and continued in the foreground
      {__LINE__,
       {{}, 60, false, {}},
       true,  // too small: the message alone
       "\x1b[H\x1b[2J" + BreakAtBlanks(ScreenTooSmallMessage(60, 25), 60)},
      {__LINE__, {{}, 80, false, {}}, true, repaint},
      {__LINE__, {"x", 0, false, {}}, true, ""},  // a key is no event
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Set before the event is played, because whether the screen may be drawn depends on it.
    os.foreground = c.foreground;
    // Leaves just the bytes of this case to compare.
    os.written[1].clear();
    Meanwhile(os, c.step);
    // True means that the screen itself was drawn again; the message for a small terminal, an
    // event in the background and a plain key all give false.
    EXPECT_EQ(terminal.SeeToEvents(), c.drawn == repaint);
    EXPECT_EQ(os.written[1], c.drawn);
    // Seen once.
    EXPECT_FALSE(terminal.SeeToEvents());
  }
  // Ctrl-L draws it again at once.
  os.written[1].clear();
  // No event is waiting here, so the drawing comes from the call alone.
  EXPECT_TRUE(terminal.Repaint());
  EXPECT_EQ(os.written[1], repaint);
}

TEST(Terminal, AppendsTheSequencesOfTheLineEditor) {
  struct Case {
    int line;
    // A plain function pointer: the functions with one argument fit as they are, and those with a
    // second are wrapped in lambdas that capture nothing.
    void (*append)(std::string&);
    std::string sequence;
  };
  // A count of 0 or less must add nothing, since a terminal reads a 0 in these moves as 1 and
  // would move the cursor by a cell.
  const Case cases[] = {
      {__LINE__, [](std::string& out) { AppendCursorForward(out, 5); }, "\x1b[5C"},
      {__LINE__, [](std::string& out) { AppendCursorForward(out, 0); }, ""},
      {__LINE__, [](std::string& out) { AppendCursorForward(out, -3); }, ""},
      {__LINE__, [](std::string& out) { AppendCursorBack(out, 12); }, "\x1b[12D"},
      {__LINE__, [](std::string& out) { AppendCursorBack(out, 0); }, ""},
      {__LINE__, AppendEraseToLineEnd, "\x1b[K"},
      {__LINE__, AppendBell, "\a"},
      {__LINE__, [](std::string& out) { AppendBracketedPaste(out, true); }, "\x1b[?2004h"},
      {__LINE__, [](std::string& out) { AppendBracketedPaste(out, false); }, "\x1b[?2004l"},
      {__LINE__, [](std::string& out) { AppendPasteMark(out, true); }, "\x1b[200~"},
      {__LINE__, [](std::string& out) { AppendPasteMark(out, false); }, "\x1b[201~"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Begins with text, to show that the functions add to the string and do not replace it.
    std::string out = "ab";
    c.append(out);
    EXPECT_EQ(out, "ab" + c.sequence);
  }
}

}  // namespace
}  // namespace zelkova
