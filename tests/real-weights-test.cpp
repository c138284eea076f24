// Whole runs with real weights in the floating-point style: the weight field each set of weights
// gives, and every link file read back under its own head line by a Fortran reader, each weight
// as the double nearest to the value in the data file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/program-runner.h"

namespace zelkova::runs {
namespace {

using ::testing::HasSubstr;

constexpr char kNote[] = " Link fields widened so that every value fits: ";

// A link as the Fortran reader prints it: the nodes and the weight read back.
struct Link {
  int sender = 0;
  int receiver = 0;
  double weight = 0;
  bool operator==(const Link&) const = default;
};

void PrintTo(const Link& link, std::ostream* os) {
  char text[32];
  *os << link.sender << ' ' << link.receiver << ' '
      << std::string(text, std::to_chars(text, text + sizeof text, link.weight).ptr);
}

// The links of `file` as the Fortran reader reads them under the file's head line.
std::vector<Link> ReadBack(const std::filesystem::path& file, bool floatWeights) {
  const std::string command =
      std::string(ZELKOVA_LINK_READER) + " '" + file.string() + "' " + (floatWeights ? "f" : "i");
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot start the link reader");
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the link reader failed";
  std::vector<Link> links;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    Link link;
    std::istringstream fields(line);
    std::string weight;
    fields >> link.sender >> link.receiver >> weight;
    // Fortran writes the exponent with its letter: "3.7400000000000000E-001".
    std::from_chars(weight.data(), weight.data() + weight.size(), link.weight);
    links.push_back(link);
  }
  return links;
}

// The double nearest to a value's text as a data file holds it (a decimal comma or the
// exponent letter d taken as the point and e).
double Nearest(std::string text) {
  for (char& c : text) {
    if (c == ',') c = '.';
    if (c == 'd' || c == 'D') c = 'e';
  }
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A matrix of value texts and the links it gives with zeros dropped, row numbers as senders.
using Texts = std::vector<std::vector<std::string>>;

std::vector<Link> LinksOf(const Texts& rows) {
  std::vector<Link> links;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const double value = Nearest(rows[r][c]);
      if (value != 0) links.push_back({static_cast<int>(r + 1), static_cast<int>(c + 1), value});
    }
  }
  return links;
}

// The rows joined by `separator`, each line ended by CR LF.
std::string SeparatedLines(const Texts& rows, char separator) {
  std::string text;
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) text += separator;
      text += row[c];
    }
    text += "\r\n";
  }
  return text;
}

// The rows with each value right-justified in `width` columns.
std::string FixedLines(const Texts& rows, std::size_t width) {
  std::string text;
  for (const auto& row : rows) {
    for (const std::string& value : row) text += std::string(width - value.size(), ' ') + value;
    text += "\r\n";
  }
  return text;
}

// The answers of a run of `nodes` nodes, zeros dropped, no IDs: with a format line, or with
// `width` digits per column (0 for separated values).
std::string Answers(std::size_t nodes, bool floatWeights, bool formatLine, int width) {
  std::vector<std::string> lines{"",
                                 "data.txt",
                                 "links.txt",
                                 std::to_string(nodes),
                                 formatLine ? "y" : "n",
                                 "n",
                                 floatWeights ? "f" : "i",
                                 "n",
                                 "n"};
  if (!formatLine) lines.push_back(std::to_string(width));
  if (!formatLine && width > 0) lines.emplace_back("0");
  return AnswerLines(lines);
}

class RealWeightsTest : public ::testing::Test {
 protected:
  std::string Output() { return ReadWholeFile(folder_ / "links.txt"); }
  TempFolder folder_;
};

// Five rows: `first` holds the weights of a case, the others a few zeros.
Texts WithFirstRow(const std::vector<std::string>& first) {
  Texts rows(5, std::vector<std::string>(first.size(), "0"));
  rows[0] = first;
  return rows;
}

TEST_F(RealWeightsTest, EachSetOfWeightsGivesItsField) {
  struct Case {
    int line;
    std::vector<std::string> weights;  // the first row
    std::string head;
    std::vector<std::string> fields;  // the weight fields of the first row's links
  };
  const Case cases[] = {
      // Whole weights from 0 to 9 fit the standard field; other whole ones widen it as before.
      {__LINE__, {"3", "0", "9.0", "0", "0"}, "(2i3,f2.0)", {"3.", "9."}},
      {__LINE__, {"31", "0", "-1", "0", "0"}, "(2i3,f4.0)", {" 31.", " -1."}},
      {__LINE__,
       {"1e23", "7", "0", "0", "0"},
       "(2i3,f26.0)",
       {" 100000000000000000000000.", std::string(24, ' ') + "7."}},
      // Fractions: the most decimals of any weight, one column wider than the widest text.
      {__LINE__, {"0.5", "0.25", "3", "0", "0"}, "(2i3,f5.2)", {" 0.50", " 0.25", " 3.00"}},
      {__LINE__, {"-0.5", "2.75", "0", "0", "0"}, "(2i3,f6.2)", {" -0.50", "  2.75"}},
      {__LINE__,
       {"123456.789", "0.001", "0", "0", "0"},
       "(2i3,f11.3)",
       {" 123456.789", "      0.001"}},
      {__LINE__,
       {"0.1", "0.30000000000000004", "0", "0", "0"},
       "(2i3,f20.17)",
       {" 0.10000000000000000", " 0.30000000000000004"}},
      {__LINE__,
       {"4.0e-1", "37.5E-3", "25d-2", "0", "0"},
       "(2i3,f7.4)",
       {" 0.4000", " 0.0375", " 0.2500"}},
      // More than 17 decimals, or more than 32 columns: the E form.
      {__LINE__, {"0.5", "1.2e-30", "0", "0", "0"}, "(2i3,e10.2E3)", {" 0.50E+000", " 0.12E-029"}},
      {__LINE__, {"1e40", "1", "0", "0", "0"}, "(2i3,e9.1E3)", {" 0.1E+041", " 0.1E+001"}},
      {__LINE__, {"-1e-20", "5", "0", "0", "0"}, "(2i3,e10.1E3)", {" -0.1E-019", "  0.5E+001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove(folder_ / "links.txt");
    const Texts rows = WithFirstRow(c.weights);
    WriteWholeFile(folder_ / "data.txt", SeparatedLines(rows, ' '));
    const RunResult result = RunZelkova(folder_.path(), Answers(5, true, false, 0));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    std::string expected =
        c.head + (c.head.size() < 10 ? std::string(10 - c.head.size(), ' ') : "") + "\r\n";
    std::size_t field = 0;
    for (std::size_t column = 0; column < c.weights.size(); ++column) {
      if (Nearest(c.weights[column]) == 0) continue;
      expected += "  1  " + std::to_string(column + 1) + c.fields.at(field++) + "\r\n";
    }
    EXPECT_EQ(Output(), expected);
    if (c.head == "(2i3,f2.0)") {
      EXPECT_THAT(result.out, ::testing::Not(HasSubstr(kNote)));
    } else {
      EXPECT_THAT(result.out, HasSubstr(kNote + c.head));
    }
    EXPECT_EQ(ReadBack(folder_ / "links.txt", true), LinksOf(rows));
  }
}

TEST_F(RealWeightsTest, EveryLayoutReadsBackAsTheNearestDoubles) {
  const Texts rows = {
      {"0", "0.2610", "1.5e-3", "0", "12.75", "0"},
      {"-0.0", "0", "0", "3", "0", "0.30000000000000004"},
      {"1e-30", "0", "0", "0", "0", "0"},
      {"0", "0", "0", "0", "0", "0"},
      {"7", "0", "-2.5", "0", "0", "40000"},
      {"0", "0.1", "0", "0", "1.7976931348623157e308", "0"},
  };
  Texts semicolon = rows;  // with decimal commas
  for (auto& row : semicolon) {
    for (std::string& value : row) std::replace(value.begin(), value.end(), '.', ',');
  }
  Texts fortran = rows;  // with the exponent letter d
  for (auto& row : fortran) {
    for (std::string& value : row) std::replace(value.begin(), value.end(), 'e', 'd');
  }
  struct Case {
    int line;
    std::string data;
    bool formatLine;
    int width;
  };
  const Case cases[] = {
      {__LINE__, SeparatedLines(rows, ' '), false, 0},
      {__LINE__, SeparatedLines(rows, '\t'), false, 0},
      {__LINE__, SeparatedLines(rows, ','), false, 0},
      {__LINE__, SeparatedLines(semicolon, ';'), false, 0},
      {__LINE__, SeparatedLines(fortran, ' '), false, 0},
      // Fixed columns, built from the answers and under a format line of reals.
      {__LINE__, FixedLines(rows, 24), false, 24},
      {__LINE__, "(6F24.4)\r\n" + FixedLines(rows, 24), true, 0},
      {__LINE__, "(6E24.4)\r\n" + FixedLines(fortran, 24), true, 0},
      {__LINE__, "(1(3F24.4),3F24.4)\r\n" + FixedLines(rows, 24), true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove(folder_ / "links.txt");
    WriteWholeFile(folder_ / "data.txt", c.data);
    const RunResult result = RunZelkova(folder_.path(), Answers(6, true, c.formatLine, c.width));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(ReadBack(folder_ / "links.txt", true), LinksOf(rows));
  }
}

TEST_F(RealWeightsTest, TheIntegerStyleReadsWholeNumbersWrittenAsReals) {
  const Texts rows = {{"0", "3.", "0", "2.0E1"},
                      {"1d1", "0", "0", "0"},
                      {"0", "0", "-4.00", "0"},
                      {"0", "0", "0", "0"},
                      {"99", "0", "0", "1"}};
  for (const int width : {0, 6}) {
    SCOPED_TRACE(width);
    std::filesystem::remove(folder_ / "links.txt");
    WriteWholeFile(folder_ / "data.txt",
                   width == 0 ? SeparatedLines(rows, ' ') : FixedLines(rows, 6));
    const RunResult result = RunZelkova(folder_.path(), Answers(5, false, false, width));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Output(),
              "(2i3,i2)  \r\n  1  2 3\r\n  1  420\r\n  2  110\r\n  3  3-4\r\n"
              "  5  199\r\n  5  4 1\r\n");
    EXPECT_EQ(ReadBack(folder_ / "links.txt", false), LinksOf(rows));
  }
}

TEST_F(RealWeightsTest, FieldsThatCannotBeReadStopWithTheirReason) {
  struct Case {
    int line;
    std::string row;  // the third row of five
    bool floatWeights;
    int width;  // 0: separated by blanks
    std::string message;
  };
  const Case cases[] = {
      {__LINE__, "0 0.5 0 0 0", false, 0,
       "invalid character in integer field: row 3, column 3 (a fraction where a whole number is "
       "expected)"},
      {__LINE__, "     0   0.5     0     0     0", false, 6,
       "invalid character in integer field: row 3, column 11 (a fraction where a whole number is "
       "expected)"},
      {__LINE__, "0 40000 0 0 0", false, 0,
       "integer value out of range: row 3, column 3 (outside -32768 to 32767)"},
      {__LINE__, "0 1.8e308 0 0 0", true, 0,
       "integer value out of range: row 3, column 3 (a value outside the range of real numbers)"},
      {__LINE__, "     02e-999     0     0     0", true, 6,
       "integer value out of range: row 3, column 7 (a value outside the range of real numbers)"},
      {__LINE__, "0 0 NA 0 0", true, 0,
       "invalid character in integer field: row 3, column 5 (not a number)"},
      {__LINE__, "     0     0   inf     0     0", true, 6,
       "invalid character in integer field: row 3, column 16 (not a number)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove(folder_ / "links.txt");
    Texts rows = WithFirstRow({"1", "0", "0", "0", "2"});
    std::string data = c.width == 0 ? SeparatedLines(rows, ' ') : FixedLines(rows, 6);
    // Row 3 replaced by the case's row.
    std::size_t start = 0;
    for (int line = 0; line < 2; ++line) start = data.find("\r\n", start) + 2;
    data.replace(start, data.find("\r\n", start) - start, c.row);
    WriteWholeFile(folder_ / "data.txt", data);
    const RunResult result = RunZelkova(folder_.path(), Answers(5, c.floatWeights, false, c.width));
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, HasSubstr(": READ(internal)\r\n- " + c.message + "\r\n"));
  }
}

TEST_F(RealWeightsTest, AStopAfterAWideValueLeavesTheRowsBeforeIt) {
  // Row 2 holds a fraction, which the standard field cannot hold; row 4 cannot be read. The
  // output keeps the head line and the lines of row 1 only.
  const Texts rows = {{"1", "0", "2", "0", "0"},
                      {"0", "0.5", "0", "0", "0"},
                      {"3", "0", "0", "0", "0"},
                      {"x", "0", "0", "0", "0"},
                      {"0", "0", "0", "0", "0"}};
  WriteWholeFile(folder_ / "data.txt", SeparatedLines(rows, ' '));
  const RunResult result = RunZelkova(folder_.path(), Answers(5, true, false, 0));
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, HasSubstr("row 4, column 1 (not a number)"));
  EXPECT_EQ(Output(), "(2i3,f2.0)\r\n  1  11.\r\n  1  32.\r\n");
}

}  // namespace
}  // namespace zelkova::runs
