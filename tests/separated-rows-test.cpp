// Whole runs of rows of separated values, chosen by the answer 0 to the digits per column.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/link-file.h"
#include "tests/program-runner.h"

namespace zelkova::runs {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kDigitsAsked[] = "How many digits per column of the matrix? (including spaces)";
constexpr char kShown[] =
    " Format used: values separated by blanks, tabs, commas or semicolons                ";

// The answers of a run without format line, zeros dropped, with `skip` leading lines, an ID
// column of `idWidth` (0: none) that `skipIds` replaces by the row numbers, and `digits` typed
// at the digits question (each a line, the last the one accepted).
std::string Answers(std::size_t nodes, int skip, int idWidth, bool skipIds,
                    const std::vector<std::string>& digits, bool floatWeights = false) {
  std::vector<std::string> lines{"", "data.txt", "links.txt", std::to_string(nodes), "n"};
  lines.emplace_back(skip > 0 ? "y" : "n");
  if (skip > 0) lines.push_back(std::to_string(skip));
  lines.insert(lines.end(), {floatWeights ? "f" : "i", "n"});
  lines.emplace_back(idWidth > 0 ? "y" : "n");
  if (idWidth > 0) lines.insert(lines.end(), {std::to_string(idWidth), skipIds ? "y" : "n"});
  lines.insert(lines.end(), digits.begin(), digits.end());
  return AnswerLines(lines);
}

class SeparatedRowsTest : public ::testing::Test {
 protected:
  std::string Output() { return ReadWholeFile(folder_ / "links.txt"); }
  TempFolder folder_;
};

TEST_F(SeparatedRowsTest, RowsOfEachLayoutConvert) {
  const Matrix matrix = {
      {0, 3, 0, 0, 12}, {1, 0, -2, 0, 0}, {0, 0, 0, 7, 0}, {99, 0, 0, 0, -9}, {0, 5, 5, 0, 0}};
  struct Case {
    int line;
    std::string file;
    int skip;
    int idWidth;
    bool skipIds;
  };
  const Case cases[] = {
      // Blanks of varying width, whole-number reals among the values.
      {__LINE__, "0 3 0 0 12\r\n1   0 -2.0 0 0\n  0 0 0 7e0 0\r\n99 0 0 0 -9\r\n0 5.000 5 0 0\r\n",
       0, 0, false},
      // Tabs, with a header row and a label column whose names hold blanks.
      {__LINE__,
       "\tA\tB\tC\tD\tE\r\nEvelyn Jefferson\t0\t3\t\t0\t12\r\nb\t1\t0\t-2\t0\t0\r\nc d\t\t\t\t7\r\n"
       "e\t99\t0\t0\t0\t-9\r\nf\t0\t5\t5\t\t\r\n",
       1, 1, true},
      // Semicolons, decimal commas, quoted labels and a byte-order mark before the header.
      {__LINE__,
       "\xEF\xBB\xBF\"\";\"A\";\"B\";\"C\";\"D\";\"E\"\r\n\"a;b\";0;3;0;0;12,0\r\n"
       "\"c\";1;0;-2;0;0\r\n\"d\";0;0;0;7,00;0\r\n\"e\";99;0;0;0;-9\r\n\"f\";0;5;5;0;0\r\n",
       1, 1, true},
      // Commas with a blank after each, and the row numbers as kept IDs.
      {__LINE__,
       "1, 0, 3, 0, 0, 12\r\n2, 1, 0, -2, 0, 0\r\n3, 0, 0, 0, 7, 0\r\n4, 99, 0, 0, 0, -9\r\n"
       "5, 0, 5, 5, 0, 0,\r\n",
       0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove(folder_ / "links.txt");
    WriteWholeFile(folder_ / "data.txt", c.file);
    const RunResult result =
        RunZelkova(folder_.path(), Answers(5, c.skip, c.idWidth, c.skipIds, {"0"}));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_THAT(result.out, HasSubstr(kShown));
    // The spaces question is not asked after the answer 0.
    EXPECT_THAT(result.out, Not(HasSubstr("How many spaces")));
    EXPECT_EQ(Output(), ExpectedLinks(matrix, RowNumbers(5), false, false));
  }
}

TEST_F(SeparatedRowsTest, ALowerTriangleConvertsItsLowerCells) {
  // Each row holds the values up to the diagonal; the missing ones read as 0, nothing is
  // mirrored.
  WriteWholeFile(folder_ / "data.txt", "0\r\n4 0\r\n1 0 0\r\n0 2 8 0\r\n5 0 0 3 0\r\n");
  const RunResult result = RunZelkova(folder_.path(), Answers(5, 0, 0, false, {"0"}));
  EXPECT_EQ(result.status, 0);
  const Matrix lower = {
      {0, 0, 0, 0, 0}, {4, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 2, 8, 0, 0}, {5, 0, 0, 3, 0}};
  EXPECT_EQ(Output(), ExpectedLinks(lower, RowNumbers(5), false, false));
}

TEST_F(SeparatedRowsTest, TheAnswerZeroReadsAFixedColumnFileOfBlanksAsWell) {
  const Matrix matrix = {{0, 13, 0, 4, 0, 1}, {7, 0, 0, 0, 0, 22}, {0, 0, 0, -5, 0, 0},
                         {0, 6, 0, 0, 8, 0},  {1, 1, 1, 1, 1, 1},  {0, 0, 99, 0, 0, 0}};
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 4));
  const RunResult result = RunZelkova(folder_.path(), Answers(6, 0, 0, false, {"0"}));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(Output(), ExpectedLinks(matrix, RowNumbers(6), false, false));
}

TEST_F(SeparatedRowsTest, AnAnswerThatStartsWithNoDigitIsAskedAgain) {
  const Matrix matrix = {
      {0, 1, 0, 0, 2}, {3, 0, 0, 0, 0}, {0, 0, 4, 0, 0}, {0, 0, 0, 5, 0}, {6, 0, 0, 0, 7}};
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 2));
  // An empty line, blanks, a letter and a sign are refused; blanks before a digit are not.
  const RunResult result =
      RunZelkova(folder_.path(), Answers(5, 0, 0, false, {"", "   ", "x", "-2", "  2", "0"}));
  EXPECT_EQ(result.status, 0);
  std::string notes;
  for (const std::string answer : {"", "   ", "x", "-2"}) {
    notes += "zelkova: \"" + answer + "\" refused at \"" + kDigitsAsked + "\"\n";
  }
  EXPECT_EQ(result.err, notes);
  // The prompt was written five times, the hint once.
  std::size_t prompts = 0;
  for (std::size_t at = result.out.find(kDigitsAsked); at != std::string::npos;
       at = result.out.find(kDigitsAsked, at + 1)) {
    ++prompts;
  }
  EXPECT_EQ(prompts, 5u);
  EXPECT_THAT(result.out, HasSubstr(" Format used: (  5i2)"));
  EXPECT_EQ(Output(), ExpectedLinks(matrix, RowNumbers(5), false, false));
}

TEST_F(SeparatedRowsTest, ARowThatCannotBeReadStopsTheRunAndSaysWhy) {
  struct Case {
    int line;
    std::string badRow;  // the third row
    std::string report;  // the report's last line
  };
  const Case cases[] = {
      {__LINE__, "1 2 3.5 4 5",
       "- invalid character in integer field: row 3, column 5 (a fraction where a whole number is "
       "expected)"},
      {__LINE__, "1,2,x,4,5",
       "- invalid character in integer field: row 3, column 5 (not a number)"},
      {__LINE__, "1\t2\t1,000\t4\t5",
       "- invalid character in integer field: row 3, column 5 (a comma in a number)"},
      {__LINE__, "1 2 3 4 5 6",
       "- invalid character in integer field: row 3, column 11 (more values than nodes)"},
      {__LINE__, "1;2;40000;4;5",
       "- integer value out of range: row 3, column 5 (outside -32768 to 32767)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove(folder_ / "links.txt");
    WriteWholeFile(folder_ / "data.txt",
                   "1 0 0 0 2\r\n0 0 3 0 0\r\n" + c.badRow + "\r\n0 0 0 0 0\r\n" + "0 0 0 0 0\r\n");
    const RunResult result = RunZelkova(folder_.path(), Answers(5, 0, 0, false, {"0"}));
    EXPECT_EQ(result.status, 1);
    const std::string number =
        c.report.find("out of range") != std::string::npos ? "F6100" : "F6101";
    EXPECT_EQ(result.err,
              "\r\nrun-time error " + number + ": READ(internal)\r\n" + c.report + "\r\n");
    // The rows before it are in the output file.
    EXPECT_EQ(Output(), "(2i3,i2)  \r\n  1  1 1\r\n  1  5 2\r\n  2  3 3\r\n");
  }
}

TEST_F(SeparatedRowsTest, APointInARowOfSemicolonsWithDecimalCommasStopsTheRun) {
  // Whether a point is a decimal point is decided row by row: the same 1.000 reads as 1 in a row
  // without a decimal comma and stops the run in one with.
  struct Case {
    int line;
    std::string rows;  // five rows, each ended by CR LF
    bool floatWeights;
    std::string report;  // the report's last line; empty for a normal end
    Matrix converted;    // the rows whose links the output file holds
  };
  const Matrix ones = {{1, 0, 0, 0, 2}, {0, 0, 3, 0, 0}};
  const std::string head = "1;0;0;0;2\r\n0;0;3;0;0\r\n";
  const std::string tail = "0;0;0;0;0\r\n0;0;0;0;0\r\n";
  const Matrix withPoints = {{1, 0, 0, 0, 2}, {0, 0, 3, 0, 0}, {1, 1, 0, 0, 0}};
  const Case cases[] = {
      {__LINE__, head + "1,000;1.000;0;0;0\r\n" + tail, false,
       "- invalid character in integer field: row 3, column 7 (a point in a number of a row with "
       "decimal commas)",
       ones},
      {__LINE__, head + "0;2,5;1.000,5;0;0\r\n" + tail, true,
       "- invalid character in integer field: row 3, column 7 (a point in a number of a row "
       "with decimal commas)",
       ones},
      {__LINE__, head + "1;1.000;0;0;0\r\n" + tail, false, "", withPoints},
      {__LINE__, head + "1.000;1,000;0;0;0\r\n" + tail, false,
       "- invalid character in integer field: row 3, column 1 (a point in a number of a row with "
       "decimal commas)",
       ones},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove(folder_ / "links.txt");
    WriteWholeFile(folder_ / "data.txt", c.rows);
    const RunResult result =
        RunZelkova(folder_.path(), Answers(5, 0, 0, false, {"0"}, c.floatWeights));
    EXPECT_EQ(result.status, c.report.empty() ? 0 : 1);
    EXPECT_EQ(result.err, c.report.empty()
                              ? ""
                              : "\r\nrun-time error F6101: READ(internal)\r\n" + c.report + "\r\n");
    EXPECT_EQ(Output(), ExpectedLinks(c.converted, RowNumbers(5), c.floatWeights, false));
  }
}

}  // namespace
}  // namespace zelkova::runs
