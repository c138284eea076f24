// Whole runs of data files with stray bytes among their lines: CRs that do not end a line, NUL
// and Ctrl-Z bytes, each case checked by the links written and the exact report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/link-file.h"
#include "tests/program-runner.h"

namespace zelkova::runs {
namespace {

constexpr std::size_t kNodes = 5;

// The rows of every case: one-digit values, zeros dropped.
const Matrix kRows = {
    {0, 1, 0, 2, 0}, {3, 0, 0, 0, 1}, {0, 0, 4, 0, 0}, {1, 1, 0, 0, 5}, {0, 0, 3, 4, 5}};

// How the rows are laid out, and so which answers convert them.
enum class Layout {
  Fixed,       // one digit per column, no leading spaces
  Separated,   // values separated by blanks: 0 digits per column
  FormatLine,  // one digit per column under the format line that the data starts with
};

// The format line of Layout::FormatLine.
const std::string kFormatLine = "(5i1)\r\n";

// Row r (from 0) of kRows as the layout writes it, without a line end.
std::string Row(std::size_t r, Layout layout) {
  std::string text;
  for (const int value : kRows[r]) {
    if (layout == Layout::Separated && !text.empty()) text += ' ';
    text += static_cast<char>('0' + value);
  }
  return text;
}

// Rows `from` to `to` (from 0, `to` excluded), each ended by CR LF.
std::string Rows(std::size_t from, std::size_t to, Layout layout) {
  std::string text;
  for (std::size_t r = from; r < to; ++r) text += Row(r, layout) + "\r\n";
  return text;
}

// The answers for kNodes nodes, integer weights, zeros dropped, no IDs, `skip` leading lines.
std::string Answers(Layout layout, int skip) {
  std::vector<std::string> lines{"", "data.txt", "links.txt", std::to_string(kNodes)};
  lines.emplace_back(layout == Layout::FormatLine ? "y" : "n");
  lines.emplace_back(skip > 0 ? "y" : "n");
  if (skip > 0) lines.push_back(std::to_string(skip));
  lines.insert(lines.end(), {"i", "n", "n"});
  if (layout == Layout::Fixed) lines.insert(lines.end(), {"1", "0"});
  if (layout == Layout::Separated) lines.emplace_back("0");
  return AnswerLines(lines);
}

// The report of a stop in the decoding of a row.
std::string RowReport(const std::string& message) {
  return "\r\nrun-time error F6101: READ(internal)\r\n- invalid character in integer field: " +
         message + "\r\n";
}

struct Case {
  int line;
  std::string what;
  Layout layout;
  std::string data;
  int skip;
  std::string report;       // empty: a normal end
  std::size_t rowsWritten;  // the rows of kRows whose links the output file holds
};

class StrayBytesTest : public ::testing::Test {
 protected:
  void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "line " << c.line << ": " << c.what);
      std::filesystem::remove(folder_ / "links.txt");
      WriteWholeFile(folder_ / "data.txt", c.data);
      const RunResult result = RunZelkova(folder_.path(), Answers(c.layout, c.skip));
      EXPECT_FALSE(result.timedOut);
      EXPECT_EQ(result.status, c.report.empty() ? 0 : 1);
      EXPECT_EQ(result.err, c.report);
      const Matrix written(kRows.begin(), kRows.begin() + static_cast<long>(c.rowsWritten));
      EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"),
                ExpectedLinks(written, RowNumbers(kNodes), false, false));
    }
  }

  TempFolder folder_;
};

// A run of `count` bytes `byte`.
std::string Bytes(std::size_t count, char byte) { return std::string(count, byte); }

TEST_F(StrayBytesTest, ACrEndsALineOnlyWithNothingButCrsAfterItOnTheLine) {
  const Layout fixed = Layout::Fixed;
  const Layout separated = Layout::Separated;
  const Layout formatLine = Layout::FormatLine;
  // A leading line that puts the CR after the first row at offset 1023, the last of a block.
  const std::string toBlockEnd(1023 - 9 - 2, 'x');
  const std::vector<Case> cases = {
      {__LINE__, "a lone CR between values", separated,
       Rows(0, 2, separated) + "0 0 4\r0 0\r\n" + Rows(3, 5, separated), 0,
       RowReport("row 3, column 5 (not a number)"), 2},
      {__LINE__, "a lone CR as a field of its own", separated,
       Rows(0, 1, separated) + "3 0 \r 0 1\r\n" + Rows(2, 5, separated), 0,
       RowReport("row 2, column 5 (not a number)"), 1},
      {__LINE__, "a lone CR between fields of semicolons", separated,
       Rows(0, 3, separated) + "1;1;\r;0;5\r\n" + Rows(4, 5, separated), 0,
       RowReport("row 4, column 5 (not a number)"), 3},
      {__LINE__, "a lone CR ending one line before the next", separated,
       "0 1 0 2 0\r" + Rows(1, 5, separated), 0, RowReport("row 1, column 9 (not a number)"), 0},
      {__LINE__, "a lone CR in a value's column", fixed,
       Rows(0, 1, fixed) + "30\r001\r\n" + Rows(2, 5, fixed), 0,
       RowReport("row 2, column 3 (not a number)"), 1},
      {__LINE__, "a lone CR in a value's column under a format line", formatLine,
       kFormatLine + Rows(0, 4, fixed) + "0\r0345\r\n", 0,
       RowReport("row 5, column 2 (not a number)"), 4},
      {__LINE__, "a lone CR after the format line's closing parenthesis", formatLine,
       "(5i1)\rrows of one digit\r\n" + Rows(0, 5, fixed), 0, "", 5},
      {__LINE__, "a lone CR after the last value's column", fixed,
       Rows(0, 2, fixed) + "00400\r9\r\n" + Rows(3, 5, fixed), 0, "", 5},
      // Line ends of CRs before the LF, and a last line ended by CRs alone.
      {__LINE__, "CR CR LF line ends", separated,
       "0 1 0 2 0\r\r\n3 0 0 0 1\r\r\r\n" + Rows(2, 5, separated), 0, "", 5},
      {__LINE__, "CR CR LF line ends", fixed, "01020\r\r\n" + Rows(1, 5, fixed), 0, "", 5},
      {__LINE__, "a last line ended by a CR", separated, Rows(0, 4, separated) + "0 0 3 4 5\r", 0,
       "", 5},
      {__LINE__, "a last line ended by CRs", fixed, Rows(0, 4, fixed) + "00345\r\r\r", 0, "", 5},
      // At the end of a block the CR waits for the next one to tell what it is.
      {__LINE__, "CR LF across a block end", separated, toBlockEnd + "\r\n" + Rows(0, 5, separated),
       1, "", 5},
      {__LINE__, "a CR of the data at a block end", separated,
       toBlockEnd + "\r\n0 1 0 2 0\r7\r\n" + Rows(1, 5, separated), 1,
       RowReport("row 1, column 9 (not a number)"), 0},
      {__LINE__, "a block of CRs before the line end", fixed,
       Rows(0, 1, fixed) + "30001" + std::string(2000, '\r') + "\n" + Rows(2, 5, fixed), 0, "", 5},
  };
  RunCases(cases);
}

// `text` as UTF-16 of the byte order `littleEndian` says, after its byte-order mark.
std::string Utf16(const std::string& text, bool littleEndian) {
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char c : text) {
    bytes += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
  }
  return bytes;
}

TEST_F(StrayBytesTest, AUtf16FileStopsAtItsFirstRowWithTheReason) {
  const std::string reason = RowReport("row 1, column 1 (a UTF-16 file: save it as UTF-8)");
  const Layout fixed = Layout::Fixed;
  const Layout separated = Layout::Separated;
  const Layout formatLine = Layout::FormatLine;
  for (const bool littleEndian : {true, false}) {
    SCOPED_TRACE(littleEndian ? "FF FE" : "FE FF");
    const std::vector<Case> cases = {
        {__LINE__, "values separated by blanks", separated,
         Utf16(Rows(0, 5, separated), littleEndian), 0, reason, 0},
        {__LINE__, "values separated by semicolons, a header skipped", separated,
         Utf16("a;b;c;d;e\r\n0;1;0;2;0\r\n3;0;0;0;1\r\n0;0;4;0;0\r\n1;1;0;0;5\r\n0;0;3;4;5\r\n",
               littleEndian),
         1, reason, 0},
        {__LINE__, "fixed columns", fixed, Utf16(Rows(0, 5, fixed), littleEndian), 0, reason, 0},
        // The format line's F descriptors are not converted: they are no text either.
        {__LINE__, "a format line", formatLine,
         Utf16("(5F1.0)\r\n" + Rows(0, 5, fixed), littleEndian), 0, reason, 0},
    };
    RunCases(cases);
  }
  // The preview shows the file's first lines all the same, the mark's bytes first.
  WriteWholeFile(folder_ / "data.txt", Utf16(Rows(0, 5, separated), true));
  std::filesystem::remove(folder_ / "links.txt");
  const RunResult result = RunZelkova(folder_.path(), Answers(separated, 0));
  EXPECT_THAT(result.out, ::testing::HasSubstr(std::string("\xFF\xFE"
                                                           "0\0 \0"
                                                           "1",
                                                           6)));
  // A UTF-8 mark is passed over as before.
  std::filesystem::remove(folder_ / "links.txt");
  RunCases(
      {{__LINE__, "a UTF-8 mark", separated, "\xEF\xBB\xBF" + Rows(0, 5, separated), 0, "", 5}});
}

TEST_F(StrayBytesTest, AnswerLinesKeepTheCrsThatDoNotEndThem) {
  WriteWholeFile(folder_ / "data.txt", Rows(0, 5, Layout::Fixed));
  WriteWholeFile(folder_ / "links.txt", "old\r\n");
  // CRs before each LF end the answers; the CR of "4\r9" is part of the answer, quoted back
  // when it is refused, and so is the one in the name given at "UNIT 2?".
  const std::vector<std::string> answers = {
      "\r",  "data.txt\r\r", "links.txt\r", "N\r", "4\r9", "5\r\r\r", "n\r",
      "n\r", "i\r",          "n\r",         "n\r", "1\r",  "0\r",     "out\rput.txt\r\r"};
  const RunResult result = RunZelkova(folder_.path(), AnswerLines(answers));
  EXPECT_EQ(result.status, 0);
  EXPECT_THAT(result.err, ::testing::StartsWith(
                              "zelkova: \"4\\x0D9\" refused at \"How many nodes in the matrix?"));
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
  EXPECT_EQ(ReadWholeFile(folder_ / "out\rput.txt"),
            ExpectedLinks(kRows, RowNumbers(kNodes), false, false));
  EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"), "old\r\n");
}

TEST_F(StrayBytesTest, NulAndCtrlZBytesAreDataUpToTheLastOtherByte) {
  const Layout fixed = Layout::Fixed;
  const Layout separated = Layout::Separated;
  const std::vector<Case> cases = {
      {__LINE__, "2048 NULs inside the last row", separated,
       Rows(0, 4, separated) + "0 0 3" + Bytes(2048, '\0') + " 4 5\r\n", 0,
       RowReport("row 5, column 5 (not a number)"), 4},
      {__LINE__, "1024 NULs inside a value's columns", fixed,
       Rows(0, 2, fixed) + "00" + Bytes(1024, '\0') + "400\r\n" + Rows(3, 5, fixed), 0,
       RowReport("row 3, column 3 (not a number)"), 2},
      {__LINE__, "1 Ctrl-Z inside a value's columns", fixed,
       Rows(0, 3, fixed) + "1" + Bytes(1, '\x1A') + "005\r\n" + Rows(4, 5, fixed), 0,
       RowReport("row 4, column 2 (not a number)"), 3},
      {__LINE__, "a line of 1023 Ctrl-Z bytes among the rows", fixed,
       Rows(0, 1, fixed) + Bytes(1023, '\x1A') + "\r\n" + Rows(1, 5, fixed), 0,
       RowReport("row 2, column 1 (not a number)"), 1},
      {__LINE__, "a line of 1025 NULs among the rows", separated,
       Rows(0, 3, separated) + Bytes(1025, '\0') + "\r\n" + Rows(3, 5, separated), 0,
       RowReport("row 4, column 1 (not a number)"), 3},
      // Before the rows: a leading line skipped, whatever it holds.
      {__LINE__, "a skipped line of 3000 NULs", separated,
       Bytes(3000, '\0') + "\r\n" + Rows(0, 5, separated), 1, "", 5},
      {__LINE__, "a skipped line of 1024 Ctrl-Z bytes", fixed,
       Bytes(1024, '\x1A') + "\r\n" + Rows(0, 5, fixed), 1, "", 5},
      // After the rows the bytes pad the file.
      {__LINE__, "3000 Ctrl-Z bytes after the last line end", separated,
       Rows(0, 5, separated) + Bytes(3000, '\x1A'), 0, "", 5},
      {__LINE__, "1024 NULs after the last row, without its line end", fixed,
       Rows(0, 5, fixed).substr(0, 7 * 5 - 2) + Bytes(1024, '\0'), 0, "", 5},
      {__LINE__, "1 NUL and 1025 Ctrl-Z bytes after the last row", separated,
       Rows(0, 5, separated) + Bytes(1, '\0') + Bytes(1025, '\x1A'), 0, "", 5},
  };
  RunCases(cases);
}

}  // namespace
}  // namespace zelkova::runs
