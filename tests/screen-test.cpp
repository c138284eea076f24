// The binary in a real terminal: tmux on a server of the test's own, 80 by 25, answers typed
// with send-keys and the screen read with capture-pane.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/link-file.h"
#include "tests/program-runner.h"
#include "tests/tmux-session.h"

namespace zelkova::runs {
namespace {

TEST(ScreenTest, DialogueOnAnEightyByTwentyFiveTerminal) {
  if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  TempFolder folder;
  // 40 nodes of two columns each: 80-character lines, cut to 50 in the preview and 75 on row 21.
  Matrix matrix(40, std::vector<int>(40, 0));
  for (std::size_t r = 0; r < 40; ++r) matrix[r][(r * 7) % 40] = static_cast<int>(r % 9) + 1;
  const std::string lines = MatrixLines(matrix, 2);
  WriteWholeFile(folder / "data.txt", lines);
  WriteWholeFile(folder / "links.txt", "old\r\n");
  std::vector<std::string> dataLines;
  for (std::size_t at = 0; at < lines.size();) {
    const std::size_t end = lines.find("\r\n", at);
    dataLines.push_back(lines.substr(at, end - at));
    at = end + 2;
  }

  TmuxSession tmux(folder);
  auto screen = tmux.WaitFor([](const auto& s) { return Shows(s, 24, 0, " press Enter"); });
  EXPECT_TRUE(Shows(screen, 10, 36, "zelkova")) << Dump(screen);
  EXPECT_TRUE(Shows(screen, 18, 11, "A utility program for converting adjacency matrices"));
  EXPECT_TRUE(Shows(screen, 24, 0, " press Enter to continue"));

  tmux.Type("");
  screen = tmux.WaitFor([](const auto& s) { return Shows(s, 2, 0, "Enter name of data file:"); });
  tmux.Type("data.txt");
  screen = tmux.WaitFor([](const auto& s) { return Shows(s, 3, 0, "Enter name of output file:"); });
  EXPECT_TRUE(Shows(screen, 2, 27, "data.txt")) << Dump(screen);
  tmux.Type("links.txt");
  screen = tmux.WaitFor([](const auto& s) { return Shows(s, 6, 35, "Okay? (Y or N):"); });
  EXPECT_TRUE(Shows(screen, 3, 29, "links.txt")) << Dump(screen);
  EXPECT_TRUE(Shows(screen, 5, 1, "The present contents of links.txt        will be lost."))
      << Dump(screen);

  tmux.Type("Y");
  screen = tmux.WaitFor([](const auto& s) { return Shows(s, 9, 6, "How many nodes"); });
  EXPECT_TRUE(Shows(screen, 2, 3, "          1         2         3         4         5"))
      << Dump(screen);
  EXPECT_TRUE(Shows(screen, 3, 3, " 12345678901234567890123456789012345678901234567890"));
  for (int row = 4; row <= 7; ++row) {
    SCOPED_TRACE(row);
    std::string shown(1, ' ');  // the 1X before the line
    shown += dataLines[static_cast<std::size_t>(row - 4)].substr(0, 50);
    EXPECT_TRUE(Shows(screen, row, 3, shown)) << Dump(screen);
  }
  EXPECT_TRUE(Shows(screen, 4, 55, "<- First four lines"));
  EXPECT_TRUE(Shows(screen, 5, 55, "<- of your data file"));
  EXPECT_TRUE(Shows(screen, 6, 55, "<-"));
  EXPECT_TRUE(Shows(screen, 7, 55, "<-"));

  // Node count, format line, skip lines, weights, zeros, IDs, digits, spaces. Each answer is
  // typed only once its question shows: the terminal echoes typed-ahead keys wherever the
  // cursor stands at that moment.
  struct Answer {
    int row;
    const char* question;
    const char* text;
  };
  const Answer answers[] = {
      {9, "How many nodes", "40"},    {12, "won't use. (y/n)", "n"},
      {11, "Should lines", "n"},      {11, "floating-point or integer", "i"},
      {11, "weight=0", "n"},          {13, "ID number", "n"},
      {15, "digits per column", "2"}, {17, "How many spaces", "0"},
  };
  for (const Answer& answer : answers) {
    SCOPED_TRACE(answer.question);
    screen = tmux.WaitFor([&](const auto& s) {
      return s[static_cast<std::size_t>(answer.row)].find(answer.question) != std::string::npos;
    });
    ASSERT_NE(screen[static_cast<std::size_t>(answer.row)].find(answer.question), std::string::npos)
        << Dump(screen);
    tmux.Type(answer.text);
  }
  screen =
      tmux.WaitFor([&](const auto& s) { return Shows(s, 21, 2, dataLines.back().substr(0, 75)); });
  EXPECT_TRUE(Shows(screen, 9, 5, " How many nodes in the matrix? (5-32767) 40")) << Dump(screen);
  EXPECT_TRUE(
      Shows(screen, 11, 5, " Do you want to keep links with weight=0 in the output? (y/n) n"));
  // Questions written right after a reading, with no erase before them, lose their first
  // character to carriage control.
  EXPECT_TRUE(Shows(screen, 13, 5, " Does each row begin with an ID number? (y/n) n"))
      << Dump(screen);
  EXPECT_TRUE(
      Shows(screen, 15, 5, " How many digits per column of the matrix? (including spaces) 2"));
  // The hint under it was written before it, and stays.
  EXPECT_TRUE(Shows(screen, 16, 5,
                    " (0 if the values are separated by blanks, tabs, commas or semicolons)"))
      << Dump(screen);
  EXPECT_TRUE(Shows(screen, 17, 5, "How many spaces before the start of the first column? 0"));
  EXPECT_TRUE(Shows(screen, 18, 5, "Format used: ( 40i2)"));
  // The label follows a record that ended with $ and is shown whole; its byte 0x19 is one cell.
  EXPECT_TRUE(Shows(screen, 20, 5, " \u2193 last line of data read")) << Dump(screen);
  EXPECT_TRUE(Shows(screen, 21, 2, dataLines.back().substr(0, 75)));
  EXPECT_TRUE(Shows(screen, 21, 77, "   "));

  // The run ends normally and the file holds the links.
  WaitForFile(folder / "status");
  EXPECT_EQ(ReadWholeFile(folder / "status"), "0\n");
  EXPECT_EQ(ReadWholeFile(folder / "links.txt"),
            ExpectedLinks(matrix, RowNumbers(40), false, false));
}

TEST(ScreenTest, RefusedAnswersAreErasedAndAskedAgainInPlace) {
  if (!TmuxPresent()) GTEST_SKIP() << "tmux is not installed";
  TempFolder folder;
  Matrix matrix(5, std::vector<int>(5, 0));
  for (std::size_t r = 0; r < 5; ++r) matrix[r][r] = static_cast<int>(r) + 1;
  WriteWholeFile(folder / "data.txt",
                 "skipped\r\n" + MatrixLines(matrix, 2, {11, 12, 13, 14, 15}, 3));

  TmuxSession tmux(folder);
  tmux.WaitFor([](const auto& s) { return Shows(s, 24, 0, " press Enter"); });
  tmux.Type("");
  tmux.WaitFor([](const auto& s) { return Shows(s, 2, 0, "Enter name of data file:"); });
  tmux.Type("data.txt");
  tmux.WaitFor([](const auto& s) { return Shows(s, 3, 0, "Enter name of output file:"); });
  tmux.Type("links.txt");
  // Each answer is typed once the text that asks for it shows at its row; a refused answer
  // must vanish and the same question come back at the same place.
  struct Step {
    int row;
    const char* question;
    const char* text;
  };
  const Step steps[] = {
      {9, "How many nodes", "32768"},
      {9, "How many nodes", "5"},
      {12, "won't use. (y/n)", "maybe"},
      {12, "won't use. (y/n)", "n"},
      {11, "Should lines", "y"},
      {12, "How many lines do you want to skip?", "201"},
      {12, "How many lines do you want to skip?", "1"},
      {11, "floating-point or integer", "yes"},
      {11, "floating-point or integer", "i"},
      {11, "weight=0", "n"},
      {13, "ID number", "x"},
      {13, "ID number", "y"},
      {15, "spaces before the number?", "21"},
      {15, "spaces before the number?", "3"},
      {14, "ID numbers in the file be skipped", "x"},
      {14, "ID numbers in the file be skipped", "n"},
      {15, "digits per column", "2"},
      {17, "How many spaces", "0"},
  };
  std::vector<std::string> screen;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.text);
    // The question shows with nothing typed after it yet: a refused answer is gone.
    const auto asked = [&](const std::vector<std::string>& s) {
      return Asks(s, step.row, step.question);
    };
    // A refused answer's echo may not show yet when the question is looked at again: the
    // question must still stand unanswered a moment later.
    screen = tmux.WaitFor(asked);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    screen = tmux.WaitFor(asked);
    ASSERT_TRUE(asked(screen)) << Dump(screen);
    tmux.Type(step.text);
  }
  screen = tmux.WaitFor([&](const auto& s) { return Shows(s, 21, 2, " 15 0 0 0 0 5"); });
  // A question asked again after an erase is shown whole, its first character included.
  EXPECT_TRUE(Shows(screen, 9, 5, " How many nodes in the matrix? (5-32767) 5   ")) << Dump(screen);
  EXPECT_TRUE(
      Shows(screen, 11, 5, " Do you want to keep links with weight=0 in the output? (y/n) n    "));
  EXPECT_TRUE(Shows(screen, 12, 5, "  How many lines do you want to skip?  (0-200) 1    "));
  EXPECT_TRUE(Shows(screen, 13, 5, "  Does each row begin with an ID number? (y/n) y    "));
  EXPECT_TRUE(Shows(screen, 14, 5, " Should the ID numbers in the file be skipped? (y/n) n    "));
  EXPECT_TRUE(Shows(screen, 18, 5, "Format used: (i 3,  5i2)"));
  EXPECT_TRUE(Shows(screen, 21, 2, " 15 0 0 0 0 5"));
}

}  // namespace
}  // namespace zelkova::runs
