// The prompt conventions, one-letter and numeric answers on an 80 by 25 terminal.
#include "console/console.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/answer.h"
#include "console/screen-session-double.h"

namespace zelkova {
namespace {

// The count must be zero or more: the cast would turn a negative one into a huge length, which
// std::string refuses with an exception.
std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

TEST(ScreenConventions, PromptAfterAReadErasesTheRowAndTakesTheAnswerAfterTheText) {
  ScreenSession session([](Console& console) {
    console.ClearScreen();
    console.WritePrompt("");  // the next record is shown whole
    console.PromptAt(0, 12, std::string(79, '#'));
    console.ReadLetter();  // the console is at a line start after this
    console.EraseAt(5, 12);
    console.PromptAt(5, 12, "Number of nodes: ");
    float value = 0;
    std::int16_t number = 0;
    std::int16_t endPosition = 0;
    console.ReadNumber(value, number, endPosition);
    console.PromptAt(0, 20, " number " + std::to_string(number));
  });
  ASSERT_TRUE(session.WaitForText(0, 12, std::string(79, '#')));
  session.Type("\r");
  ASSERT_TRUE(session.WaitForText(5, 12, "Number of nodes: "));
  EXPECT_EQ(session.Text(0, 12, 5), "#####");
  // Columns 5 to 73 were blanked, and at a terminal that takes cursor sequences the rest of
  // the row with them.
  EXPECT_EQ(session.Text(22, 12, 58), Blanks(58));
  EXPECT_EQ(session.CursorColumn(), 22);
  EXPECT_EQ(session.CursorRow(), 12);
  session.Type("  42\r");
  ASSERT_TRUE(session.WaitForText(0, 20, "number 42"));
  EXPECT_EQ(session.Text(22, 12, 4), "  42");
  EXPECT_EQ(session.Finish(), 0);
}

// The owed line end goes out ahead of the next record, after SetCursor has run: from (5, 12) it
// takes the cursor to column 0 of row 13. The 69 blanks then cover columns 0 to 68 there, and the
// '#' of columns 69 to 78 stay. With the line end paid and the prompt open, the question lands at
// (5, 12) and its 10 characters end at column 15.
TEST(ScreenConventions, PromptWithALineEndOwedStartsTheBlanksOnTheRowBelow) {
  ScreenSession session([](Console& console) {
    console.ClearScreen();
    console.WritePrompt("");  // the next record is shown whole
    console.PromptAt(0, 13, std::string(79, '#'));
    console.SetCursor(0, 0);
    console.WriteLine("owed");  // a record without '$': its line end is owed
    console.EraseAt(5, 12);
    console.PromptAt(5, 12, "Question: ");
    console.ReadLetter();
  });
  ASSERT_TRUE(session.WaitForText(5, 12, "Question: "));
  EXPECT_EQ(session.CursorColumn(), 15);
  // The erase's 69 blanks went to column 0 of the row below the cursor's.
  EXPECT_EQ(session.Text(0, 13, 80), Blanks(69) + "##########" + " ");
  session.Type("\r");
  EXPECT_EQ(session.Finish(), 0);
}

// WaitForEnter moves to (5, 23), but the line end owed by the banner carries its prompt to column
// 0 of row 24, the bottom one. One of the text's two leading blanks goes as carriage control and
// 24 characters are shown, so the cursor rests at column 24.
TEST(ScreenConventions, WaitForEnterAfterTheBanner) {
  ScreenSession session([](Console& console) {
    console.ClearScreen();
    console.WriteLine(" zelkova");
    console.WaitForEnter();
    console.PromptAt(0, 0, "after");
  });
  ASSERT_TRUE(session.WaitForText(0, 24, " press Enter to continue"));
  EXPECT_EQ(session.Text(0, 0, 8), "zelkova ");
  EXPECT_EQ(session.CursorColumn(), 24);
  EXPECT_EQ(session.CursorRow(), 24);
  // Any text will do here, because WaitForEnter drops the letter it reads.
  session.Type("anything\r");
  EXPECT_EQ(session.Finish(), 0);
  // Enter on the bottom row scrolled the screen up by one; the erase then blanked columns 5
  // to 73 of row 23, where the scrolled prompt now stands.
  EXPECT_EQ(session.events().scrolledLines, 1);
  // The scroll took the banner off row 0, and the erase left the prompt open, so "after" keeps its
  // first letter.
  EXPECT_EQ(session.Text(0, 0, 6), "after ");
  EXPECT_EQ(session.Row(23), " pres" + Blanks(75));
}

// If ClearScreen closed the prompt, the "w" would be taken as carriage control and "hole" would
// stand at the top left.
TEST(ScreenConventions, ClearingKeepsAnOpenPrompt) {
  ScreenSession session([](Console& console) {
    console.ClearScreen();
    console.PromptAt(10, 10, "prompt");
    console.ClearScreen();
    console.WritePrompt("whole");  // shown whole: the prompt stayed open across the clearing
    console.ReadLetter();
  });
  ASSERT_TRUE(session.WaitForText(0, 0, "whole"));
  EXPECT_EQ(session.Row(10), Blanks(80));
  EXPECT_EQ(session.CursorColumn(), 5);
  EXPECT_EQ(session.CursorRow(), 0);
  session.Type("\r");
  EXPECT_EQ(session.Finish(), 0);
}

// The cursor goes home, but the line end of " owed" is still due, so the next record begins on row
// 1. Had the clearing dropped it, "next" would stand on row 0.
TEST(ScreenConventions, ClearingKeepsAnOwedLineEnd) {
  ScreenSession session([](Console& console) {
    console.ClearScreen();
    console.WriteLine(" owed");
    console.ClearScreen();
    console.WritePrompt(" next");  // preceded by the owed CR LF, its blank taken as control
    console.ReadLetter();
  });
  ASSERT_TRUE(session.WaitForText(0, 1, "next"));
  EXPECT_EQ(session.Row(0), Blanks(80));
  EXPECT_EQ(session.CursorColumn(), 4);
  EXPECT_EQ(session.CursorRow(), 1);
  session.Type("\r");
  EXPECT_EQ(session.Finish(), 0);
}

// "home" must land at (0, 0) without a SetCursor of its own. The prompt left open by "somewhere"
// keeps its "h" from being taken as carriage control.
TEST(ScreenConventions, ClearingHomesTheCursor) {
  ScreenSession session([](Console& console) {
    console.PromptAt(40, 20, "somewhere");
    console.ClearScreen();
    console.WritePrompt("home");
    console.ReadLetter();
  });
  ASSERT_TRUE(session.WaitForText(0, 0, "home"));
  EXPECT_EQ(session.Text(40, 20, 9), Blanks(9));
  session.Type("\r");
  EXPECT_EQ(session.Finish(), 0);
}

// A swapped pair would ask for row 55 of a screen with 25 rows. The blank goes as carriage
// control, so the X stands at column 55 and the cursor at 56.
TEST(ScreenConventions, CursorTakesTheColumnFirst) {
  ScreenSession session([](Console& console) {
    console.ClearScreen();
    console.PromptAt(55, 4, " X");
    console.ReadLetter();
  });
  ASSERT_TRUE(session.WaitForText(55, 4, "X"));
  EXPECT_EQ(session.CursorColumn(), 56);
  EXPECT_EQ(session.CursorRow(), 4);
  session.Type("\r");
  EXPECT_EQ(session.Finish(), 0);
}

// Without an active terminal, SetCursor and ClearScreen must leave the output alone, so both
// records join on row 0. The first loses its blank as carriage control; the second keeps its own,
// because the first left the prompt open.
TEST(ScreenConventions, NoScreenServicesWithoutAUsableTerminalType) {
  for (const std::string term : {"dumb", ""}) {
    SCOPED_TRACE(term);
    SessionOptions options;
    options.term = term;
    ScreenSession session(
        [](Console& console) {
          if (console.terminal().active()) std::_Exit(3);  // the child reports by its status
          console.WritePrompt(" first");
          console.SetCursor(40, 10);
          console.ClearScreen();
          console.WritePrompt(" second");
        },
        options);
    EXPECT_EQ(session.Finish(), 0);
    EXPECT_EQ(session.Text(0, 0, 13), "first second ");
    EXPECT_EQ(session.CursorRow(), 1);  // the line end sent when the units are closed
  }
}

// The body runs in a child process, so a format that fails the check is told by exit status 3,
// which Finish returns.
TEST(ScreenConventions, TheFixedFormatsCompile) {
  ScreenSession session([](Console& console) {
    const FixedFormats& f = console.formats();
    const std::vector<const CompiledFormat*> formats = {&f.prompt,     &f.line,        &f.twoTexts,
                                                        &f.answerLine, &f.firstPrompt, &f.overwrite,
                                                        &f.previewLine};
    for (const CompiledFormat* format : formats) {
      // The test for an empty sequence must come first, as back() on one is undefined.
      if (format->steps.empty() || format->steps.back().kind != StepKind::End) std::_Exit(3);
    }
  });
  EXPECT_EQ(session.Finish(), 0);
}

// The letter is the line's first character as typed: its case is kept, " n" gives the blank and
// not the n, and an empty line gives a blank too.
TEST(ScreenConventions, OneLetterAnswers) {
  struct Case {
    // The table row's own source line; SCOPED_TRACE prints it, so a failure names its case.
    int line;
    std::string typed;
    std::string shown;
  };
  const Case cases[] = {
      {__LINE__, "yes", "[y]"},
      {__LINE__, "Y", "[Y]"},
      {__LINE__, "", "[ ]"},
      {__LINE__, " n", "[ ]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScreenSession session([](Console& console) {
      console.ClearScreen();
      console.EraseAt(5, 10);
      console.PromptAt(5, 10, "Okay? ");
      const char letter = console.ReadLetter();
      console.PromptAt(0, 20, std::string(" [") + letter + "]");
    });
    ASSERT_TRUE(session.WaitForText(5, 10, "Okay? "));
    session.Type(c.typed + "\r");
    ASSERT_TRUE(session.WaitForText(0, 20, c.shown));
    EXPECT_EQ(session.Finish(), 0);
  }
}

TEST(ReadNumber, TypedAtTheConsole) {
  struct Case {
    int line;
    std::string typed;
    std::string shown;  // number, endPosition, the first and last characters of `line`
  };
  const Case cases[] = {
      {__LINE__, "42", "42 3 [4 ]"},
      {__LINE__, "   42   ", "42 6 [  ]"},
      {__LINE__, "12.9", "12 3 [1 ]"},
      {__LINE__, "-5", "0 1 [- ]"},
      {__LINE__, "", "0 0 [  ]"},
      {__LINE__, std::string(79, ' ') + "12", "1 80 [ 1]"},
      {__LINE__, std::string(79, '0') + "5", "5 80 [05]"},
      {__LINE__, "65541", "32767 6 [6 ]"},
      {__LINE__, "32768", "32767 6 [3 ]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScreenSession session([](Console& console) {
      console.ClearScreen();
      console.EraseAt(5, 10);
      console.PromptAt(5, 10, "Number: ");
      float value = 0;
      std::int16_t number = 0;
      std::int16_t endPosition = 0;
      console.ReadNumber(value, number, endPosition);
      const AnswerLine& line = console.answerLine();
      std::string shown = " ";  // taken as carriage control after the read
      shown += std::to_string(number);
      shown += ' ';
      shown += std::to_string(endPosition);
      shown += " [";
      shown += line[0];
      shown += line[79];
      shown += ']';
      console.PromptAt(0, 20, shown);
    });
    ASSERT_TRUE(session.WaitForText(5, 10, "Number: "));
    session.Type(c.typed + "\r");
    EXPECT_EQ(session.Finish(), 0);
    EXPECT_EQ(session.Text(0, 20, static_cast<int>(c.shown.size()) + 1), c.shown + " ");
  }
}

// Ctrl-D at the start of a line, and the byte 0x1A (typed after Ctrl-V) as the last character
// of a line, end the console input at every kind of console read.
TEST(ScreenConventions, EndOfFileAtEachConsoleReadStopsTheRun) {
  struct Case {
    int line;
    ScreenSession::Body body;
    std::string keys;
  };
  const Case cases[] = {
      {__LINE__, [](Console& console) { console.WaitForEnter(); }, "\x04"},
      {__LINE__, [](Console& console) { console.ReadLetter(); }, "\x04"},
      {__LINE__, [](Console& console) { console.ReadLetter(); }, "y\x16\x1a\r"},
      {__LINE__,
       [](Console& console) {
         char text[16];
         console.ReadText(text, sizeof text);
       },
       "\x04"},
      {__LINE__,
       [](Console& console) {
         float value = 0;
         std::int16_t number = 0;
         std::int16_t endPosition = 0;
         console.ReadNumber(value, number, endPosition);
       },
       "\x04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScreenSession session([&c](Console& console) {
      console.ClearScreen();
      console.PromptAt(0, 0, " ready");
      c.body(console);
      console.PromptAt(0, 10, "not stopped");
    });
    ASSERT_TRUE(session.WaitForText(0, 0, "ready"));
    session.Type(c.keys);
    EXPECT_EQ(session.Finish(), 1);
    EXPECT_NE(session.errorOutput().find("run-time error F6501: READ(CON)"), std::string::npos)
        << session.errorOutput();
    EXPECT_EQ(session.Text(0, 10, 11), Blanks(11));
  }
}

}  // namespace
}  // namespace zelkova
