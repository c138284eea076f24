// The binary at a real terminal that edits lines: tmux at 80 by 25 (and smaller), keys typed
// with send-keys, the screen read with capture-pane, the bytes written kept with pipe-pane.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/link-file.h"
#include "tests/program-runner.h"
#include "tests/tmux-session.h"

namespace zelkova::runs {
namespace {

constexpr char kDataPrompt[] = "Enter name of data file:   ";
constexpr int kDataRow = 2;
constexpr int kDataColumn = 27;
constexpr char kOutputPrompt[] = "Enter name of output file:   ";
constexpr int kOutputRow = 3;
constexpr int kOutputColumn = 29;

// The lines of `text` broken at blanks for `width`: the words of each line as long as they fit.
std::vector<std::string> LinesAtBlanks(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The screen's first rows are `lines`, each alone on its row.
bool ShowsLines(const Screen& screen, const std::vector<std::string>& lines) {
  for (std::size_t row = 0; row < lines.size(); ++row) {
    if (screen[row] != lines[row]) return false;
  }
  return true;
}

// The children of process `pid`.
std::vector<std::string> ChildrenOf(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/task/" + pid + "/children");
  std::vector<std::string> children;
  for (std::string child; in >> child;) children.push_back(child);
  return children;
}

// The zelkova process among the descendants of `pid`, or "".
std::string ZelkovaUnder(const std::string& pid) {
  for (const std::string& child : ChildrenOf(pid)) {
    std::ifstream comm("/proc/" + child + "/comm");
    std::string name;
    std::getline(comm, name);
    if (name == "zelkova") return child;
    std::string found = ZelkovaUnder(child);
    if (!found.empty()) return found;
  }
  return {};
}

// The state letter of process `pid` (T when it is stopped), or '?'.
char StateOf(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string stat;
  std::getline(in, stat);
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

// The last change of bracketed paste in `bytes`: 'h' (on), 'l' (off), or 0 for none.
char LastPasteMode(const std::string& bytes) {
  const std::size_t at = bytes.rfind("\x1b[?2004");
  return at == std::string::npos || at + 7 >= bytes.size() ? '\0' : bytes[at + 7];
}

// Waits until the last change of bracketed paste that `file` holds is `mode`, at most 20
// seconds; returns the last one seen.
char WaitForPasteMode(const std::filesystem::path& file, char mode) {
  Eventually([&] { return LastPasteMode(ReadWholeFile(file)) == mode; });
  return LastPasteMode(ReadWholeFile(file));
}

std::size_t Bells(const std::string& bytes) {
  return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\a'));
}

// A folder with a 5-node data file and the script that runs zelkova in the session: the
// terminal's modes (stty -g) before and after the run, and its exit status, go to files. The
// script outlives an interrupt, as a shell that runs the program would.
class LineEditingTest : public ::testing::Test {
 protected:
  LineEditingTest() : matrix_(5, std::vector<int>(5, 0)) {
    for (std::size_t r = 0; r < 5; ++r) matrix_[r][(r * 3) % 5] = static_cast<int>(r) + 1;
    WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix_, 1));
    WriteWholeFile(folder_ / "run.sh", "trap : INT\nstty -g > modes-before\n" +
                                           Quote(ZELKOVA_BINARY) +
                                           " \"$@\"\necho $? > status\nstty -g > modes-after\n"
                                           "sleep 600\n");
  }

  std::string Command() const { return "sh " + Quote((folder_ / "run.sh").string()); }

  // Waits for the title screen and passes it, then for the data file's question.
  void PassTitle(TmuxSession& tmux) {
    tmux.WaitFor([](const Screen& s) { return Shows(s, 24, 0, " press Enter"); });
    tmux.Type("");
    const Screen screen =
        tmux.WaitFor([](const Screen& s) { return Shows(s, kDataRow, 0, kDataPrompt); });
    ASSERT_TRUE(Shows(screen, kDataRow, 0, kDataPrompt)) << Dump(screen);
    tmux.WaitForCursor(kDataColumn, kDataRow);
  }

  // Types the answers after the file names, each once its question shows.
  static void AnswerTheQuestions(TmuxSession& tmux) {
    struct Answer {
      int row;
      const char* question;
      const char* text;
    };
    const Answer answers[] = {
        {9, "How many nodes", "5"},     {12, "won't use. (y/n)", "n"},
        {11, "Should lines", "n"},      {11, "floating-point or integer", "i"},
        {11, "weight=0", "n"},          {13, "ID number", "n"},
        {15, "digits per column", "1"}, {17, "How many spaces", "0"},
    };
    for (const Answer& answer : answers) {
      SCOPED_TRACE(answer.question);
      const auto asked = [&](const Screen& s) { return Asks(s, answer.row, answer.question); };
      const Screen screen = tmux.WaitFor(asked);
      ASSERT_TRUE(asked(screen)) << Dump(screen);
      tmux.Type(answer.text);
    }
  }

  std::string Status() {
    WaitForFile(folder_ / "modes-after");
    return ReadWholeFile(folder_ / "status");
  }

  void ExpectModesKept() {
    ASSERT_TRUE(WaitForFile(folder_ / "modes-after"));
    EXPECT_EQ(ReadWholeFile(folder_ / "modes-after"), ReadWholeFile(folder_ / "modes-before"));
    EXPECT_NE(ReadWholeFile(folder_ / "modes-before"), "");
  }

  // The rows of `before` and `after` other than `row` are alike.
  static void ExpectOtherRowsAlike(const Screen& before, const Screen& after, int row) {
    for (std::size_t r = 0; r < before.size(); ++r) {
      if (static_cast<int>(r) == row) continue;
      EXPECT_EQ(after[r], before[r]) << "row " << r << "\n" << Dump(after);
    }
  }

  TempFolder folder_;
  Matrix matrix_;
};

TEST_F(LineEditingTest, AMistakeMendedWithTheArrowKeysAndTheDataFileRecalledWithUp) {
  if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux(folder_, Command());
  PassTitle(tmux);
  const Screen before = tmux.Rows();
  tmux.TypeText("dxata.tx");
  tmux.Press("Left Left Left Left Left Left BSpace End");
  tmux.TypeText("t");
  Screen screen = tmux.WaitFor([](const Screen& s) { return Shows(s, kDataRow, 0, "Enter"); });
  screen =
      tmux.WaitFor([](const Screen& s) { return Shows(s, kDataRow, kDataColumn, "data.txt   "); });
  EXPECT_TRUE(Shows(screen, kDataRow, 0, std::string(kDataPrompt) + "data.txt   ")) << Dump(screen);
  EXPECT_EQ(tmux.Cursor(), std::make_pair(kDataColumn + 8, kDataRow));
  ExpectOtherRowsAlike(before, screen, kDataRow);
  tmux.Type("");

  screen = tmux.WaitFor([](const Screen& s) { return Shows(s, kOutputRow, 0, kOutputPrompt); });
  tmux.WaitForCursor(kOutputColumn, kOutputRow);
  tmux.Press("Up");
  screen =
      tmux.WaitFor([](const Screen& s) { return Shows(s, kOutputRow, kOutputColumn, "data.txt"); });
  EXPECT_TRUE(Shows(screen, kOutputRow, kOutputColumn, "data.txt ")) << Dump(screen);
  tmux.Press("C-w");
  tmux.Type("links.txt");
  AnswerTheQuestions(tmux);
  EXPECT_EQ(Status(), "0\n");
  EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"),
            ExpectedLinks(matrix_, RowNumbers(5), false, false));
  ExpectModesKept();
}

TEST_F(LineEditingTest, TabCompletesFileNames) {
  if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  std::filesystem::create_directory(folder_ / "results");
  WriteWholeFile(folder_ / "results" / "old.txt", "");
  WriteWholeFile(folder_ / "nodes-a.txt", "");
  WriteWholeFile(folder_ / "nodes-b.txt", "");
  WriteWholeFile(folder_ / "my network.txt", MatrixLines(matrix_, 1));
  TmuxSession tmux(folder_, Command());
  tmux.KeepOutput(folder_ / "output.bytes");
  PassTitle(tmux);
  const Screen before = tmux.Rows();
  struct Step {
    const char* typed;
    const char* shown;  // from the prompt's end, after Tab
    std::size_t bells;  // rung by this Tab
  };
  const Step steps[] = {
      {"my", "my network.txt ", 0},  // a unique file, a blank in its name
      {"res", "results/ ", 0},       // a folder, with its '/'
      {"nod", "nodes- ", 1},         // the common part of two, and the bell
      {"results/o", "results/old.txt ", 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.typed);
    tmux.Press("C-u");
    tmux.TypeText(step.typed);
    const std::size_t bells = Bells(ReadWholeFile(folder_ / "output.bytes"));
    tmux.Press("Tab");
    const Screen screen =
        tmux.WaitFor([&](const Screen& s) { return Shows(s, kDataRow, kDataColumn, step.shown); });
    EXPECT_TRUE(Shows(screen, kDataRow, kDataColumn, step.shown)) << Dump(screen);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Bells(ReadWholeFile(folder_ / "output.bytes")) - bells, step.bells);
    ExpectOtherRowsAlike(before, screen, kDataRow);
  }
  // The name completed is the data file's.
  tmux.Press("C-u");
  tmux.TypeText("  my");
  tmux.Press("Tab");
  tmux.Type("");
  tmux.WaitFor([](const Screen& s) { return Shows(s, kOutputRow, 0, kOutputPrompt); });
  tmux.WaitForCursor(kOutputColumn, kOutputRow);
  tmux.Type("links.txt");
  AnswerTheQuestions(tmux);
  EXPECT_EQ(Status(), "0\n");
  EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"),
            ExpectedLinks(matrix_, RowNumbers(5), false, false));
}

// What a user does at the terminal: text typed, keys pressed by their tmux names, bytes sent
// in one piece, a paste.
struct Action {
  enum class Kind { Text, Keys, Bytes, Paste, Bell } kind;
  std::string what;
};
Action Text(std::string text) { return {Action::Kind::Text, std::move(text)}; }
Action Keys(std::string keys) { return {Action::Kind::Keys, std::move(keys)}; }
Action Bytes(std::string bytes) { return {Action::Kind::Bytes, std::move(bytes)}; }
Action Pasted(std::string text) { return {Action::Kind::Paste, std::move(text)}; }
// Waits until the terminal has rung one bell more: the wait a lone Esc takes ends with it.
Action Bell() { return {Action::Kind::Bell, {}}; }

// Waits until the bytes kept in `file` hold `count` bells, at most 20 seconds.
void WaitForBells(const std::filesystem::path& file, std::size_t count) {
  Eventually([&] { return Bells(ReadWholeFile(file)) >= count; });
}

void Perform(TmuxSession& tmux, const Action& action) {
  switch (action.kind) {
    case Action::Kind::Text:
      tmux.TypeText(action.what);
      break;
    case Action::Kind::Keys:
      tmux.Press(action.what);
      break;
    case Action::Kind::Bytes:
      tmux.SendBytes(action.what);
      break;
    case Action::Kind::Paste:
      tmux.Paste(action.what);
      break;
    case Action::Kind::Bell:
      break;
  }
}

// Each key of the line editor beyond the arrows, at the data file's question: the answer as the
// row shows it and the cursor after the keys. A key that must change nothing is followed by a
// '!' typed, which shows where the cursor was and that nothing else came in.
TEST_F(LineEditingTest, EachEditingKeyAtARealTerminal) {
  if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux(folder_, Command());
  tmux.KeepOutput(folder_ / "output.bytes");
  PassTitle(tmux);
  const Screen before = tmux.Rows();
  struct Step {
    int line;
    std::vector<Action> actions;
    std::string shown;  // from the field's start, blanks after it
    int cursor;         // the cursor's column from the field's start
    std::size_t bells;
  };
  const std::string acute = "\xcc\x81";
  const Step steps[] = {
      {__LINE__, {Text("abc"), Keys("C-b C-b")}, "abc", 1, 0},
      {__LINE__, {Text("abc"), Keys("Home C-f")}, "abc", 1, 0},
      {__LINE__, {Text("net data.txt"), Keys("M-b")}, "net data.txt", 9, 0},
      {__LINE__, {Text("net data.txt"), Keys("Home M-f M-f")}, "net data.txt", 8, 0},
      {__LINE__, {Text("net data.txt"), Keys("C-Left C-Left")}, "net data.txt", 4, 0},
      {__LINE__, {Text("net data.txt"), Keys("Home C-Right")}, "net data.txt", 3, 0},
      {__LINE__, {Text("net data.txt"), Keys("Home M-d")}, " data.txt", 0, 0},
      {__LINE__, {Text("net data.txt"), Keys("M-BSpace")}, "net data.", 9, 0},
      {__LINE__, {Text("net data.txt"), Keys("C-w")}, "net ", 4, 0},
      {__LINE__, {Text("ab"), Keys("C-t")}, "ba", 2, 0},
      {__LINE__, {Text("abc"), Keys("Left C-t")}, "acb", 3, 0},
      {__LINE__, {Text("ab cd"), Keys("C-w C-y C-y")}, "ab cdcd", 7, 0},
      {__LINE__, {Text("a"), Keys("C-u C-y")}, "a", 1, 0},
      // The Esc forms: Esc with a key of no meaning rings once and takes the key whole.
      {__LINE__, {Text("ab"), Bytes("\x1b\x1b[D"), Text("!")}, "ab!", 3, 1},
      {__LINE__, {Text("ab"), Bytes("\x1b\xc3\xa9"), Text("!")}, "ab!", 3, 1},
      {__LINE__, {Text("ab"), Keys("Escape"), Bell(), Text("!")}, "ab!", 3, 1},
      // A character with its combining mark is one unit.
      {__LINE__, {Text("ae" + acute + "b"), Keys("Left BSpace")}, "ab", 1, 0},
      {__LINE__,
       {Text("ae" + acute + "b"), Keys("Left Left"), Text("!")},
       "a!e" + acute + "b",
       2,
       0},
      // CR and LF never enter the answer.
      {__LINE__, {Text("a"), Keys("C-v C-j"), Text("!")}, "a!", 2, 1},
      {__LINE__, {Text("a"), Keys("C-v Enter"), Text("!")}, "a!", 2, 1},
      // A paste is one insertion, whole or not at all.
      {__LINE__, {Text("ad"), Keys("Left"), Pasted("bc")}, "abcd", 3, 0},
      {__LINE__, {Text("a"), Pasted(std::string(140, 'x')), Text("!")}, "a!", 2, 1},
  };
  std::size_t bells = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.line);
    tmux.Press("C-a C-k");
    for (const Action& action : step.actions) {
      if (action.kind == Action::Kind::Bell) WaitForBells(folder_ / "output.bytes", bells + 1);
      Perform(tmux, action);
    }
    const std::string shown = step.shown + "   ";
    const auto done = [&](const Screen& s) {
      return Shows(s, kDataRow, kDataColumn, shown) &&
             tmux.Cursor() == std::make_pair(kDataColumn + step.cursor, kDataRow);
    };
    const Screen screen = tmux.WaitFor(done);
    EXPECT_TRUE(done(screen)) << Dump(screen);
    ExpectOtherRowsAlike(before, screen, kDataRow);
    bells += step.bells;
  }
  // Esc before Enter is Enter.
  tmux.Press("C-a C-k");
  tmux.TypeText("data.txt");
  tmux.SendBytes("\x1b\r");
  const Screen screen =
      tmux.WaitFor([](const Screen& s) { return Shows(s, kOutputRow, 0, kOutputPrompt); });
  ASSERT_TRUE(Shows(screen, kOutputRow, 0, kOutputPrompt)) << Dump(screen);
  // Every bell rung went out before the next question.
  const auto asked = [&] {
    return ReadWholeFile(folder_ / "output.bytes").find("Enter name of output") !=
           std::string::npos;
  };
  Eventually(asked);
  EXPECT_EQ(Bells(ReadWholeFile(folder_ / "output.bytes")), bells);
  tmux.Press("C-d");
  EXPECT_EQ(Status(), "1\n");
  ExpectModesKept();
}

// A paste of several lines answers as many questions: each line is one insertion, and its line
// end gives the answer.
TEST_F(LineEditingTest, APasteOfSeveralLinesAnswersTheQuestionsInTurn) {
  if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux(folder_, Command());
  PassTitle(tmux);
  tmux.Paste("data.txt\nlinks.txt\n");
  AnswerTheQuestions(tmux);
  EXPECT_EQ(Status(), "0\n");
  EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"),
            ExpectedLinks(matrix_, RowNumbers(5), false, false));
}

// Up and Down go through the answers of the question's kind alone: numbers at the numeric
// questions, letters at the one-letter ones, names at the name questions; a refused answer
// counts, an empty one does not.
TEST_F(LineEditingTest, UpGoesThroughTheAnswersOfTheQuestionsKind) {
  if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux(folder_, Command());
  tmux.KeepOutput(folder_ / "output.bytes");
  PassTitle(tmux);
  tmux.Type("data.txt");
  tmux.WaitFor([](const Screen& s) { return Shows(s, kOutputRow, 0, kOutputPrompt); });
  tmux.WaitForCursor(kOutputColumn, kOutputRow);
  tmux.Type("links.txt");
  struct Answer {
    int line;
    int row;
    const char* question;
    std::vector<std::string> recalled;  // shown after each Up in turn; none: Up rings
    const char* text;                   // then typed instead
  };
  const Answer answers[] = {
      // No number yet: the two names are not among them.
      {__LINE__, 9, "How many nodes", {}, "3"},
      // The refused 3 counts.
      {__LINE__, 9, "How many nodes", {"3"}, "5"},
      // No letter yet: the empty line at the title is none.
      {__LINE__, 12, "won't use. (y/n)", {}, "n"},
      {__LINE__, 11, "Should lines", {"n"}, "n"},
      {__LINE__, 11, "floating-point or integer", {"n"}, "i"},
      {__LINE__, 11, "weight=0", {"i", "n"}, "n"},
      {__LINE__, 13, "ID number", {"n", "i"}, "n"},
      {__LINE__, 15, "digits per column", {"5", "3"}, "1"},
      {__LINE__, 17, "How many spaces", {"1", "5"}, "0"},
  };
  std::size_t bells = 0;
  for (const Answer& answer : answers) {
    SCOPED_TRACE(answer.line);
    const auto asked = [&](const Screen& s) { return Asks(s, answer.row, answer.question); };
    Screen screen = tmux.WaitFor(asked);
    ASSERT_TRUE(asked(screen)) << Dump(screen);
    // The field starts where the question leaves the cursor.
    std::pair<int, int> field;
    Eventually([&] {
      field = tmux.Cursor();
      return field.second == answer.row;
    });
    std::vector<std::string> shown = answer.recalled;
    if (shown.empty()) {
      // Up rings and changes nothing: the '!' typed after it stands at the field's start.
      shown.emplace_back("!");
      ++bells;
    }
    for (const std::string& text : shown) {
      if (answer.recalled.empty()) {
        tmux.Press("Up");
        tmux.TypeText(text);
      } else {
        tmux.Press("Up");
      }
      const std::string row = text + "  ";
      screen =
          tmux.WaitFor([&](const Screen& s) { return Shows(s, answer.row, field.first, row); });
      EXPECT_TRUE(Shows(screen, answer.row, field.first, row)) << Dump(screen);
    }
    tmux.Press("C-a C-k");
    tmux.Type(answer.text);
  }
  EXPECT_EQ(Status(), "0\n");
  EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"),
            ExpectedLinks(matrix_, RowNumbers(5), false, false));
  EXPECT_EQ(Bells(ReadWholeFile(folder_ / "output.bytes")), bells);
}

// A name typed at the line editor that starts with "~/" is in the home folder, at the data
// file's question, at the output file's and at "UNIT 2?", Tab completing there; the screen
// shows the names as typed.
TEST_F(LineEditingTest, ATildeIsTheHomeFolderAtEachNameQuestion) {
  if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  std::filesystem::create_directory(folder_ / "home");
  WriteWholeFile(folder_ / "home" / "net.txt", MatrixLines(matrix_, 1));
  WriteWholeFile(folder_ / "home" / "links.txt", "old links");
  TmuxSession tmux(folder_, "env HOME=" + Quote((folder_ / "home").string()) + " " + Command());
  PassTitle(tmux);
  tmux.TypeText("~/ne");
  tmux.Press("Tab");
  Screen screen =
      tmux.WaitFor([](const Screen& s) { return Shows(s, kDataRow, kDataColumn, "~/net.txt "); });
  EXPECT_TRUE(Shows(screen, kDataRow, kDataColumn, "~/net.txt ")) << Dump(screen);
  tmux.Type("");
  tmux.WaitFor([](const Screen& s) { return Shows(s, kOutputRow, 0, kOutputPrompt); });
  tmux.WaitForCursor(kOutputColumn, kOutputRow);
  // The file there exists: the warning names it as typed, and N leaves it for "UNIT 2?".
  tmux.Type("~/links.txt");
  const auto warned = [](const Screen& s) {
    return std::any_of(s.begin(), s.end(), [](const std::string& row) {
      return row.find("~/links.txt") != std::string::npos &&
             row.find("will be lost") != std::string::npos;
    });
  };
  screen = tmux.WaitFor(warned);
  EXPECT_TRUE(warned(screen)) << Dump(screen);
  tmux.WaitFor([](const Screen& s) {
    return std::any_of(s.begin(), s.end(), [](const std::string& row) {
      return row.find("Okay? (Y or N)") != std::string::npos;
    });
  });
  tmux.Type("n");
  AnswerTheQuestions(tmux);
  const auto unit2 = [](const Screen& s) {
    return std::any_of(s.begin(), s.end(),
                       [](const std::string& row) { return row.rfind("UNIT 2?", 0) == 0; });
  };
  screen = tmux.WaitFor(unit2);
  ASSERT_TRUE(unit2(screen)) << Dump(screen);
  tmux.Type("~/unit2.txt");
  EXPECT_EQ(Status(), "0\n");
  EXPECT_EQ(ReadWholeFile(folder_ / "home" / "unit2.txt"),
            ExpectedLinks(matrix_, RowNumbers(5), false, false));
  EXPECT_EQ(ReadWholeFile(folder_ / "home" / "links.txt"), "old links");
}

// Piped names and the command line's are used as they are: "~/" is a folder named "~".
TEST_F(LineEditingTest, PipedAndCommandLineNamesKeepTheirTilde) {
  std::filesystem::create_directory(folder_ / "home");
  std::filesystem::create_directory(folder_ / "~");
  WriteWholeFile(folder_ / "~" / "data.txt", MatrixLines(matrix_, 1));
  WriteWholeFile(folder_ / "~" / "links.txt", "");
  ::setenv("HOME", (folder_ / "home").c_str(), 1);
  const RunResult run = RunZelkova(
      folder_.path(),
      AnswerLines({"", "~/data.txt", "~/links.txt", "N", "5", "n", "n", "i", "n", "n", "1", "0"}),
      {"~/arguments.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(folder_ / "~" / "arguments.txt"),
            ExpectedLinks(matrix_, RowNumbers(5), false, false));
  EXPECT_TRUE(std::filesystem::is_empty(folder_ / "home"));
}

TEST_F(LineEditingTest, ALongLineStopsAtItsMostBytesAndScrollsSidewaysOnItsRow) {
  if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux(folder_, Command());
  tmux.KeepOutput(folder_ / "output.bytes");
  PassTitle(tmux);
  const Screen before = tmux.Rows();
  std::string typed;
  for (int i = 0; i < 140; ++i) typed += static_cast<char>('a' + i % 26);
  const std::string kept = typed.substr(0, 131);
  tmux.TypeText(typed);
  // The '<' and the 51 characters before the cursor fill the row to its last column but one.
  const std::string end = "<" + kept.substr(131 - 51);
  Screen screen =
      tmux.WaitFor([&](const Screen& s) { return Shows(s, kDataRow, kDataColumn, end); });
  EXPECT_TRUE(Shows(screen, kDataRow, 0, kDataPrompt + end + " ")) << Dump(screen);
  EXPECT_EQ(tmux.Cursor(), std::make_pair(79, kDataRow));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Bells(ReadWholeFile(folder_ / "output.bytes")), 140u - 131u);
  ExpectOtherRowsAlike(before, screen, kDataRow);
  // Home shows the start, the cursor on it, and the '>' at the right edge.
  tmux.Press("Home");
  const std::string start = kept.substr(0, 52) + ">";
  screen = tmux.WaitFor([&](const Screen& s) { return Shows(s, kDataRow, kDataColumn, start); });
  EXPECT_TRUE(Shows(screen, kDataRow, 0, kDataPrompt + start)) << Dump(screen);
  EXPECT_EQ(tmux.Cursor(), std::make_pair(kDataColumn, kDataRow));
  ExpectOtherRowsAlike(before, screen, kDataRow);
  // The whole line is the name asked for: none such is found, and the question comes again.
  tmux.Type("");
  screen = tmux.WaitFor([](const Screen& s) { return Shows(s, 3, 1, "File not found: "); });
  EXPECT_TRUE(Shows(screen, 3, 1, "File not found: " + kept.substr(0, 63))) << Dump(screen);
  tmux.Press("C-d");
  EXPECT_EQ(Status(), "1\n");
}

// Ctrl-D ends the input (an error stop), Ctrl-C interrupts, another program ends the run with
// SIGTERM: the terminal's modes are as before, bracketed paste off again.
TEST_F(LineEditingTest, TheTerminalsModesAfterAnErrorStopAndAnInterrupt) {
  if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* key;  // or "TERM" for the signal
    const char* status;
    const char* report;
  };
  const Case cases[] = {{"C-d", "1\n", "run-time error F6501: READ(CON)"},
                        {"C-c", "130\n", ""},
                        {"TERM", "143\n", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::filesystem::remove(folder_ / "modes-after");
    std::filesystem::remove(folder_ / "status");
    std::filesystem::remove(folder_ / "output.bytes");
    TmuxSession tmux(folder_, Command());
    tmux.KeepOutput(folder_ / "output.bytes");
    PassTitle(tmux);
    tmux.TypeText("partly typed");
    tmux.WaitFor([](const Screen& s) { return Shows(s, kDataRow, kDataColumn, "partly typed"); });
    EXPECT_EQ(WaitForPasteMode(folder_ / "output.bytes", 'h'), 'h');
    if (std::string(c.key) == "C-d") tmux.Press("C-u");
    if (std::string(c.key) == "TERM") {
      const std::string pid = ZelkovaUnder(tmux.PanePid());
      ASSERT_FALSE(pid.empty());
      EXPECT_EQ(std::system(("kill -TERM " + pid).c_str()), 0);
    } else {
      tmux.Press(c.key);
    }
    EXPECT_EQ(Status(), c.status);
    ExpectModesKept();
    EXPECT_EQ(WaitForPasteMode(folder_ / "output.bytes", 'l'), 'l');
    if (*c.report != '\0') {
      const Screen screen = tmux.WaitFor([&](const Screen& s) {
        return std::any_of(s.begin(), s.end(), [&](const std::string& row) {
          return row.find(c.report) != std::string::npos;
        });
      });
      EXPECT_TRUE(std::any_of(screen.begin(), screen.end(), [&](const std::string& row) {
        return row.find(c.report) != std::string::npos;
      })) << Dump(screen);
    }
  }
}

// Ctrl-Z under a shell with job control: the program stops with the terminal's modes given
// back, and when the shell continues it, the line is drawn again and editing goes on.
TEST_F(LineEditingTest, CtrlZSuspendsAndTheLineIsDrawnAgainOnResuming) {
  if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  if (std::system("command -v bash >/dev/null 2>&1") != 0) GTEST_SKIP() << "no bash";
  TmuxSession tmux(folder_, "env PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i");
  tmux.WaitFor([](const Screen& s) { return Shows(s, 0, 0, "$"); });
  // The job is a subshell, so that the shell waits for the whole of it.
  tmux.Type("(stty -g > modes-before; " + Quote(ZELKOVA_BINARY) +
            "; echo $? > status; stty -g > modes-after)");
  PassTitle(tmux);
  tmux.TypeText("data");
  tmux.WaitFor([](const Screen& s) { return Shows(s, kDataRow, kDataColumn, "data"); });
  tmux.Press("C-z");
  Screen screen = tmux.WaitFor([](const Screen& s) {
    return std::any_of(s.begin(), s.end(), [](const std::string& row) {
      return row.find("Stopped") != std::string::npos;
    });
  });
  ASSERT_TRUE(std::any_of(screen.begin(), screen.end(), [](const std::string& row) {
    return row.find("Stopped") != std::string::npos;
  })) << Dump(screen);
  // The program is stopped, its subshell with it.
  EXPECT_EQ(StateOf(ZelkovaUnder(tmux.PanePid())), 'T');
  tmux.Type("clear; fg");
  // The line comes back on the row where the cursor stands, at the column it began in.
  screen = tmux.WaitFor([](const Screen& s) {
    return std::any_of(s.begin(), s.end(),
                       [](const std::string& row) { return Shows({row}, 0, kDataColumn, "data"); });
  });
  const auto [column, row] = tmux.Cursor();
  EXPECT_EQ(column, kDataColumn + 4);
  EXPECT_TRUE(Shows(screen, row, kDataColumn, "data ")) << Dump(screen);
  tmux.Type(".txt");
  tmux.WaitFor([](const Screen& s) {
    return std::any_of(s.begin(), s.end(), [](const std::string& r) {
      return r.find("Enter name of output file:") != std::string::npos;
    });
  });
  tmux.Press("C-d");
  EXPECT_EQ(Status(), "1\n");
  ExpectModesKept();
}

// Bracketed paste goes off while the program is stopped and comes back with it, under a shell
// that sets no such mode of its own.
TEST_F(LineEditingTest, BracketedPasteIsOffWhileTheProgramIsStopped) {
  if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  if (std::system("command -v dash >/dev/null 2>&1") != 0) GTEST_SKIP() << "no dash";
  TmuxSession tmux(folder_, "env PS1='$ ' dash -i");
  tmux.KeepOutput(folder_ / "output.bytes");
  tmux.WaitFor([](const Screen& s) { return Shows(s, 0, 0, "$"); });
  tmux.Type(Quote(ZELKOVA_BINARY));
  PassTitle(tmux);
  tmux.TypeText("data");
  tmux.WaitFor([](const Screen& s) { return Shows(s, kDataRow, kDataColumn, "data"); });
  EXPECT_EQ(WaitForPasteMode(folder_ / "output.bytes", 'h'), 'h');
  tmux.Press("C-z");
  const std::string pid = ZelkovaUnder(tmux.PanePid());
  Eventually([&] { return StateOf(pid) == 'T'; });
  ASSERT_EQ(StateOf(pid), 'T');
  EXPECT_EQ(WaitForPasteMode(folder_ / "output.bytes", 'l'), 'l');
  tmux.Type("fg");
  EXPECT_EQ(WaitForPasteMode(folder_ / "output.bytes", 'h'), 'h');
  tmux.Press("C-c");
  EXPECT_EQ(WaitForPasteMode(folder_ / "output.bytes", 'l'), 'l');
}

TEST_F(LineEditingTest, ATerminalTooSmallShowsWhyAndTheTitleOnceEnlarged) {
  if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux(folder_, Command(), 60, 20);
  const std::string message =
      "zelkova needs a terminal of at least 80 columns and 25 rows; this one has 60 columns and "
      "20 rows. Enlarge it, or press Ctrl-C to stop.";
  // The message takes the first rows of the 60 columns, broken at blanks.
  const auto shown = [&](const Screen& s) { return ShowsLines(s, LinesAtBlanks(message, 60)); };
  Screen screen = tmux.WaitFor(shown);
  EXPECT_TRUE(shown(screen)) << Dump(screen);
  EXPECT_EQ(LinesAtBlanks(message, 60).size(), 3u);
  // After each change of size the message is written again, with the new size.
  tmux.Resize(70, 24);
  std::string larger = message;
  larger.replace(larger.find("60 columns and 20 rows"), 22, "70 columns and 24 rows");
  const auto shownAgain = [&](const Screen& s) { return ShowsLines(s, LinesAtBlanks(larger, 70)); };
  screen = tmux.WaitFor(shownAgain);
  EXPECT_TRUE(shownAgain(screen)) << Dump(screen);
  tmux.Resize(80, 25);
  screen = tmux.WaitFor([](const Screen& s) { return Shows(s, 24, 0, " press Enter"); });
  EXPECT_TRUE(Shows(screen, 10, 36, "zelkova")) << Dump(screen);
  EXPECT_TRUE(Shows(screen, 24, 0, " press Enter to continue"));
  for (int row = 0; row < 10; ++row) EXPECT_EQ(screen[static_cast<std::size_t>(row)], "");
  tmux.Press("C-c");
  EXPECT_EQ(Status(), "130\n");
  ExpectModesKept();
}

TEST_F(LineEditingTest, PipedAnswersAtATerminalTooSmallGetTheMessageOnStandardError) {
  if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  WriteWholeFile(folder_ / "answers", AnswerLines({"", "data.txt", "links.txt", "5", "n", "n", "i",
                                                   "n", "n", "1", "0"}));
  TmuxSession tmux(
      folder_, Quote(ZELKOVA_BINARY) + " < answers 2> errors; echo $? > status; sleep 600", 60, 20);
  ASSERT_TRUE(WaitForFile(folder_ / "status"));
  EXPECT_EQ(ReadWholeFile(folder_ / "status"), "0\n");
  EXPECT_EQ(ReadWholeFile(folder_ / "errors"),
            "zelkova needs a terminal of at least 80 columns and 25 rows; this one has 60 "
            "columns and 20 rows. Enlarge it, or press Ctrl-C to stop.\n");
  EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"),
            ExpectedLinks(matrix_, RowNumbers(5), false, false));
}

}  // namespace
}  // namespace zelkova::runs
