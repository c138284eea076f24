// The line editor's keys and drawing, against the fake screen.
#include "terminal/line-editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "os/test-child.h"
#include "terminal/fake-screen-double.h"
#include "terminal/terminal.h"

namespace zelkova {
namespace {

constexpr char kLeft[] = "\x1b[D";
constexpr char kRight[] = "\x1b[C";
constexpr char kUp[] = "\x1b[A";
constexpr char kDown[] = "\x1b[B";
constexpr char kBackspace[] = "\x7f";
constexpr char kAltB[] = "\033b";
constexpr char kAltShiftB[] = "\033B";
constexpr char kAltF[] = "\033f";
constexpr char kAltShiftF[] = "\033F";
constexpr char kAltD[] = "\033d";
constexpr char kAltShiftD[] = "\033D";
const std::string kAcute = "\xcc\x81";    // a combining mark
const std::string kCedilla = "\xcc\xa7";  // another
const std::string kCafe = "caf\xc3\xa9";
constexpr char kPrompt[] = "Enter name of output file:   ";
constexpr int kPromptRow = 3;
constexpr int kStart = 29;  // the column after the prompt

std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

class LineEditorTest : public ::testing::Test {
 protected:
  LineEditorTest() : real_(MakePosixOs(0, nullptr)), os_(*real_, 80, 25) {}

  // Fills the rows around the prompt's, then writes the prompt at its row, through the screen
  // that the editor draws on.
  void ShowPrompt() {
    for (int row = 0; row < 25; ++row) {
      const std::string fill = "\x1b[" + std::to_string(row + 1) + ";1H" + std::string(80, '#');
      screen_.Write(kStandardOutput, fill.data(), fill.size());
    }
    const std::string prompt =
        "\x1b[" + std::to_string(kPromptRow + 1) + ";1H" + kPrompt + "\x1b[K";
    screen_.Write(kStandardOutput, prompt.data(), prompt.size());
  }

  // Types `keys` as one step each and takes one line; `ended` tells an end of the input.
  std::string Edit(const std::vector<std::string>& keys, bool* ended = nullptr) {
    return Edit(editor_, keys, ended);
  }
  std::string Edit(LineEditor& editor, const std::vector<std::string>& keys,
                   bool* ended = nullptr) {
    for (const std::string& k : keys) os_.Type(k);
    std::string line;
    char buffer[64];
    for (;;) {
      const OsResult r = editor.Read(buffer, sizeof buffer);
      EXPECT_TRUE(r.ok());
      if (r.value == 0) {
        if (ended != nullptr) *ended = true;
        return line;
      }
      line.append(buffer, static_cast<std::size_t>(r.value));
      if (line.back() == '\n') {
        line.pop_back();
        return line;
      }
    }
  }

  // The rows other than the prompt's are as ShowPrompt left them.
  void ExpectOtherRowsUntouched() {
    for (int row = 0; row < 25; ++row) {
      if (row == kPromptRow) continue;
      EXPECT_EQ(os_.Row(row), std::string(80, '#')) << "row " << row;
    }
    EXPECT_EQ(os_.scrolled, 0);
  }

  std::unique_ptr<Os> real_;
  FakeScreen os_;
  Terminal screen_{os_};
  LineEditor editor_{os_, kStandardInput, kStandardOutput, screen_};
};

TEST_F(LineEditorTest, KeysEditTheLine) {
  struct Case {
    int line;
    std::vector<std::string> keys;
    std::string result;
    int bells;
  };
  const std::string end = "\r";
  const Case cases[] = {
      {__LINE__, {"abc", end}, "abc", 0},
      // A mistake mended with Left, Backspace and End.
      {__LINE__,
       {"pakced.txt", Repeat(kLeft, 6), Repeat(kBackspace, 2), "ck", "\x1b[F", "\r"},
       "packed.txt",
       0},
      {__LINE__, {"bc", "\x1b[H", "a", "\r"}, "abc", 0},
      {__LINE__, {"bc", "\x1bOH", "a", "\r"}, "abc", 0},
      {__LINE__, {"bc", "\x1b[1~", "a", "\r"}, "abc", 0},
      {__LINE__, {"bc", "\x1b[7~", "a", "\r"}, "abc", 0},
      {__LINE__, {"bc", "\x01", "a", "\r"}, "abc", 0},
      {__LINE__, {"ab", "\x01", "\x1b[4~", "c", "\r"}, "abc", 0},
      {__LINE__, {"ab", "\x01", "\x1b[8~", "c", "\r"}, "abc", 0},
      {__LINE__, {"ab", "\x01", "\x1bOF", "c", "\r"}, "abc", 0},
      {__LINE__, {"ab", "\x01", "\x05", "c", "\r"}, "abc", 0},
      {__LINE__, {"abxc", kLeft, kLeft, "\x1b[3~", "\r"}, "abc", 0},
      {__LINE__, {"abxc", kLeft, kLeft, "\x04", "\r"}, "abc", 0},
      {__LINE__, {"ab", "\x04", "\r"}, "ab", 1},  // Ctrl-D at the end of a line
      {__LINE__, {"abcdef", kLeft, kLeft, kLeft, "\x0b", "\r"}, "abc", 0},
      {__LINE__, {"abcdef", kLeft, kLeft, "\x15", "\r"}, "ef", 0},
      {__LINE__, {"net data.txt", "\x17", "\r"}, "net ", 0},
      {__LINE__, {"net data  ", "\x17", "\r"}, "net ", 0},
      {__LINE__, {"ab", "\x08", "\r"}, "a", 0},
      {__LINE__, {"a", kBackspace, kBackspace, "\r"}, "", 1},
      {__LINE__, {"a", kRight, kLeft, kLeft, "b", "\r"}, "ba", 2},
      // Modifiers other than Ctrl leave an arrow what it is.
      {__LINE__, {"ab", "\x1b[1;2D", "x", "\r"}, "axb", 0},
      // Unknown keys and controls ring the bell and add nothing.
      {__LINE__, {"a", "\x1b[15~", "\x07", "\x1bx", "\x1d", "b", "\r"}, "ab", 4},
      // Ctrl-B and Ctrl-F move by a character.
      {__LINE__, {"ab", "\x02", "x", "\r"}, "axb", 0},
      {__LINE__, {"ab", "\x01", "\x06", "x", "\r"}, "axb", 0},
      {__LINE__, {"a", "\x02", "\x02", "\x06", "\x06", "b", "\r"}, "ab", 2},
      // Alt-B, Alt-F and the Ctrl-arrows move by a word: a run of letters and digits.
      {__LINE__, {"net data.txt", kAltB, "x", "\r"}, "net data.xtxt", 0},
      {__LINE__, {"net data.txt", kAltShiftB, kAltB, "x", "\r"}, "net xdata.txt", 0},
      {__LINE__, {"net data.txt", "\x1b[1;5D", "\x1b[1;5D", "x", "\r"}, "net xdata.txt", 0},
      {__LINE__, {"net data.txt", "\x1bOd", "\x1bOd", "x", "\r"}, "net xdata.txt", 0},
      {__LINE__, {"net data.txt", "\x01", kAltF, "x", "\r"}, "netx data.txt", 0},
      {__LINE__, {"net data.txt", "\x01", kAltF, kAltShiftF, "x", "\r"}, "net datax.txt", 0},
      {__LINE__, {"net data.txt", "\x01", "\x1b[1;5C", "\x1b[1;5C", "x", "\r"}, "net datax.txt", 0},
      {__LINE__, {"net data.txt", "\x01", "\x1bOc", "\x1bOc", "x", "\r"}, "net datax.txt", 0},
      {__LINE__,
       {kCafe + " 2e" + kAcute, kAltB, kAltB, "x", "\r"},
       "x" + kCafe + " 2e" + kAcute,
       0},
      {__LINE__, {"a b", "\x01", kAltB, "\x05", kAltF, "\r"}, "a b", 2},
      // Alt-D and Alt-Backspace kill a word after and before the cursor; Ctrl-W up to a blank.
      {__LINE__, {"net data.txt", "\x01", kAltD, "\r"}, " data.txt", 0},
      {__LINE__, {"net data.txt", "\x01", kAltD, kAltShiftD, "\r"}, ".txt", 0},
      {__LINE__, {"net data.txt", "\x1b\x7f", "\r"}, "net data.", 0},
      {__LINE__, {"net data.txt", "\x1b\x7f", "\x1b\x08", "\r"}, "net ", 0},
      {__LINE__, {"net data.txt", "\x17", "\r"}, "net ", 0},
      // Ctrl-T: the units before and at the cursor change places, the two before it at the end.
      {__LINE__, {"ab", "\x14", "\r"}, "ba", 0},
      {__LINE__, {"abc", "\x01", "\x06", "\x14", "x", "\r"}, "baxc", 0},
      {__LINE__, {"e" + kAcute + "a", "\x14", "\r"}, "ae" + kAcute, 0},
      {__LINE__, {"abc", "\x01", "\x14", "\r"}, "abc", 1},
      {__LINE__, {"a", "\x14", "\r"}, "a", 1},
      // Ctrl-Y yanks the last kill; one kill is kept.
      {__LINE__, {"abc", "\x17", "\x19", "\x19", "\r"}, "abcabc", 0},
      {__LINE__, {"ab cd", "\x17", "\x17", "\x19", "\r"}, "ab ", 0},
      {__LINE__, {"ab cd", "\x02", "\x02", "\x0b", "\x01", "\x19", "\r"}, "cdab ", 0},
      {__LINE__, {"\x19", "a", "\r"}, "a", 1},
      // Esc before a key that means nothing with Alt rings once and takes the key whole; Esc
      // before Enter is Enter; a lone Esc rings after the wait.
      {__LINE__, {"a", "\x1b\x1b[D", "b", "\r"}, "ab", 1},
      {__LINE__, {"a", "\x1b", "\x1b[D", "b", "\r"}, "ab", 1},
      {__LINE__, {"a", "\x1b\xc3\xa9", "b", "\r"}, "ab", 1},
      {__LINE__, {"a", "\x1b", "\xc3", "\xa9", "b", "\r"}, "ab", 1},
      {__LINE__, {"ab", "\x1b\r"}, "ab", 0},
      {__LINE__, {"ab", "\x1b", "\r"}, "ab", 0},
      {__LINE__, {"ab", "\x1b"}, "", 1},
      // Tab completes only file names.
      {__LINE__, {"a\t", "\r"}, "a", 1},
      // Ctrl-V takes the next byte as it is: Ctrl-Z at the end of a line ends the input later.
      {__LINE__, {"y\x16\x1a", "\r"}, "y\x1a", 0},
      {__LINE__, {"\x16\x1b", "\r"}, "\x1b", 0},
      // ... but CR and LF never enter a line.
      {__LINE__, {"a\x16\n", "b", "\r"}, "ab", 1},
      {__LINE__, {"a\x16", "\r", "b", "\r"}, "ab", 1},
      // A UTF-8 character is one key and one step of the cursor.
      {__LINE__, {"\xc3\xa9t\xc3\xa9", kLeft, kLeft, kBackspace, "\r"}, "t\xc3\xa9", 0},
      {__LINE__, {"\xe6\x97\xa5\xe6\x9c\xac", kLeft, "x", "\r"}, "\xe6\x97\xa5x\xe6\x9c\xac", 0},
      // A character with its combining marks is one unit for the cursor, Backspace and Delete.
      {__LINE__, {"e" + kAcute, kBackspace, "\r"}, "", 0},
      {__LINE__, {"ae" + kAcute, kLeft, "\x1b[3~", "\r"}, "a", 0},
      {__LINE__, {"ae" + kAcute + kCedilla, kLeft, "x", "\r"}, "axe" + kAcute + kCedilla, 0},
      {__LINE__, {"e", kAcute, "b", kLeft, kLeft, kBackspace, "\r"}, "e" + kAcute + "b", 1},
      // A mark with nothing to join, a control of two bytes and a format character are units
      // shown as glyphs; a byte of no well-formed sequence is a unit of its own.
      {__LINE__, {kAcute + "a", kLeft, kLeft, "x", "\r"}, "x" + kAcute + "a", 0},
      {__LINE__, {"a\xc2\x85", kBackspace, "\r"}, "a", 0},
      {__LINE__, {"a\xe2\x80\x8b", kLeft, "x", "\r"}, "ax\xe2\x80\x8b", 0},
      {__LINE__, {"\xed\xa0\x80", kBackspace, "\r"}, "\xed\xa0", 0},
      // Enter as LF, as typed-ahead lines bring it.
      {__LINE__, {"ab\ncd"}, "ab", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    os_.steps.clear();
    os_.bells = 0;
    LineEditor editor(os_, kStandardInput, kStandardOutput, screen_);
    EXPECT_EQ(Edit(editor, c.keys), c.result);
    EXPECT_EQ(os_.bells, c.bells);
    EXPECT_EQ(os_.starts, os_.ends);
  }
}

TEST_F(LineEditorTest, TheLineStopsAtItsMostBytesWithTheBell) {
  ShowPrompt();
  const std::string typed(140, 'x');
  EXPECT_EQ(Edit({typed, "\r"}), std::string(LineEditor::kMostBytes, 'x'));
  EXPECT_EQ(os_.bells, 140 - static_cast<int>(LineEditor::kMostBytes));
  // A character of several bytes is refused whole.
  ShowPrompt();
  os_.bells = 0;
  EXPECT_EQ(Edit({std::string(130, 'y'), "\xc3\xa9", "z", "\r"}), std::string(130, 'y') + "z");
  EXPECT_EQ(os_.bells, 1);
  ExpectOtherRowsUntouched();
}

// A paste as a terminal with bracketed paste sends it.
std::string Paste(const std::string& text) { return "\x1b[200~" + text + "\x1b[201~"; }

TEST_F(LineEditorTest, APasteIsOneInsertionUpToItsFirstLineEnd) {
  struct Case {
    int line;
    std::vector<std::string> keys;
    std::vector<std::string> lines;  // taken one after the other
    int bells;
  };
  const std::string x140(140, 'x');
  const Case cases[] = {
      {__LINE__, {"ab", Paste("cd"), "\r"}, {"abcd"}, 0},
      {__LINE__, {"ad", kLeft, Paste("bc"), "\r"}, {"abcd"}, 0},
      // Every byte of a paste is taken as it is, none as a key.
      {__LINE__, {Paste("x\x1b[Dy\t\x03\x7f"), "\r"}, {"x\x1b[Dy\t\x03\x7f"}, 0},
      // In pieces, the end mark too.
      {__LINE__, {"\x1b[200~ab", "c\x1b[2", "01~d", "\r"}, {"abcd"}, 0},
      // The first line end gives the line; what follows is typed ahead, a paste still.
      {__LINE__, {"a", Paste("\r\n")}, {"a"}, 0},
      {__LINE__, {Paste("abc\ndef\r\ng\x01hi"), "\r"}, {"abc", "def", "g\x01hi"}, 0},
      {__LINE__, {Paste("abc\r\rdef\r")}, {"abc", "", "def"}, 0},
      // A paste that would pass the most bytes is refused whole, with one bell.
      {__LINE__, {"a", Paste(x140), "b", "\r"}, {"ab"}, 1},
      {__LINE__, {"a", Paste(x140 + "\nok\n")}, {"a", "ok"}, 1},
      // An Esc right before a paste takes nothing from it; an end mark alone is nothing.
      {__LINE__, {"\x1b", Paste("xy"), "\r"}, {"xy"}, 0},
      {__LINE__, {"a", "\x1b[201~", "\r"}, {"a"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    os_.steps.clear();
    os_.bells = 0;
    LineEditor editor(os_, kStandardInput, kStandardOutput, screen_);
    for (const std::string& k : c.keys) os_.Type(k);
    for (const std::string& line : c.lines) EXPECT_EQ(Edit(editor, {}), line);
    EXPECT_EQ(os_.bells, c.bells);
    EXPECT_TRUE(os_.steps.empty());
    // Bracketed paste is off again once the line is taken.
    EXPECT_FALSE(os_.pasteBrackets);
  }
}

TEST_F(LineEditorTest, CtrlYYanksTheLastKillWholeOrNotAtAll) {
  ShowPrompt();
  // The kill lasts from one line to the next.
  EXPECT_EQ(Edit({"data.txt", "\x15", "\r"}), "");
  ShowPrompt();
  EXPECT_EQ(Edit({"../", "\x19", "\r"}), "../data.txt");
  // A yank that would pass the most bytes adds nothing and rings once.
  ShowPrompt();
  os_.bells = 0;
  const std::string hundred(100, 'x');
  EXPECT_EQ(Edit({hundred, "\x15", "\x19", "\x19", "\r"}), hundred);
  EXPECT_EQ(os_.bells, 1);
  ExpectOtherRowsUntouched();
}

TEST_F(LineEditorTest, TheLineIsDrawnOnItsOwnRowFromThePromptToTheRightEdge) {
  ShowPrompt();
  os_.Type("pakced.txt");
  os_.Type(Repeat(kLeft, 6));
  EXPECT_EQ(Edit({Repeat(kBackspace, 2), "ck", "\x1b[F", "\r"}), "packed.txt");
  EXPECT_EQ(os_.Row(kPromptRow), kPrompt + std::string("packed.txt") + Blanks(41));
  ExpectOtherRowsUntouched();
  EXPECT_EQ(os_.unknown, "");
  // Enter takes the cursor to the start of the next row.
  EXPECT_EQ(os_.cursorRow, kPromptRow + 1);
  EXPECT_EQ(os_.cursorColumn, 0);
}

TEST_F(LineEditorTest, PlainTypingIsEchoedAsTyped) {
  ShowPrompt();
  os_.written.clear();
  EXPECT_EQ(Edit({"links.txt", "\r"}), "links.txt");
  // Bracketed paste on, the characters and the line end, and bracketed paste off: where the
  // line begins is known without asking.
  EXPECT_EQ(os_.written, "\x1b[?2004hlinks.txt\r\n\x1b[?2004l");
}

TEST_F(LineEditorTest, ALongLineScrollsSidewaysOnItsRow) {
  ShowPrompt();
  std::string typed;
  for (int i = 0; i < 70; ++i) typed += static_cast<char>('a' + i % 26);
  // 51 columns from the prompt to the right edge: 50 characters and the cursor. The keys stop
  // before Enter to look at the row: the input ends with them.
  bool ended = false;
  EXPECT_EQ(Edit({typed, "\x1b[H", "\x1b[F"}, &ended), "");
  EXPECT_TRUE(ended);
  // The '<' in the field's first cell tells of the text hidden before it.
  EXPECT_EQ(os_.Row(kPromptRow), kPrompt + ("<" + typed.substr(21)) + " ");
  EXPECT_EQ(os_.cursorColumn, 79);
  ExpectOtherRowsUntouched();

  // Home shows the line's start with the cursor on its first character.
  os_.steps.clear();
  ShowPrompt();
  EXPECT_EQ(Edit({typed, "\x1b[H", "\r"}), typed);
  // Enter leaves a scrolled line showing its start, and the '>' at the right edge tells of the
  // text hidden after it.
  EXPECT_EQ(os_.Row(kPromptRow), kPrompt + typed.substr(0, 50) + ">");
  ExpectOtherRowsUntouched();
}

TEST_F(LineEditorTest, MarksTellOfTextHiddenAtTheFieldsEdges) {
  std::string typed;
  for (int i = 0; i < 70; ++i) typed += static_cast<char>('a' + i % 26);
  struct Case {
    int line;
    std::vector<std::string> keys;
    std::string shown;  // in the field's 51 cells
    int column;         // of the cursor, from the field's start
  };
  const Case cases[] = {
      {__LINE__, {"\x1b[H"}, typed.substr(0, 50) + ">", 0},
      {__LINE__, {"\x1b[H", Repeat(kRight, 49)}, typed.substr(0, 50) + ">", 49},
      // The unit under the cursor is always shown: here one more scrolls the field.
      {__LINE__, {"\x1b[H", Repeat(kRight, 50)}, "<" + typed.substr(2, 49) + ">", 49},
      {__LINE__, {"\x1b[H", Repeat(kRight, 55)}, "<" + typed.substr(7, 49) + ">", 49},
      {__LINE__, {Repeat(kLeft, 20)}, "<" + typed.substr(21, 49) + " ", 30},
      {__LINE__, {Repeat(kLeft, 50)}, "<" + typed.substr(20, 49) + ">", 1},
      // Short enough again, the line shows whole, without marks.
      {__LINE__, {"\x1b[H", "\x0b", typed.substr(0, 50)}, typed.substr(0, 50) + " ", 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    os_.steps.clear();
    ShowPrompt();
    LineEditor editor(os_, kStandardInput, kStandardOutput, screen_);
    std::vector<std::string> keys{typed};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    bool ended = false;
    Edit(editor, keys, &ended);
    EXPECT_TRUE(ended);
    EXPECT_EQ(os_.Row(kPromptRow).substr(kStart), c.shown);
    EXPECT_EQ(os_.cursorColumn, kStart + c.column);
    ExpectOtherRowsUntouched();
  }
}

TEST_F(LineEditorTest, WideCharactersScrollWhole) {
  ShowPrompt();
  const std::string wide = "\xe6\x97\xa5";  // two cells
  bool ended = false;
  EXPECT_EQ(Edit({Repeat(wide, 30)}, &ended), "");
  // 50 cells: the '<' and 24 characters, the cell that a 25th would not fit and the cursor
  // after them.
  std::string shown = "<";
  for (int i = 0; i < 24; ++i) shown += wide;
  EXPECT_EQ(os_.Row(kPromptRow), kPrompt + shown + "  ");
  EXPECT_EQ(os_.cursorColumn, 78);
  ExpectOtherRowsUntouched();
}

TEST_F(LineEditorTest, TheCursorStandsAtTheStartOfAUnitAsTheScreenShowsIt) {
  struct Case {
    int line;
    std::vector<std::string> keys;
    std::string shown;  // from the start column
    int column;         // of the cursor, from the start column
  };
  const std::string accent = "\xcc\x81";
  const std::string glyphs = "\xe2\x95\xa0\xc3\xbc";  // of the bytes 0xCC 0x81
  const Case cases[] = {
      {__LINE__, {"e" + accent + "a", kLeft, kLeft}, "e" + accent + "a ", 0},
      {__LINE__, {"e" + accent + "a", kLeft}, "e" + accent + "a ", 1},
      // A mark at the start has nothing to join: its glyphs take two cells.
      {__LINE__, {accent + "a", "\x01"}, glyphs + "a ", 0},
      {__LINE__, {accent + "a", kLeft}, glyphs + "a ", 2},
      {__LINE__, {"\xe6\x97\xa5" + accent + "b", kLeft}, "\xe6\x97\xa5" + accent + "b ", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    os_.steps.clear();
    ShowPrompt();
    LineEditor editor(os_, kStandardInput, kStandardOutput, screen_);
    bool ended = false;
    Edit(editor, c.keys, &ended);
    EXPECT_TRUE(ended);
    std::string row = os_.Row(kPromptRow).substr(sizeof kPrompt - 1);
    EXPECT_EQ(row.substr(0, c.shown.size()), c.shown);
    EXPECT_EQ(os_.cursorColumn, kStart + c.column);
    ExpectOtherRowsUntouched();
  }
}

TEST_F(LineEditorTest, UpAndDownGoThroughTheLinesTakenBefore) {
  ShowPrompt();
  EXPECT_EQ(Edit({"data.txt", "\r"}), "data.txt");
  EXPECT_EQ(Edit({"40", "\r"}), "40");
  EXPECT_EQ(Edit({"", "\r"}), "");  // an empty line is not kept
  ShowPrompt();
  EXPECT_EQ(Edit({kUp, kUp, "\r"}), "data.txt");
  EXPECT_EQ(os_.Row(kPromptRow), kPrompt + std::string("data.txt") + Blanks(43));
  // Kept now: data.txt, 40, data.txt. Up past the oldest and Down past the draft ring.
  os_.bells = 0;
  EXPECT_EQ(Edit({"draft", kUp, kUp, kUp, kUp, kDown, kDown, kDown, kDown, "\r"}), "draft");
  EXPECT_EQ(os_.bells, 2);
  EXPECT_EQ(Edit({kUp, "\r"}), "draft");  // the same line right after itself is kept once
  EXPECT_EQ(Edit({kUp, kUp, "\r"}), "data.txt");
}

TEST_F(LineEditorTest, EachKindOfQuestionGoesThroughItsOwnAnswers) {
  const auto answer = [&](AnswerKind kind, const std::vector<std::string>& keys) {
    ShowPrompt();
    editor_.ExpectAnswer(kind);
    return Edit(keys);
  };
  EXPECT_EQ(answer(AnswerKind::Name, {"a.txt", "\r"}), "a.txt");
  EXPECT_EQ(answer(AnswerKind::Number, {"40", "\r"}), "40");
  EXPECT_EQ(answer(AnswerKind::Letter, {"y", "\r"}), "y");
  EXPECT_EQ(answer(AnswerKind::Name, {"b.txt", "\r"}), "b.txt");
  os_.bells = 0;
  EXPECT_EQ(answer(AnswerKind::Letter, {kUp, kUp, "\r"}), "y");
  EXPECT_EQ(os_.bells, 1);
  EXPECT_EQ(answer(AnswerKind::Number, {kUp, "\r"}), "40");
  // A line of no kind given is a letter's.
  EXPECT_EQ(Edit({kUp, "\r"}), "y");
  // An edit of a line gone through lasts while they are gone through ...
  EXPECT_EQ(answer(AnswerKind::Name, {kUp, Repeat(kBackspace, 4), kUp, kDown, "\r"}), "b");
  // ... and is dropped at Enter: the line taken enters the history, the one edited is as it was.
  EXPECT_EQ(answer(AnswerKind::Name, {kUp, kUp, "\r"}), "b.txt");
  EXPECT_EQ(answer(AnswerKind::Name, {kUp, kUp, kUp, kUp, "\r"}), "a.txt");
  EXPECT_EQ(answer(AnswerKind::Name, {"draft", kUp, kDown, "\r"}), "draft");
  ExpectOtherRowsUntouched();
}

TEST_F(LineEditorTest, CtrlDOnAnEmptyLineEndsTheInput) {
  bool ended = false;
  EXPECT_EQ(Edit({"\x04"}, &ended), "");
  EXPECT_TRUE(ended);
  ended = false;
  EXPECT_EQ(Edit({"ab", "\x15", "\x04"}, &ended), "");
  EXPECT_TRUE(ended);
  EXPECT_EQ(os_.starts, 2);
  EXPECT_EQ(os_.ends, 2);
}

TEST_F(LineEditorTest, SignalKeysActAsAtTheTerminal) {
  ShowPrompt();
  EXPECT_EQ(Edit({"ab", "\x03", "\x1c", "c", "\r"}), "abc");
  ASSERT_EQ(os_.signals.size(), 2u);
  EXPECT_EQ(os_.signals[0], OsSignal::Interrupt);
  EXPECT_EQ(os_.signals[1], OsSignal::Quit);
  EXPECT_EQ(os_.discards, 2);

  // Before the stop the cursor goes below the screen, which is full here: the terminal scrolls
  // by one. After it the whole screen is drawn again over what the shell wrote, the line too.
  ShowPrompt();
  os_.scrolled = 0;
  os_.shownWhileStopped = "\x1b[4;1H[1]+ Stopped\x1b[K\x1b[25;1H$ fg";
  EXPECT_EQ(Edit({"data", "\x1a", ".txt", "\r"}), "data.txt");
  EXPECT_EQ(os_.suspends, 1);
  EXPECT_EQ(os_.scrolled, 1);
  os_.scrolled = 0;
  EXPECT_EQ(os_.Row(kPromptRow), kPrompt + std::string("data.txt") + Blanks(43));
  ExpectOtherRowsUntouched();
}

TEST_F(LineEditorTest, AResizeOrAContinueDrawsTheLineAgain) {
  ShowPrompt();
  std::string typed(60, 'a');
  typed += "bcdefghij";
  os_.Type(typed);
  os_.Resize(100);
  bool ended = false;
  EXPECT_EQ(Edit({}, &ended), "");
  // 71 columns now: the whole line and the cursor.
  EXPECT_EQ(os_.Row(kPromptRow).substr(kStart), typed + Blanks(2));
  os_.steps.clear();
  ShowPrompt();
  os_.Type("abc");
  // The whole screen is drawn again over what another program wrote, the question too.
  os_.Resume("\x1b[4;1H\x1b[K");
  EXPECT_EQ(Edit({"\r"}), "abc");
  EXPECT_EQ(os_.Row(kPromptRow), kPrompt + std::string("abc") + Blanks(100 - kStart - 3));
}

// The screen tells where the cursor stands: the terminal is never asked, and a terminal that
// would not answer makes no difference.
TEST_F(LineEditorTest, TheLineBeginsWhereTheScreenLeftTheCursor) {
  os_.answersCursor = false;
  ShowPrompt();
  os_.written.clear();
  EXPECT_EQ(Edit({"abc", kLeft, "x", "\r"}), "abxc");
  EXPECT_EQ(os_.Row(kPromptRow), kPrompt + std::string("abxc") + Blanks(47));
  EXPECT_EQ(os_.written.find("\x1b[6n"), std::string::npos);
  // Keys typed ahead are taken in order.
  ShowPrompt();
  os_.Type("ab");
  EXPECT_EQ(Edit({"c\r"}), "abc");
  EXPECT_EQ(os_.Row(kPromptRow).substr(kStart, 4), "abc ");
}

// Ctrl-L draws the whole screen again over what another program wrote, the line too; while the
// terminal is too small the keys that edit are dropped, and once it fits again the screen comes
// back at its new width.
TEST_F(LineEditorTest, CtrlLAndAScreenTooSmallDrawTheScreenAgain) {
  ShowPrompt();
  os_.Type("abc");
  os_.steps.push_back({"\x0c", 0, false, "\x1b[2;1Hwritten over\x1b[4;1H\x1b[K"});
  os_.bells = 0;
  EXPECT_EQ(Edit({"d\r"}), "abcd");
  EXPECT_EQ(os_.bells, 0);
  EXPECT_EQ(os_.Row(kPromptRow), kPrompt + std::string("abcd") + Blanks(47));
  ExpectOtherRowsUntouched();

  ShowPrompt();
  os_.Type("ab");
  os_.Resize(60);
  os_.Type("xyz\x7f\x1b[D");  // dropped while the screen shows the size message
  os_.steps.push_back({"\x0c", 0, false, {}});
  os_.Resize(90);
  EXPECT_EQ(Edit({"c\r"}), "abc");
  EXPECT_EQ(os_.Row(kPromptRow), kPrompt + std::string("abc") + Blanks(90 - kStart - 3));
  for (int row = 0; row < 25; ++row) {
    if (row != kPromptRow) {
      EXPECT_EQ(os_.Row(row), std::string(80, '#') + Blanks(10)) << row;
    }
  }
}

TEST_F(LineEditorTest, WithoutKeyInputTheTerminalGivesTheLine) {
  os_.keyInput = false;
  EXPECT_EQ(Edit({"typed\n"}), "typed");
  EXPECT_EQ(os_.lineReads, 1);
  EXPECT_EQ(os_.written, "");
}

// Tab at a name: real folders and files.
class NameCompletionTest : public LineEditorTest {
 protected:
  NameCompletionTest() {
    std::filesystem::create_directory(folder_ / "results");
    for (const char* name :
         {"data.txt", "network one.txt", "nodes-a.txt", "nodes-b.txt", "\xc3\xa9t\xc3\xa9.csv",
          ".hidden", "results/links.txt", "line\nend", "cr\rend"}) {
      std::ofstream(folder_ / name) << "x";
    }
    os_.homes = {{"", folder_.path().string()}, {"alice", (folder_ / "results").string()}};
  }

  // The line typed with completion offered, in the folder.
  std::string Complete(const std::vector<std::string>& keys) {
    editor_.ExpectAnswer(AnswerKind::Name);
    for (const std::string& k : keys) os_.Type(k);
    return Edit({"\r"});
  }

  testing::TempFolder folder_;
};

TEST_F(NameCompletionTest, TabCompletesFileNames) {
  struct Case {
    int line;
    std::vector<std::string> keys;
    std::string result;
    int bells;
  };
  const std::string folder = folder_.path().string() + "/";
  const Case cases[] = {
      {__LINE__, {folder + "da\t"}, folder + "data.txt", 0},
      {__LINE__, {folder + "re\t"}, folder + "results/", 0},
      {__LINE__, {folder + "re\t", "\t"}, folder + "results/links.txt", 0},
      {__LINE__, {folder + "no\t"}, folder + "nodes-", 1},
      {__LINE__, {folder + "no\t", "b\t"}, folder + "nodes-b.txt", 1},
      {__LINE__, {folder + "netw\t"}, folder + "network one.txt", 0},
      {__LINE__, {folder + "\xc3\xa9\t"}, folder + "\xc3\xa9t\xc3\xa9.csv", 0},
      // A name that holds a CR or LF is never completed.
      {__LINE__, {folder + "li\t"}, folder + "li", 1},
      {__LINE__, {folder + "cr\t"}, folder + "cr", 1},
      {__LINE__, {folder + "zz\t"}, folder + "zz", 1},
      {__LINE__, {folder + ".h\t"}, folder + ".hidden", 0},
      // Blanks before the name are no part of it.
      {__LINE__, {"   " + folder + "da\t"}, "   " + folder + "data.txt", 0},
      // A home folder: "~" and "~user" for that folder, with its '/'; what is in it.
      {__LINE__, {"~\t"}, "~/", 0},
      {__LINE__, {"~/da\t"}, "~/data.txt", 0},
      {__LINE__, {"~/\t", "da\t"}, "~/data.txt", 1},
      {__LINE__, {"~alice\t", "li\t"}, "~alice/links.txt", 0},
      {__LINE__, {"~alice/li\t"}, "~alice/links.txt", 0},
      {__LINE__, {"~no-such-user-of-zelkova\t"}, "~no-such-user-of-zelkova", 1},
      // The text before the cursor is completed; what follows stays.
      {__LINE__, {folder + "da.old", kLeft, kLeft, kLeft, kLeft, "\t"}, folder + "data.txt.old", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    os_.steps.clear();
    os_.bells = 0;
    EXPECT_EQ(Complete(c.keys), c.result);
    EXPECT_EQ(os_.bells, c.bells);
  }
  // Only the line that asks for a name completes.
  os_.bells = 0;
  EXPECT_EQ(Edit({folder + "da\t", "\r"}), folder + "da");
  EXPECT_EQ(os_.bells, 1);
}

TEST_F(NameCompletionTest, ACompletionThatWouldMakeTheLineTooLongIsRefused) {
  const std::string folder = folder_.path().string() + "/";
  const std::string padding(LineEditor::kMostBytes - folder.size() - 3, '/');
  EXPECT_EQ(Complete({folder + padding + "da\t"}), folder + padding + "da");
  EXPECT_EQ(os_.bells, 1);
}

}  // namespace
}  // namespace zelkova
