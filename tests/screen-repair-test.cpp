// The screen at a real terminal, repaired and left clean: tmux at 80 by 25, keys typed with
// send-keys, the screen read with capture-pane. After Ctrl-Z and fg, a shrink and a growth, and
// Ctrl-L the screen comes back as it was; a run leaves nothing behind, and whatever comes after
// it starts below what it wrote.
#include <gtest/gtest.h>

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

constexpr char kShellText[] = "SHELL";
constexpr int kNodesRow = 9;
constexpr char kNodesQuestion[] = " How many nodes in the matrix? (5-32767) ";

bool Has(const Screen& screen, const std::string& text) {
  return std::any_of(screen.begin(), screen.end(),
                     [&](const std::string& row) { return row.find(text) != std::string::npos; });
}

// The row that starts with `text`, or -1.
int RowStarting(const Screen& screen, const std::string& text) {
  for (std::size_t row = 0; row < screen.size(); ++row) {
    if (screen[row].rfind(text, 0) == 0) return static_cast<int>(row);
  }
  return -1;
}

// A folder with a 5-node data file of three-digit columns and the script that runs zelkova in the
// session, then writes its status and, as a shell's prompt would, some text of its own.
class ScreenRepairTest : public ::testing::Test {
 protected:
  ScreenRepairTest() : matrix_(5, std::vector<int>(5, 0)) {
    for (std::size_t r = 0; r < 5; ++r) matrix_[r][(r * 2) % 5] = static_cast<int>(r) + 1;
    WriteData();
    WriteWholeFile(folder_ / "run.sh", Quote(ZELKOVA_BINARY) +
                                           " \"$@\"\necho $? > status\nprintf '" + kShellText +
                                           "'\nsleep 600\n");
  }

  void WriteData() { WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix_, 3)); }

  std::string Command(const std::string& redirections = {}) const {
    return "sh " + Quote((folder_ / "run.sh").string()) + redirections;
  }

  static Screen WaitForScreen(TmuxSession& tmux, const std::string& text) {
    return tmux.WaitFor([&](const Screen& s) { return Has(s, text); });
  }

  // Types the answers up to the node count, which is left typed as "4" without Enter.
  static void UpToTheNodeCount(TmuxSession& tmux) {
    tmux.WaitFor([](const Screen& s) { return Shows(s, 24, 0, " press Enter"); });
    tmux.Type("");
    tmux.WaitFor([](const Screen& s) { return Shows(s, 2, 0, "Enter name of data file:"); });
    tmux.WaitForCursor(27, 2);
    tmux.Type("data.txt");
    tmux.WaitFor([](const Screen& s) { return Shows(s, 3, 0, "Enter name of output file:"); });
    tmux.WaitForCursor(29, 3);
    tmux.Type("links.txt");
    tmux.WaitFor([](const Screen& s) { return Shows(s, kNodesRow, 5, kNodesQuestion); });
    tmux.WaitForCursor(5 + 41, kNodesRow);
    tmux.TypeText("4");
    tmux.WaitFor(
        [](const Screen& s) { return Shows(s, kNodesRow, 5, std::string(kNodesQuestion) + "4"); });
    tmux.WaitForCursor(5 + 42, kNodesRow);
  }

  // Types the answers after the node count, each once its question stands unanswered.
  static void TheOtherAnswers(TmuxSession& tmux) {
    struct Answer {
      int row;
      const char* question;
      const char* text;
    };
    const Answer answers[] = {
        {12, "won't use. (y/n)", "n"},
        {11, "Should lines", "n"},
        {11, "floating-point or integer", "i"},
        {11, "weight=0", "n"},
        {13, "ID number", "n"},
        {15, "digits per column", "3"},
        {17, "How many spaces", "0"},
    };
    for (const Answer& answer : answers) {
      SCOPED_TRACE(answer.question);
      const auto asked = [&](const Screen& s) { return Asks(s, answer.row, answer.question); };
      const Screen screen = tmux.WaitFor(asked);
      ASSERT_TRUE(asked(screen)) << Dump(screen);
      tmux.Type(answer.text);
    }
  }

  // Waits until the screen and the cursor are `screen` and `cursor` again.
  static void ExpectGivenBack(TmuxSession& tmux, const Screen& screen, std::pair<int, int> cursor) {
    const Screen now = tmux.WaitFor([&](const Screen& s) { return s == screen; });
    EXPECT_EQ(now, screen) << Dump(now) << "\nwanted:\n" << Dump(screen);
    tmux.WaitForCursor(cursor.first, cursor.second);
    EXPECT_EQ(tmux.Cursor(), cursor);
  }

  // The run has ended and the script has written its own text.
  static Screen WaitForTheEnd(TmuxSession& tmux) {
    return tmux.WaitFor([](const Screen& s) { return RowStarting(s, kShellText) >= 0; });
  }

  TempFolder folder_;
  Matrix matrix_;
};

TEST_F(ScreenRepairTest, CtrlZAShellCommandAndFgGiveTheScreenBack) {
  if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  if (std::system("command -v bash >/dev/null 2>&1") != 0) GTEST_SKIP() << "no bash";
  TmuxSession tmux(folder_, "env PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i");
  tmux.WaitFor([](const Screen& s) { return Shows(s, 0, 0, "$"); });
  tmux.Type(Quote(ZELKOVA_BINARY));
  UpToTheNodeCount(tmux);
  const Screen before = tmux.Rows();
  const auto cursor = tmux.Cursor();
  tmux.Press("C-z");
  Screen screen = WaitForScreen(tmux, "Stopped");
  ASSERT_TRUE(Has(screen, "Stopped")) << Dump(screen);
  // The shell's text starts below the screen's lowest row, the question's: nothing of the
  // screen was overwritten.
  const int stopped = RowStarting(screen, "[1]+");
  EXPECT_GT(stopped, kNodesRow) << Dump(screen);
  for (int row = 0; row <= kNodesRow; ++row) {
    EXPECT_EQ(screen[static_cast<std::size_t>(row)], before[static_cast<std::size_t>(row)]);
  }
  tmux.Type("echo some shell text; echo more");
  WaitForScreen(tmux, "more");
  tmux.Type("fg");
  ExpectGivenBack(tmux, before, cursor);
  // Editing goes on where it stood.
  tmux.TypeText("2");
  screen = tmux.WaitFor(
      [](const Screen& s) { return Shows(s, kNodesRow, 5, std::string(kNodesQuestion) + "42"); });
  EXPECT_TRUE(Shows(screen, kNodesRow, 5, std::string(kNodesQuestion) + "42")) << Dump(screen);
  tmux.Press("C-c");
}

// Continued in the background, the run draws nothing and changes no mode of the terminal; fg
// then gives the screen back.
TEST_F(ScreenRepairTest, AfterBgNothingIsDrawnAndNoModeIsChanged) {
  if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  if (std::system("command -v bash >/dev/null 2>&1") != 0) GTEST_SKIP() << "no bash";
  TmuxSession tmux(folder_, "env PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i");
  tmux.WaitFor([](const Screen& s) { return Shows(s, 0, 0, "$"); });
  tmux.Type("stty -g > modes-before; " + Quote(ZELKOVA_BINARY));
  UpToTheNodeCount(tmux);
  const Screen before = tmux.Rows();
  const auto cursor = tmux.Cursor();
  tmux.Press("C-z");
  WaitForScreen(tmux, "Stopped");
  tmux.Type("bg");
  // The shell runs a command of its own after the run was continued: had the run drawn its
  // screen, the shell's earlier text would be gone.
  tmux.Type("stty -g > modes-in-background; echo marker");
  const Screen screen = tmux.WaitFor([](const Screen& s) { return RowStarting(s, "marker") >= 0; });
  ASSERT_GE(RowStarting(screen, "marker"), 0) << Dump(screen);
  EXPECT_GE(RowStarting(screen, "$ bg"), 0) << Dump(screen);
  EXPECT_TRUE(WaitForFile(folder_ / "modes-in-background"));
  EXPECT_EQ(ReadWholeFile(folder_ / "modes-in-background"),
            ReadWholeFile(folder_ / "modes-before"));
  tmux.Type("fg");
  ExpectGivenBack(tmux, before, cursor);
  tmux.Press("C-c");
}

TEST_F(ScreenRepairTest, AShrinkAndAGrowthBackGiveTheScreenBack) {
  if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux(folder_, Command());
  UpToTheNodeCount(tmux);
  const Screen before = tmux.Rows();
  const auto cursor = tmux.Cursor();
  tmux.Resize(60, 20);
  Screen screen = WaitForScreen(tmux, "this one has 60 columns and 20 rows");
  EXPECT_EQ(screen[0], "zelkova needs a terminal of at least 80 columns and 25 rows;")
      << Dump(screen);
  // Keys that edit are dropped meanwhile.
  tmux.TypeText("9");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  tmux.Resize(80, 25);
  ExpectGivenBack(tmux, before, cursor);
  tmux.Press("BSpace");
  tmux.Type("5");
  TheOtherAnswers(tmux);
  screen = WaitForTheEnd(tmux);
  EXPECT_EQ(screen[kNodesRow], "     " + std::string(kNodesQuestion) + "5") << Dump(screen);
  EXPECT_EQ(ReadWholeFile(folder_ / "status"), "0\n");
}

TEST_F(ScreenRepairTest, CtrlLAfterTheScreenWasWrittenOver) {
  if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux(folder_, Command());
  UpToTheNodeCount(tmux);
  const Screen before = tmux.Rows();
  const auto cursor = tmux.Cursor();
  {
    std::ofstream pane(tmux.PaneTty());
    pane << "\x1b[5;1Hwritten over by another program\x1b[20;10H and here" << std::flush;
  }
  Screen screen = WaitForScreen(tmux, "and here");
  ASSERT_TRUE(Has(screen, "written over")) << Dump(screen);
  tmux.Press("C-l");
  ExpectGivenBack(tmux, before, cursor);
  tmux.Press("C-c");
}

TEST_F(ScreenRepairTest, ALongRefusedAnswerLeavesNothingBehindTheNextOne) {
  if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux(folder_, Command());
  UpToTheNodeCount(tmux);
  // "4" and a tail that reaches the row's last columns: refused, as 4 nodes are too few.
  tmux.Type(std::string(32, 'x'));
  tmux.WaitFor([](const Screen& s) {
    return s[kNodesRow] == std::string(5, ' ') + std::string(kNodesQuestion).substr(0, 40);
  });
  tmux.Type("5");
  TheOtherAnswers(tmux);
  const Screen screen = WaitForTheEnd(tmux);
  EXPECT_EQ(screen[kNodesRow], "      How many nodes in the matrix? (5-32767) 5") << Dump(screen);
}

// Each way a run ends leaves the cursor at the start of the row below the lowest row written:
// what comes after the run (here the script's own text, as a shell's prompt would) overwrites
// nothing.
TEST_F(ScreenRepairTest, WhatFollowsARunStartsBelowEverythingItWrote) {
  if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    int line;
    const char* how;
    bool wide;            // a weight of 100: the link fields widen, with a note on row 23
    bool declined;        // the output file exists and is declined: UNIT 2? asks for a name
    bool endsEarly;       // Ctrl-D at the node count: an error stop with its report
    std::string piped;    // the answers, piped, with a refused one noted on standard error
    int shellRow;         // where the script's text comes, right below the run's lowest row
    std::string lastRow;  // the start of the row right above it
  };
  const std::string noted = "zelkova: \"3\" refused at \"How many nodes in the matrix? (5-32767)\"";
  const Case cases[] = {
      {__LINE__, "normal end", false, false, false, {}, 22, "    0  0  0  5  5"},
      {__LINE__, "widened fields", true, false, false, {}, 24, "      Link fields widened"},
      {__LINE__, "UNIT 2?", false, true, false, {}, 23, "UNIT 2? other.txt"},
      // The report's own first line is empty.
      {__LINE__, "error stop", false, false, true, {}, kNodesRow + 4, "- end of file encountered"},
      {__LINE__, "piped answers", false, false, false,
       AnswerLines({"", "data.txt", "links.txt", "3", "5", "n", "n", "i", "n", "n", "3", "0"}), 23,
       noted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    std::filesystem::remove(folder_ / "status");
    std::filesystem::remove(folder_ / "links.txt");
    std::filesystem::remove(folder_ / "other.txt");
    matrix_[4][4] = c.wide ? 100 : 5;
    WriteData();
    if (c.declined) WriteWholeFile(folder_ / "links.txt", "old\r\n");
    if (!c.piped.empty()) WriteWholeFile(folder_ / "answers", c.piped);
    TmuxSession tmux(folder_, Command(c.piped.empty() ? "" : " < answers"));
    if (c.piped.empty()) {
      if (c.declined) {
        tmux.WaitFor([](const Screen& s) { return Shows(s, 24, 0, " press Enter"); });
        tmux.Type("");
        tmux.WaitFor([](const Screen& s) { return Shows(s, 2, 0, "Enter name of data file:"); });
        tmux.WaitForCursor(27, 2);
        tmux.Type("data.txt");
        tmux.WaitFor([](const Screen& s) { return Shows(s, 3, 0, "Enter name of output file:"); });
        tmux.WaitForCursor(29, 3);
        tmux.Type("links.txt");
        WaitForScreen(tmux, "Okay? (Y or N)");
        tmux.Type("N");
        tmux.WaitFor([](const Screen& s) { return Shows(s, kNodesRow, 5, kNodesQuestion); });
        tmux.WaitForCursor(5 + 41, kNodesRow);
        tmux.Type("5");
      } else {
        UpToTheNodeCount(tmux);
        tmux.Press(c.endsEarly ? "C-u C-d" : "BSpace");
        if (!c.endsEarly) tmux.Type("5");
      }
      if (!c.endsEarly) TheOtherAnswers(tmux);
      if (c.declined) {
        WaitForScreen(tmux, "UNIT 2?");
        tmux.Type("other.txt");
      }
    }
    const Screen screen = WaitForTheEnd(tmux);
    const int shell = RowStarting(screen, kShellText);
    ASSERT_GT(shell, 0) << Dump(screen);
    EXPECT_EQ(shell, c.shellRow) << Dump(screen);
    EXPECT_EQ(screen[static_cast<std::size_t>(shell)], kShellText) << Dump(screen);
    EXPECT_EQ(screen[static_cast<std::size_t>(shell - 1)].rfind(c.lastRow, 0), 0u) << Dump(screen);
    for (std::size_t row = static_cast<std::size_t>(shell) + 1; row < screen.size(); ++row) {
      EXPECT_EQ(screen[row], "") << Dump(screen);
    }
    if (c.declined) {
      EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"), "old\r\n");
    }
    if (c.endsEarly) {
      // The report starts right below the question it ended.
      EXPECT_EQ(screen[kNodesRow + 1], "") << Dump(screen);
      EXPECT_EQ(screen[kNodesRow + 2], "run-time error F6501: READ(CON)") << Dump(screen);
    }
    if (!c.piped.empty()) {
      // The note is written after the screen, never among its rows.
      EXPECT_EQ(RowStarting(screen, "zelkova: "), shell - 1) << Dump(screen);
    }
    const char* status = c.endsEarly ? "1\n" : "0\n";
    EXPECT_EQ(ReadWholeFile(folder_ / "status"), status);
  }
}

}  // namespace
}  // namespace zelkova::runs
