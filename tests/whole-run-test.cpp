// Whole runs of zelkova with piped answers: the output file's bytes, the exit status and the
// report on standard error.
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

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// The answers of one dialogue, in the order the questions come.
struct Dialogue {
  std::string dataFile = "data.txt";
  std::string outputFile = "links.txt";
  std::string overwrite;  // the answer to the overwrite question; empty for a new file
  std::string nodeCount;  // as typed
  bool formatLine = false;
  int linesToSkip = -1;  // -1 answers n to the skip question
  bool floatWeights = false;
  bool keepZeros = false;
  int idDigits = 0;  // 0 answers n to the ID question
  bool skipIds = false;
  int columnWidth = 1;  // asked only without a format line
  int leadingSpaces = 0;
  // A format line that fails ends the run before the ID question.
  bool endsAtFormatLine = false;
};

std::string Answers(const Dialogue& d) {
  std::vector<std::string> lines{"", d.dataFile, d.outputFile};
  if (!d.overwrite.empty()) lines.push_back(d.overwrite);
  lines.push_back(d.nodeCount);
  lines.emplace_back(d.formatLine ? "y" : "n");
  lines.emplace_back(d.linesToSkip >= 0 ? "y" : "n");
  if (d.linesToSkip >= 0) lines.push_back(std::to_string(d.linesToSkip));
  lines.emplace_back(d.floatWeights ? "f" : "i");
  lines.emplace_back(d.keepZeros ? "y" : "n");
  if (d.endsAtFormatLine) return AnswerLines(lines);
  lines.emplace_back(d.idDigits > 0 ? "y" : "n");
  if (d.idDigits > 0) {
    lines.push_back(std::to_string(d.idDigits));
    lines.emplace_back(d.skipIds ? "y" : "n");
  }
  if (!d.formatLine) {
    lines.push_back(std::to_string(d.columnWidth));
    lines.push_back(std::to_string(d.leadingSpaces));
  }
  return AnswerLines(lines);
}

// A deterministic matrix with values from `low` to `high`, about one cell in `sparsity` not 0.
Matrix MakeMatrix(std::size_t n, int low, int high, int sparsity) {
  Matrix matrix(n, std::vector<int>(n, 0));
  unsigned seed = 12345;
  for (auto& row : matrix) {
    for (int& cell : row) {
      seed = seed * 1103515245u + 12345u;
      if ((seed >> 16) % static_cast<unsigned>(sparsity) != 0) continue;
      seed = seed * 1103515245u + 12345u;
      cell = low + static_cast<int>((seed >> 16) % static_cast<unsigned>(high - low + 1));
    }
  }
  return matrix;
}

// The first line of the report of an error stop; the message text follows "- ".
std::string ReportStart(const std::string& number, const std::string& statement) {
  return "\r\nrun-time error " + number + ": " + statement + ")\r\n- ";
}

// The line on standard error of an answer refused at a question, both already quoted.
std::string Refused(const std::string& answer, const std::string& question) {
  return "zelkova: \"" + answer + "\" refused at \"" + question + "\"\n";
}

// The hint written under the digits-per-column question before it is asked.
const std::string kDigitsHint =
    " (0 if the values are separated by blanks, tabs, commas or semicolons)";

// The questions as the notes of refused answers name them.
const std::string kNodesAsked = "How many nodes in the matrix? (5-32767)";
const std::string kFormatLineAsked =
    "Is there a format specification at the beginning of the file? Choose \\\"n\\\" if there "
    "is one you won't use. (y/n)";
const std::string kSkipAsked = "Should lines at the beginning of your file be skipped? (y/n)";
const std::string kLinesAsked = "How many lines do you want to skip?  (0-200)";
const std::string kWeightAsked = "Do you want floating-point or integer format in output? (f/i)";
const std::string kZerosAsked = "Do you want to keep links with weight=0 in the output? (y/n)";
const std::string kIdAsked = "Does each row begin with an ID number? (y/n)";
const std::string kIdWidthAsked =
    "How many digits does the ID number occupy, counting spaces before the number?";
const std::string kSkipIdsAsked = "Should the ID numbers in the file be skipped? (y/n)";

class WholeRunTest : public ::testing::Test {
 protected:
  RunResult Run(const Dialogue& d, const std::vector<std::string>& arguments = {}) {
    RunResult result = RunZelkova(folder_.path(), Answers(d), arguments);
    EXPECT_FALSE(result.timedOut);
    return result;
  }
  void ExpectNormalEnd(const RunResult& result) {
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
  }
  std::string Output(const std::string& name = "links.txt") {
    return ReadWholeFile(folder_ / name);
  }

  TempFolder folder_;
};

// A small matrix whose cells meet every case of the weight fields.
const Matrix kMixed = {
    {0, 3, -5, 12, 100, 9}, {0, 0, 0, 0, 0, 0},  {1, 0, -10, 99, 10, 0},
    {7, 7, 0, 0, -1, 2},    {0, 5, 0, 0, 0, -9}, {4, 0, 0, 8, 0, 0},
};

// What a piped run sends to standard output, built from the console rules alone: the screen
// services send nothing, and each record is rendered with carriage control. The dialogue's
// steps are then written out below in the order the program must take them.
class PipedConsole {
 public:
  // One WRITE of `records`; `dollar` when its format ends with '$'.
  void Write(const std::vector<std::string>& records, bool dollar) {
    for (const std::string& record : records) {
      const std::string text = record.empty() ? " " : record;
      if (state_ == State::PromptOpen) {
        out_ += text;
      } else {
        if (state_ == State::LineEndOwed) out_ += "\r\n";
        out_ += text.substr(1);
      }
      state_ = State::LineEndOwed;
    }
    if (dollar) state_ = State::PromptOpen;
  }
  void Prompt(const std::string& text) { Write({text}, true); }
  void Line(const std::string& text) { Write({text}, false); }
  void Erase() { Prompt(std::string(70, ' ')); }
  // With standard input redirected, the console's input side keeps flags of its own: a READ
  // leaves the output side as it was, and sends nothing.
  void Read() {}
  // A question at a fixed position: the erases are listed by the caller.
  void Ask(const std::string& text) {
    Prompt(text);
    Read();
  }
  // Text sent past the console records, which leaves their state as it was.
  void Raw(const std::string& text) { out_ += text; }
  bool LineOpen() const { return state_ != State::AtLineStart; }
  // The end of the run closes the console.
  std::string Closed() const { return state_ == State::AtLineStart ? out_ : out_ + "\r\n"; }

 private:
  enum class State { AtLineStart, LineEndOwed, PromptOpen };
  State state_ = State::AtLineStart;
  std::string out_;
};

std::string Padded(const std::string& text, std::size_t length) {
  return (text + std::string(length, ' ')).substr(0, length);
}

// The banner and the pause.
void Banner(PipedConsole& c) {
  c.Write({std::string(8, ' ') + std::string(24, ' ') + "zelkova", "", "",
           std::string(8, ' ') + "adjacency matrix to link list conversion",
           std::string(8, ' ') + "Linux edition",
           std::string(8, ' ') + "version 1.0, free software under the MIT licence", "", "",
           std::string(12, ' ') + "A utility program for converting adjacency matrices",
           std::string(12, ' ') + "into BRENOK-style files, in which there is one link",
           std::string(12, ' ') + "on each line of data."},
          false);
  c.Ask("  press Enter to continue");
  c.Erase();
}

void AskDataFile(PipedConsole& c) {
  c.Write({"", "", " Enter name of data file:   "}, true);
  c.Read();
}

// The preview of `lines`, the first four lines of the data file.
void Preview(PipedConsole& c, const std::vector<std::string>& lines) {
  c.Erase();
  c.Erase();
  c.Prompt("          1         2         3         4         5");
  c.Prompt(" 12345678901234567890123456789012345678901234567890");
  const char* labels[] = {"<- First four lines", "<- of your data file", "<- ", "<- "};
  for (std::size_t i = 0; i < 4; ++i) {
    c.Erase();
    std::string shown(1, ' ');  // the 1X before the line
    shown += Padded(lines[i], 50);
    c.Prompt(shown);
    c.Prompt(labels[i]);
  }
}

// The banner, the pause, a data file found at once, a new output file and the preview.
void Opening(PipedConsole& c, const std::string& output, const std::vector<std::string>& lines) {
  Banner(c);
  AskDataFile(c);
  c.Ask(" Enter name of output file:   ");
  c.Write({"  File will be created: " + Padded(output, 16)}, false);
  Preview(c, lines);
}

const std::string kYesNoSecond = " file? Choose \"n\" if there is one you won't use. (y/n) ";
const std::string kSkipQuestion = " Should lines at the beginning of your file be skipped? (y/n) ";
const std::string kWeightQuestion =
    " Do you want floating-point or integer format in output? (f/i) ";
const std::string kZeroQuestion = " Do you want to keep links with weight=0 in the output? (y/n) ";
const std::string kIdQuestion = "  Does each row begin with an ID number? (y/n) ";
const std::string kSkipIdsQuestion = " Should the ID numbers in the file be skipped? (y/n) ";

// The display of the row format and the conversion of `rows`.
void Conversion(PipedConsole& c, const std::string& formatText,
                const std::vector<std::string>& rows) {
  c.Write({" Format used: " + Padded(formatText, 70)}, true);
  c.Prompt(" \x19 last line of data read");
  for (const std::string& row : rows) c.Prompt(Padded(row, 75));
}

TEST_F(WholeRunTest, PipedTranscriptFollowsTheDialogueStepByStep) {
  // Refused answers at every question; IDs kept; a built format with leading spaces.
  const std::vector<std::string> lines = {"two lines",      "to skip",        "  17 1 0 2 3 4",
                                          "  18 0 0 0 0 5", "  19 6 7 8 9 1", "  20 0 1 0 1 0",
                                          "  21 2 2 2 2 2"};
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  WriteWholeFile(folder_ / "data.txt", file);
  const std::string answers = AnswerLines({
      "",          "data.txt", "links.txt",  // pause, files
      "4",         "5",                      // node count
      "x\"\\\x01", "n",                      // format line
      " y",        "y",                      // skip lines
      "201",       "2",                      // lines to skip
      "y",         "i",                      // weights
      "f",         "n",                      // zeros
      "",          "y",                      // IDs
      "0",         "4",                      // ID width
      "q",         "n",                      // skip IDs
      "2",         "1",                      // digits per column, spaces
  });
  const RunResult result = RunZelkova(folder_.path(), answers);
  EXPECT_EQ(result.status, 0);
  // With piped answers each refused answer is noted on standard error, whole and quoted.
  EXPECT_EQ(result.err, Refused("4", kNodesAsked) + Refused("x\\\"\\\\\\x01", kFormatLineAsked) +
                            Refused(" y", kSkipAsked) + Refused("201", kLinesAsked) +
                            Refused("y", kWeightAsked) + Refused("f", kZerosAsked) +
                            Refused("", kIdAsked) + Refused("0", kIdWidthAsked) +
                            Refused("q", kSkipIdsAsked));

  PipedConsole c;
  Opening(c, "links.txt", {lines.begin(), lines.begin() + 4});
  // Question 5: the node count.
  c.Erase();
  c.Ask(" How many nodes in the matrix? (5-32767) ");
  c.Erase();
  c.Ask(" How many nodes in the matrix? (5-32767) ");
  // Question 6: the format line.
  c.Prompt("  Is there a format specification at the beginning of the");
  c.Ask(kYesNoSecond);
  c.Erase();
  c.Ask(kYesNoSecond);
  // Question 7: skip lines.
  c.Erase();
  c.Erase();
  c.Ask(kSkipQuestion);
  c.Erase();
  c.Ask(kSkipQuestion);
  // Question 7: how many lines to skip.
  c.Ask("  How many lines do you want to skip?  (0-200) ");
  c.Erase();
  c.Ask("  How many lines do you want to skip?  (0-200) ");
  // Questions 8 and 9: the weight style, zero weights.
  for (const std::string& question : {kWeightQuestion, kZeroQuestion}) {
    c.Erase();
    c.Ask(question);
    c.Erase();
    c.Ask(question);
  }
  // Question 10: ID numbers.
  c.Ask(kIdQuestion);
  c.Erase();
  c.Ask(kIdQuestion);
  // Question 10: the ID width.
  c.Prompt("  How many digits does the ID number occupy, counting");
  c.Ask(" spaces before the number? ");
  c.Erase();
  c.Ask(" spaces before the number? ");
  // Question 10: skip IDs; rows 14 and 15 before every asking.
  c.Erase();
  c.Erase();
  c.Ask(kSkipIdsQuestion);
  c.Erase();
  c.Erase();
  c.Erase();
  c.Ask(kSkipIdsQuestion);
  // Question 11: the two questions of a built format.
  c.Erase();
  c.Erase();
  c.Prompt(kDigitsHint);
  c.Ask(" How many digits per column of the matrix? (including spaces) ");
  c.Ask(" How many spaces before the start of the first column? ");
  Conversion(c, "(i 4, 1x,  5i2)", {lines.begin() + 2, lines.end()});
  EXPECT_EQ(result.out, c.Closed());
  EXPECT_EQ(
      Output(),
      ExpectedLinks(
          {{1, 0, 2, 3, 4}, {0, 0, 0, 0, 5}, {6, 7, 8, 9, 1}, {0, 1, 0, 1, 0}, {2, 2, 2, 2, 2}},
          {17, 18, 19, 20, 21}, false, false));
}

TEST_F(WholeRunTest, PipedTranscriptOfTheFormatLineScreens) {
  struct Case {
    int line;
    std::string formatLine;
    // The records written after question 9, or empty when the run goes on to question 10.
    std::vector<std::string> failure;
    std::vector<std::string> report;  // written after question 10
    std::string shown;                // the converted format
  };
  const std::string indent(8, ' ');
  const Case cases[] = {
      {__LINE__,
       std::string(50, ' ') + "(5F2.0)",
       {"", "", indent + " Either you skipped too namy lines, or there" + " is a problem ",
        indent + " with your format specification." + " Here is the format read:",
        indent + Padded(std::string(50, ' ') + "(5F2.0)", 70)},
       {},
       ""},
      {__LINE__,
       "(5F2)",
       {},
       {"   " + std::string(" j:") + "  5" + "  " + Padded("(5i2)", 70),
        " zelkova is unable to process format specification. ",
        " re-run the program and make it bypass the format spec."},
       ""},
      {__LINE__,
       "(5F2.)",
       {},
       {"   " + std::string(" two  k:") + "  6" + "  " + Padded("(5i2 )", 70),
        " zelkova is unable to process format specification. ",
        " re-run the program and make it bypass the format spec."},
       ""},
      {__LINE__, "(5f2.0)", {}, {}, "(5i2  )"},
  };
  const std::vector<std::string> rows = {" 1 0 2 3 4", " 0 0 0 0 5", " 6 7 8 9 1", " 0 1 0 1 0",
                                         " 2 2 2 2 2"};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    std::filesystem::remove(folder_ / "links.txt");
    std::string file = k.formatLine + "\r\n";
    for (const std::string& row : rows) file += row + "\r\n";
    WriteWholeFile(folder_ / "data.txt", file);
    std::vector<std::string> answers = {"", "data.txt", "links.txt", "5", "y", "n", "i", "n"};
    if (k.failure.empty()) answers.emplace_back("n");
    const RunResult result = RunZelkova(folder_.path(), AnswerLines(answers));
    ExpectNormalEnd(result);

    PipedConsole c;
    Opening(c, "links.txt", {k.formatLine, rows[0], rows[1], rows[2]});
    c.Erase();
    c.Ask(" How many nodes in the matrix? (5-32767) ");
    c.Prompt("  Is there a format specification at the beginning of the");
    c.Ask(kYesNoSecond);
    c.Erase();
    c.Erase();
    c.Ask(kSkipQuestion);
    c.Erase();
    c.Ask(kWeightQuestion);
    c.Erase();
    c.Ask(kZeroQuestion);
    if (!k.failure.empty()) {
      c.Write(k.failure, false);
    } else {
      c.Ask(kIdQuestion);
      for (const std::string& record : k.report) c.Line(record);
      if (k.report.empty()) Conversion(c, k.shown, rows);
    }
    EXPECT_EQ(result.out, c.Closed());
    if (k.report.empty() && k.failure.empty()) {
      EXPECT_EQ(
          Output(),
          ExpectedLinks(
              {{1, 0, 2, 3, 4}, {0, 0, 0, 0, 5}, {6, 7, 8, 9, 1}, {0, 1, 0, 1, 0}, {2, 2, 2, 2, 2}},
              RowNumbers(5), false, false));
    } else {
      EXPECT_EQ(Output(), "");
    }
  }
}

TEST_F(WholeRunTest, PipedTranscriptOfAMissingDataFileAndADeclinedOutputFile) {
  const std::vector<std::string> rows = {"1 0 2 3 4", "0 0 0 0 5", "6 7 8 9 1", "0 1 0 1 0",
                                         "2 2 2 2 2"};
  std::string file;
  for (const std::string& row : rows) file += row + "\r\n";
  WriteWholeFile(folder_ / "data.txt", file);
  WriteWholeFile(folder_ / "links.txt", "kept\r\n");
  const RunResult result = RunZelkova(
      folder_.path(), AnswerLines({"", "missing.txt", "  data.txt", "links.txt", "n", "5", "n", "n",
                                   "i", "n", "n", "2", "0", "other.txt"}));
  // The missing name is refused as any answer is, with its cause.
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            "zelkova: \"missing.txt\" refused at \"Enter name of data file:\" (File not found)\n");

  PipedConsole c;
  Banner(c);
  AskDataFile(c);
  c.Write({"  File not found: " + Padded("missing.txt", 16)}, false);
  AskDataFile(c);
  c.Ask(" Enter name of output file:   ");
  c.Write({"", "  The present contents of " + Padded("links.txt", 16) + " will be lost.",
           std::string(36, ' ') + "Okay? (Y or N): "},
          true);
  c.Read();
  Preview(c, {rows.begin(), rows.begin() + 4});
  c.Erase();
  c.Ask(" How many nodes in the matrix? (5-32767) ");
  c.Prompt("  Is there a format specification at the beginning of the");
  c.Ask(kYesNoSecond);
  c.Erase();
  c.Erase();
  c.Ask(kSkipQuestion);
  c.Erase();
  c.Ask(kWeightQuestion);
  c.Erase();
  c.Ask(kZeroQuestion);
  c.Ask(kIdQuestion);
  c.Erase();
  c.Erase();
  c.Prompt(kDigitsHint);
  c.Ask(" How many digits per column of the matrix? (including spaces) ");
  c.Ask(" How many spaces before the start of the first column? ");
  c.Write({" Format used: " + Padded("(  5i2)", 70)}, true);
  c.Prompt(" \x19 last line of data read");
  // The head line opens unit 2: the file-name prompt ends the open screen line first.
  if (c.LineOpen()) c.Raw("\r\n");
  c.Raw("File name missing or blank - please enter file name\r\nUNIT 2? ");
  for (const std::string& row : rows) c.Prompt(Padded(row, 75));
  EXPECT_EQ(result.out, c.Closed());
  EXPECT_EQ(Output(), "kept\r\n");
  EXPECT_EQ(
      Output("other.txt"),
      ExpectedLinks(
          {{1, 0, 2, 3, 4}, {0, 0, 0, 0, 5}, {6, 7, 8, 9, 1}, {0, 1, 0, 1, 0}, {2, 2, 2, 2, 2}},
          RowNumbers(5), false, false));
}

TEST_F(WholeRunTest, WeightStylesAndZeros) {
  struct Case {
    int line;
    bool floatWeights;
    bool keepZeros;
  };
  const Case cases[] = {
      {__LINE__, false, false},
      {__LINE__, false, true},
      {__LINE__, true, false},
      {__LINE__, true, true},
  };
  WriteWholeFile(folder_ / "data.txt", MatrixLines(kMixed, 4));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove(folder_ / "links.txt");
    Dialogue d;
    d.nodeCount = std::to_string(6);
    d.floatWeights = c.floatWeights;
    d.keepZeros = c.keepZeros;
    d.columnWidth = 4;
    const RunResult result = Run(d);
    ExpectNormalEnd(result);
    EXPECT_EQ(Output(), ExpectedLinks(kMixed, RowNumbers(6), c.floatWeights, c.keepZeros));
    EXPECT_THAT(result.out, HasSubstr(" Format used: (  6i4)"));
  }
}

TEST_F(WholeRunTest, SmallExampleByHand) {
  // 5 nodes, integer weights, zeros dropped: the bytes written out in full.
  WriteWholeFile(folder_ / "data.txt", "01002\r\n00000\r\n30000\r\n00010\r\n00005\r\n");
  Dialogue d;
  d.nodeCount = std::to_string(5);
  const RunResult result = Run(d);
  ExpectNormalEnd(result);
  EXPECT_EQ(Output(),
            "(2i3,i2)  \r\n"
            "  1  2 1\r\n"
            "  1  5 2\r\n"
            "  3  1 3\r\n"
            "  4  4 1\r\n"
            "  5  5 5\r\n");
}

TEST_F(WholeRunTest, IdsKeptAndSkipped) {
  const Matrix matrix = MakeMatrix(8, 0, 9, 3);
  const std::vector<int> ids = {17, 0, 1234, 5, 99, 100, 42, 3};
  // A blank ID field reads as 0: row 2 has no ID written.
  std::string lines = MatrixLines(matrix, 2, ids, 5);
  const std::size_t second = lines.find("\r\n") + 2;
  lines.replace(second, 5, "     ");
  WriteWholeFile(folder_ / "data.txt", lines);
  for (const bool skipIds : {false, true}) {
    SCOPED_TRACE(skipIds);
    std::filesystem::remove(folder_ / "links.txt");
    Dialogue d;
    d.nodeCount = std::to_string(8);
    d.idDigits = 5;
    d.skipIds = skipIds;
    d.columnWidth = 2;
    const RunResult result = Run(d);
    ExpectNormalEnd(result);
    // IDs of four digits do not fit the three sender columns: when one is written, the sender
    // and receiver fields widen to five columns.
    EXPECT_EQ(Output(), ExpectedLinks(matrix, skipIds ? RowNumbers(8) : ids, false, false));
    EXPECT_THAT(result.out, HasSubstr(" Format used: (i 5,  8i2)"));
  }
}

TEST_F(WholeRunTest, FieldWidthsFollowTheNodeCount) {
  for (const std::size_t n : {99u, 100u, 999u, 1000u, 2000u}) {
    SCOPED_TRACE(n);
    std::filesystem::remove(folder_ / "links.txt");
    const Matrix matrix = MakeMatrix(n, 1, 9, 97);
    WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 1));
    Dialogue d;
    d.nodeCount = std::to_string(n);
    const RunResult result = Run(d);
    ExpectNormalEnd(result);
    EXPECT_EQ(Output(), ExpectedLinks(matrix, RowNumbers(n), false, false));
  }
}

TEST_F(WholeRunTest, LeadingLinesAndFormatLineWithFDescriptors) {
  const Matrix matrix = MakeMatrix(6, -9, 99, 2);
  const std::vector<int> ids = {11, 12, 13, 14, 15, 16};
  WriteWholeFile(folder_ / "data.txt",
                 "a title line\r\n\r\n(2X,I3,6F4.1)\r\n" + MatrixLines(matrix, 4, ids, 5));
  for (const bool skipIds : {false, true}) {
    SCOPED_TRACE(skipIds);
    std::filesystem::remove(folder_ / "links.txt");
    Dialogue d;
    d.nodeCount = std::to_string(6);
    d.formatLine = true;
    d.linesToSkip = 2;
    d.idDigits = 3;  // asked, but the format line decides
    d.skipIds = skipIds;
    const RunResult result = Run(d);
    ExpectNormalEnd(result);
    EXPECT_EQ(Output(), ExpectedLinks(matrix, skipIds ? RowNumbers(6) : ids, false, false));
    EXPECT_THAT(result.out, HasSubstr(" Format used: (2X,I3,6i4  )"));
  }
}

TEST_F(WholeRunTest, AByteOrderMarkBeforeTheFirstLineChangesNothing) {
  // In every layout a data file that starts with the UTF-8 byte-order mark gives the same
  // transcript (the preview shows the first line without it), the same output file and the same
  // report, whose columns count after the mark, as the file without it.
  struct Case {
    int line;
    std::string data;
    Dialogue dialogue;
    std::string expected;  // the output file; empty for a run that stops
  };
  const Matrix matrix = MakeMatrix(6, -9, 99, 2);
  const std::vector<int> ids = {11, 12, 13, 14, 15, 16};
  Dialogue fixed;
  fixed.nodeCount = "6";
  fixed.columnWidth = 4;
  Dialogue formatLine;
  formatLine.nodeCount = "6";
  formatLine.formatLine = true;
  Dialogue skipped = formatLine;
  skipped.linesToSkip = 1;
  skipped.idDigits = 3;  // the format line reads the ID
  Dialogue withIds = fixed;
  withIds.idDigits = 5;
  Dialogue packed;
  packed.nodeCount = "5";
  const Case cases[] = {
      {__LINE__, MatrixLines(matrix, 4), fixed, ExpectedLinks(matrix, RowNumbers(6), false, false)},
      {__LINE__, "(6F4.0)\r\n" + MatrixLines(matrix, 4), formatLine,
       ExpectedLinks(matrix, RowNumbers(6), false, false)},
      {__LINE__, "a title line\r\n(2X,I3,6F4.1)\r\n" + MatrixLines(matrix, 4, ids, 5), skipped,
       ExpectedLinks(matrix, ids, false, false)},
      {__LINE__, MatrixLines(matrix, 4, ids, 5), withIds, ExpectedLinks(matrix, ids, false, false)},
      {__LINE__, "12.45\r\n" + MatrixLines(MakeMatrix(5, 1, 9, 2), 1), packed, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TempFolder plain;
    TempFolder marked;
    WriteWholeFile(plain / "data.txt", c.data);
    WriteWholeFile(marked / "data.txt", "\xEF\xBB\xBF" + c.data);
    const RunResult without = RunZelkova(plain.path(), Answers(c.dialogue));
    const RunResult with = RunZelkova(marked.path(), Answers(c.dialogue));
    EXPECT_EQ(with.status, without.status);
    EXPECT_EQ(with.out, without.out);
    EXPECT_EQ(with.err, without.err);
    EXPECT_EQ(ReadWholeFile(marked / "links.txt"), ReadWholeFile(plain / "links.txt"));
    if (c.expected.empty()) {
      EXPECT_EQ(with.status, 1);
      EXPECT_EQ(with.err, ReportStart("F6101", "READ(internal") +
                              "invalid character in integer field: row 1, column 3 (not a "
                              "number)\r\n");
    } else {
      EXPECT_EQ(with.status, 0);
      EXPECT_EQ(ReadWholeFile(marked / "links.txt"), c.expected);
    }
  }
}

TEST_F(WholeRunTest, FormatLineWithoutParenthesisEndsTheRun) {
  struct Case {
    int line;
    std::string formatLine;
    bool accepted;
  };
  const Case cases[] = {
      {__LINE__, std::string(49, ' ') + "(5i1)", true},
      {__LINE__, std::string(50, ' ') + "(5i1)", false},
      {__LINE__, "no format here", false},
  };
  const Matrix matrix = MakeMatrix(5, 1, 9, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove(folder_ / "links.txt");
    WriteWholeFile(folder_ / "data.txt", c.formatLine + "\r\n" + MatrixLines(matrix, 1));
    Dialogue d;
    d.nodeCount = std::to_string(5);
    d.formatLine = true;
    d.endsAtFormatLine = !c.accepted;
    const RunResult result = Run(d);
    ExpectNormalEnd(result);
    if (c.accepted) {
      EXPECT_EQ(Output(), ExpectedLinks(matrix, RowNumbers(5), false, false));
      continue;
    }
    // Each record loses its first character to carriage control; the first two are empty.
    const std::string indent(7, ' ');
    std::string shown = "\r\n";
    shown += indent;
    shown += " Either you skipped too namy lines, or there is a problem \r\n";
    shown += indent;
    shown += " with your format specification. Here is the format read:\r\n";
    shown += indent;
    shown += (c.formatLine + std::string(70, ' ')).substr(0, 70);
    EXPECT_THAT(result.out, HasSubstr(shown));
    EXPECT_THAT(result.out, Not(HasSubstr("ID number")));
    EXPECT_EQ(Output(), "");
  }
}

TEST_F(WholeRunTest, FormatLineConversionReports) {
  struct Case {
    int line;
    std::string formatLine;
    std::string report;
  };
  const Case cases[] = {
      {__LINE__, "(10F5)", "   j:  6  (10i5)"},
      {__LINE__, "(10F5.)", "   two  k:  7  (10i5 )"},
      {__LINE__, "(i2,f3.x)", "   two  k:  8  (i2,i3 x)"},
      // The width digit after the letter is passed over, so the ")" is never seen.
      {__LINE__, "(10F)", "   j: 70  (10i)"},
  };
  WriteWholeFile(folder_ / "data.txt", MatrixLines(MakeMatrix(5, 1, 9, 2), 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove(folder_ / "links.txt");
    WriteWholeFile(folder_ / "data.txt",
                   c.formatLine + "\r\n" + MatrixLines(MakeMatrix(5, 1, 9, 2), 1));
    Dialogue d;
    d.nodeCount = std::to_string(5);
    d.formatLine = true;
    const RunResult result = Run(d);
    ExpectNormalEnd(result);
    std::string shown = c.report.substr(0, c.report.find('(')) +
                        (c.report.substr(c.report.find('(')) + std::string(70, ' ')).substr(0, 70);
    // The records lose their first character to carriage control.
    EXPECT_THAT(result.out, HasSubstr(shown + "\r\nzelkova is unable to process format "
                                              "specification. \r\nre-run the program and make "
                                              "it bypass the format spec."));
    EXPECT_EQ(Output(), "");
  }
}

TEST_F(WholeRunTest, ABuiltFormatWritesEveryAnswerWhole) {
  // A width of 12 takes two columns: "(  5i12)", never an asterisk. The rows are one value of
  // five digits and blanks: 70700 is too large for 16 bits, and a real in the floating-point
  // style.
  const Matrix matrix = MakeMatrix(5, 1, 9, 2);
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 1));
  Dialogue d;
  d.nodeCount = std::to_string(5);
  d.columnWidth = 12;
  const RunResult integers = Run(d);
  EXPECT_EQ(integers.status, 1);
  EXPECT_THAT(integers.out, HasSubstr(" Format used: (  5i12)"));
  EXPECT_EQ(integers.err, ReportStart("F6100", "READ(internal") +
                              "integer value out of range: row 1, column 1 (outside -32768 to "
                              "32767)\r\n");
  EXPECT_EQ(Output(), HeadLine(5, false));
  std::filesystem::remove(folder_ / "links.txt");
  d.floatWeights = true;
  const RunResult reals = Run(d);
  ExpectNormalEnd(reals);
  std::string expected = "(2i3,f7.0)\r\n";
  for (std::size_t r = 0; r < 5; ++r) {
    std::string digits;
    for (const int v : matrix[r]) digits += std::to_string(v);
    const std::string weight = std::to_string(std::stoi(digits)) + ".";
    expected += "  " + std::to_string(r + 1) + "  1" + std::string(7 - weight.size(), ' ') +
                weight + "\r\n";
  }
  EXPECT_EQ(Output(), expected);
}

TEST_F(WholeRunTest, FewerRowsThanNodesKeepsEveryLinkLine) {
  const Matrix matrix = MakeMatrix(7, 1, 9, 2);
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 1));
  Dialogue d;
  d.nodeCount = std::to_string(9);
  const RunResult result = Run(d);
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, StartsWith(ReportStart("F6501", "READ(data.txt")));
  EXPECT_THAT(result.err, ::testing::EndsWith("\r\n"));
  // Every row present was converted; columns 8 and 9 of each short line read as 0.
  EXPECT_EQ(Output(), ExpectedLinks(matrix, RowNumbers(7), false, false));
}

TEST_F(WholeRunTest, RowsThatCannotBeDecodedStopTheRun) {
  struct Case {
    int line;
    std::string formatLine;  // empty: the format is built for one digit per column
    std::string badRow;      // replaces row 3
    std::string report;
    std::string message;  // the report's third line: the message, the row and where it stood
    std::size_t rowsConverted;
  };
  const Case cases[] = {
      {__LINE__, "", "12.45", "F6101",
       "invalid character in integer field: row 3, column 3 (not a number)", 2},
      {__LINE__, "", "1x345", "F6101",
       "invalid character in integer field: row 3, column 2 (not a number)", 2},
      // A point alone in its column is no number.
      {__LINE__, "", "1.5  ", "F6101",
       "invalid character in integer field: row 3, column 2 (not a number)", 2},
      {__LINE__, "(5E1.0)", "", "F6207",
       "integer item without a matching edit descriptor: row 1, column 1", 0},
      {__LINE__, "(5L1)", "", "F6207",
       "integer item without a matching edit descriptor: row 1, column 1", 0},
      // The move before the missing descriptor is not made: the reading point is column 1.
      {__LINE__, "(1x)", "", "F6207",
       "integer item without a matching edit descriptor: row 1, column 1", 0},
      // A value out of range: the column where its field starts.
      {__LINE__, "(4i1,i6)", "123499999", "F6100",
       "integer value out of range: row 3, column 5 (outside -32768 to 32767)", 2},
      // The notation needs "(" first: text before it passes the format-line test only.
      {__LINE__, "rows are (5i1)", "", "F6981",
       "'(' expected at the start of the format: row 1, format position 1", 0},
      {__LINE__, "(2i1,3i1,q)", "", "F6989",
       "unexpected character in format: row 1, format position 10", 0},
  };
  const Matrix matrix = MakeMatrix(5, 1, 9, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove(folder_ / "links.txt");
    std::string rows = MatrixLines(matrix, 1);
    if (!c.badRow.empty()) rows.replace(std::size_t{2} * 7, 5, c.badRow);
    WriteWholeFile(folder_ / "data.txt",
                   c.formatLine.empty() ? rows : c.formatLine + "\r\n" + rows);
    Dialogue d;
    d.nodeCount = std::to_string(5);
    d.formatLine = !c.formatLine.empty();
    const RunResult result = Run(d);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, ReportStart(c.report, "READ(internal") + c.message + "\r\n");
    const Matrix converted(matrix.begin(), matrix.begin() + static_cast<long>(c.rowsConverted));
    // The rows before the bad one are in the file (fewer than 100 nodes: the same head line).
    EXPECT_EQ(Output(), ExpectedLinks(converted, RowNumbers(5), false, false));
  }
}

TEST_F(WholeRunTest, AFormatLineReadsNumbersWithNumericDescriptors) {
  // An A descriptor, or I of width 0, for a value or a kept ID stops the first row as an E
  // descriptor there stops it in the integer style: the same report, at the same column.
  struct Case {
    int line;
    std::string formatLine;
    int idDigits;  // 0: rows have no ID
    bool skipIds;
    bool floatWeights;
    std::string likeFormat;  // the format line whose stop this one's is; empty: it converts
    std::string message;     // the stop's message, where the decoding stood
  };
  const std::string mismatch = "integer item without a matching edit descriptor: ";
  const Case cases[] = {
      {__LINE__, "(5a3)", 0, false, false, "(5e3.0)", mismatch + "row 1, column 1"},
      {__LINE__, "(5a)", 0, false, false, "(5e3.0)", mismatch + "row 1, column 1"},
      {__LINE__, "(5i0)", 0, false, false, "(5e3.0)", mismatch + "row 1, column 1"},
      // F turned into I: shown as "(5i0  )".
      {__LINE__, "(5F0.0)", 0, false, false, "(5e3.0)", mismatch + "row 1, column 1"},
      {__LINE__, "(i3,2i3,3a3)", 0, false, false, "(i3,2i3,3e3.0)", mismatch + "row 1, column 10"},
      {__LINE__, "(i3,5a3)", 3, false, false, "(i3,5e3.0)", mismatch + "row 1, column 4"},
      {__LINE__, "(a3,5i3)", 3, false, false, "(e3.0,5i3)", mismatch + "row 1, column 1"},
      {__LINE__, "(i0,5i3)", 3, false, false, "(e3.0,5i3)", mismatch + "row 1, column 1"},
      {__LINE__, "(5a3)", 0, false, true, "(5l3)", mismatch + "row 1, column 1"},
      {__LINE__, "(i3,5a3)", 3, true, true, "(i3,5l3)", mismatch + "row 1, column 4"},
      // A skipped ID takes any descriptor; Z reads the digits as hexadecimal ones.
      {__LINE__, "(a3,5i3)", 3, true, false, "", ""},
      {__LINE__, "(a3,5i3)", 3, true, true, "", ""},
      {__LINE__, "(i3,5z3)", 3, false, false, "", ""},
  };
  const Matrix matrix = MakeMatrix(5, 1, 9, 2);
  const std::vector<int> ids = {1, 2, 3, 4, 5};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Dialogue d;
    d.nodeCount = "5";
    d.formatLine = true;
    d.idDigits = c.idDigits;
    d.skipIds = c.skipIds;
    d.floatWeights = c.floatWeights;
    const std::string rows =
        c.idDigits > 0 ? MatrixLines(matrix, 3, ids, 3) : MatrixLines(matrix, 3);
    std::filesystem::remove(folder_ / "links.txt");
    WriteWholeFile(folder_ / "data.txt", c.formatLine + "\r\n" + rows);
    const RunResult result = Run(d);
    if (c.likeFormat.empty()) {
      ExpectNormalEnd(result);
      EXPECT_EQ(Output(), ExpectedLinks(matrix, RowNumbers(5), c.floatWeights, false));
      continue;
    }
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, ReportStart("F6207", "READ(internal") + c.message + "\r\n");
    // The head line is written, and the format line shown as it is.
    EXPECT_EQ(Output(), HeadLine(5, c.floatWeights));
    const bool converted = c.formatLine == "(5F0.0)";
    EXPECT_THAT(result.out, HasSubstr(" Format used: " + (converted ? "(5i0  )" : c.formatLine)));
    std::filesystem::remove(folder_ / "links.txt");
    WriteWholeFile(folder_ / "data.txt", c.likeFormat + "\r\n" + rows);
    const RunResult like = Run(d);
    EXPECT_EQ(like.status, 1);
    EXPECT_EQ(like.err, result.err);
  }
}

TEST_F(WholeRunTest, AShortDataFileSaysWhichRowIsMissing) {
  const Matrix matrix = MakeMatrix(20, 1, 9, 2);
  const Matrix eleven(matrix.begin(), matrix.begin() + 11);
  WriteWholeFile(folder_ / "data.txt", MatrixLines(eleven, 1));
  Dialogue d;
  d.nodeCount = std::to_string(20);
  const RunResult result = Run(d);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            ReportStart("F6501", "READ(data.txt") + "end of file encountered: row 12 of 20\r\n");
  EXPECT_EQ(Output(), ExpectedLinks(eleven, RowNumbers(20), false, false));
}

// Groups of far moves take the reading point past any column a row has, and back by less
// than they went: every value is then read from the blanks past the row's end. (A reading point
// so far out once overflowed and the run crashed.)
TEST_F(WholeRunTest, AFormatThatMovesFarPastTheRowReadsBlanks) {
  const Matrix matrix = MakeMatrix(8, 1, 9, 1);
  const std::string moves = "(032767(327677(638(tl3,277(32767(32767(1x))))))))))";
  Dialogue d;
  d.nodeCount = std::to_string(8);
  d.formatLine = true;
  d.keepZeros = true;
  // The fields far past the row hold nothing but blanks: every value is 0.
  WriteWholeFile(folder_ / "data.txt",
                 "(4(TL1()8825x,i2" + moves + "\r\n" + MatrixLines(matrix, 2));
  ExpectNormalEnd(Run(d));
  EXPECT_EQ(Output(), ExpectedLinks(Matrix(8, std::vector<int>(8, 0)), RowNumbers(8), false, true));
  // Under A, the last two of its columns, the value would be their bytes (two blanks, 8224):
  // the first row stops where it meets it.
  std::filesystem::remove(folder_ / "links.txt");
  WriteWholeFile(folder_ / "data.txt", "(4(TL1()a8827" + moves + "\r\n" + MatrixLines(matrix, 2));
  const RunResult result = Run(d);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, ReportStart("F6207", "READ(internal") +
                            "integer item without a matching edit descriptor: row 1, column 1\r\n");
  EXPECT_EQ(Output(), HeadLine(8, false));
}

TEST_F(WholeRunTest, BuiltFormatsFromOddAnswers) {
  struct Case {
    int line;
    int columnWidth;
    int leadingSpaces;
    bool keepZeros;
    std::string shown;
  };
  const Case cases[] = {
      // Spaces below 1 leave the X out.
      {__LINE__, 1, -3, false, "(  5i1)"},
      {__LINE__, 1, 2, false, "( 2x,  5i1)"},
  };
  const Matrix matrix = MakeMatrix(5, 1, 9, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove(folder_ / "links.txt");
    std::string rows;
    for (const auto& row : matrix) {
      rows += std::string(static_cast<std::size_t>(std::max(c.leadingSpaces, 0)), ' ');
      for (const int value : row) rows += std::to_string(value);
      rows += "\r\n";
    }
    WriteWholeFile(folder_ / "data.txt", rows);
    Dialogue d;
    d.nodeCount = std::to_string(5);
    d.keepZeros = c.keepZeros;
    d.columnWidth = c.columnWidth;
    d.leadingSpaces = c.leadingSpaces;
    const RunResult result = RunZelkova(folder_.path(), Answers(d));
    ExpectNormalEnd(result);
    EXPECT_THAT(result.out, HasSubstr(" Format used: " + c.shown));
    EXPECT_EQ(Output(), ExpectedLinks(matrix, RowNumbers(5), false, c.keepZeros));
  }
}

TEST_F(WholeRunTest, SkippingMoreLinesThanTheFileHasStopsTheRun) {
  WriteWholeFile(folder_ / "data.txt", MatrixLines(MakeMatrix(5, 1, 9, 2), 1));
  Dialogue d;
  d.nodeCount = std::to_string(5);
  d.linesToSkip = 6;
  const RunResult result = Run(d);
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, StartsWith(ReportStart("F6501", "READ(data.txt")));
  EXPECT_EQ(Output(), "");
}

TEST_F(WholeRunTest, AnswersAtTheEdgesOfTheirRanges) {
  struct Case {
    int line;
    bool formatLine;
    std::string skipTyped;  // the typed lines-to-skip answer
    int junkLines;          // lines before the matrix (and its format line) in the file
    std::string idTyped;    // the typed ID width
    int idWidth;            // the ID field of the data lines
    std::string shown;      // the format shown
  };
  const Case cases[] = {
      {__LINE__, false, "0", 0, "1", 1, "(i 1,  5i2)"},
      {__LINE__, true, "0", 0, "1", 1, "(i1,5i2)"},
      {__LINE__, false, "-1", 0, "20", 20, "(i20,  5i2)"},
      {__LINE__, true, "200", 200, "20", 3, "(i3,5i2)"},
      {__LINE__, false, "200", 200, "20", 20, "(i20,  5i2)"},
  };
  const Matrix matrix = MakeMatrix(5, 1, 9, 2);
  const std::vector<int> ids = {3, 1, 4, 1, 5};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove(folder_ / "links.txt");
    std::string file;
    for (int i = 0; i < c.junkLines; ++i) file += "junk " + std::to_string(i) + "\r\n";
    if (c.formatLine) file += c.shown + "\r\n";
    file += MatrixLines(matrix, 2, ids, c.idWidth);
    WriteWholeFile(folder_ / "data.txt", file);
    std::vector<std::string> answers = {
        "",  "data.txt", "links.txt", "5", c.formatLine ? "y" : "n", "y", c.skipTyped, "i",
        "n", "y",        c.idTyped,   "n"};
    if (!c.formatLine) answers.insert(answers.end(), {"2", "0"});
    const RunResult result = RunZelkova(folder_.path(), AnswerLines(answers));
    ExpectNormalEnd(result);
    EXPECT_THAT(result.out, HasSubstr(" Format used: " + c.shown));
    EXPECT_EQ(Output(), ExpectedLinks(matrix, ids, false, false));
  }
}

TEST_F(WholeRunTest, LargeNumberAnswersNeverWrap) {
  const Matrix matrix = MakeMatrix(5, 1, 9, 2);
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 1, {1, 2, 3, 4, 5}, 1));
  for (const std::string& typed :
       {std::string("32768"), std::string("65548"), std::string(40, '9')}) {
    SCOPED_TRACE(typed);
    std::filesystem::remove(folder_ / "links.txt");
    // Refused, and asked again, at each question with a range.
    const RunResult refused = RunZelkova(
        folder_.path(), AnswerLines({"", "data.txt", "links.txt", typed, "5", "n", "y", typed, "0",
                                     "i", "n", "y", typed, "1", "y", "1", "0"}));
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(refused.err, Refused(typed, kNodesAsked) + Refused(typed, kLinesAsked) +
                               Refused(typed, kIdWidthAsked));
    EXPECT_EQ(Output(), ExpectedLinks(matrix, RowNumbers(5), false, false));
    // Taken as 32767 where there is no range, and written whole in the built format: the
    // values lie past every row's end and read as 0.
    std::filesystem::remove(folder_ / "links.txt");
    const RunResult taken = RunZelkova(
        folder_.path(),
        AnswerLines({"", "data.txt", "links.txt", "5", "n", "n", "i", "n", "n", typed, typed}));
    EXPECT_EQ(taken.status, 0);
    EXPECT_THAT(taken.out, HasSubstr(" Format used: (32767x,  5i32767)"));
    EXPECT_EQ(Output(), HeadLine(5, false));
  }
}

TEST_F(WholeRunTest, RefusedAnswersAreAskedAgain) {
  const Matrix matrix = MakeMatrix(5, 0, 9, 2);
  WriteWholeFile(folder_ / "data.txt",
                 "skip me\r\n" + MatrixLines(matrix, 2, {7, 8, 9, 10, 11}, 2));
  const std::string answers = AnswerLines({
      "ignored", "data.txt", "links.txt", "4", "32768", "-7", "5",  // node count: refused until 5
      "x",       "",         " y",        "f", "No",                // format line: N accepted
      "i",       "yes",                                             // skip lines: y accepted
      "201",     "1",                                               // lines to skip
      "y",       "",         "I",                                   // weight style: I accepted
      "f",       "n",                                               // zeros
      "x",       "Yes",                                             // IDs
      "0",       "21",       "2",                                   // ID width
      "i",       " y",       "n",                                   // skip IDs
      "2",       "0",                                               // digits per column, spaces
  });
  const RunResult result = RunZelkova(folder_.path(), answers);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, Refused("4", kNodesAsked) + Refused("32768", kNodesAsked) +
                            Refused("-7", kNodesAsked) + Refused("x", kFormatLineAsked) +
                            Refused("", kFormatLineAsked) + Refused(" y", kFormatLineAsked) +
                            Refused("f", kFormatLineAsked) + Refused("i", kSkipAsked) +
                            Refused("201", kLinesAsked) + Refused("y", kWeightAsked) +
                            Refused("", kWeightAsked) + Refused("f", kZerosAsked) +
                            Refused("x", kIdAsked) + Refused("0", kIdWidthAsked) +
                            Refused("21", kIdWidthAsked) + Refused("i", kSkipIdsAsked) +
                            Refused(" y", kSkipIdsAsked));
  EXPECT_EQ(Output(), ExpectedLinks(matrix, {7, 8, 9, 10, 11}, false, false));
  // The node-count prompt was written four times and the screen reports no refusal.
  std::size_t prompts = 0;
  for (std::size_t at = result.out.find("How many nodes"); at != std::string::npos;
       at = result.out.find("How many nodes", at + 1)) {
    ++prompts;
  }
  EXPECT_EQ(prompts, 4u);
}

TEST_F(WholeRunTest, ExistingOutputFileConfirmed) {
  const Matrix matrix = MakeMatrix(5, 1, 9, 2);
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 1));
  WriteWholeFile(folder_ / "links.txt", std::string(5000, 'x'));
  Dialogue d;
  d.overwrite = "Y";
  d.nodeCount = std::to_string(5);
  const RunResult result = Run(d);
  ExpectNormalEnd(result);
  EXPECT_THAT(result.out, HasSubstr("The present contents of links.txt"));
  EXPECT_EQ(Output(), ExpectedLinks(matrix, RowNumbers(5), false, false));
}

TEST_F(WholeRunTest, ConfirmedOutputFileUntouchedWhenTheRunEndsEarly) {
  WriteWholeFile(folder_ / "data.txt",
                 "bad format line\r\n" + MatrixLines(MakeMatrix(5, 1, 9, 2), 1));
  WriteWholeFile(folder_ / "links.txt", "old contents\r\n");
  Dialogue d;
  d.overwrite = "y";
  d.nodeCount = std::to_string(5);
  d.formatLine = true;
  d.endsAtFormatLine = true;
  // At the format-line failure screen: a normal end.
  ExpectNormalEnd(Run(d));
  EXPECT_EQ(Output(), "old contents\r\n");
  // The answers run out at the node count: an error stop.
  const RunResult result =
      RunZelkova(folder_.path(), AnswerLines({"", "data.txt", "links.txt", "Y"}));
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, StartsWith(ReportStart("F6501", "READ(CON")));
  EXPECT_EQ(Output(), "old contents\r\n");
}

TEST_F(WholeRunTest, DeclinedOutputFileAsksForAName) {
  const Matrix matrix = MakeMatrix(5, 1, 9, 2);
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 1));
  WriteWholeFile(folder_ / "links.txt", "kept\r\n");
  Dialogue d;
  d.overwrite = "N";
  d.nodeCount = std::to_string(5);
  const RunResult result = RunZelkova(folder_.path(), Answers(d) + AnswerLines({"", "other.txt"}));
  ExpectNormalEnd(result);
  EXPECT_THAT(result.out,
              HasSubstr("File name missing or blank - please enter file name\r\nUNIT 2? "));
  EXPECT_EQ(Output(), "kept\r\n");
  EXPECT_EQ(Output("other.txt"), ExpectedLinks(matrix, RowNumbers(5), false, false));
}

TEST_F(WholeRunTest, DeclinedOutputFileTakesTheFirstArgument) {
  const Matrix matrix = MakeMatrix(5, 1, 9, 2);
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 1));
  WriteWholeFile(folder_ / "links.txt", "kept\r\n");
  WriteWholeFile(folder_ / "argument.txt", std::string(300, 'z'));
  Dialogue d;
  d.overwrite = "n";
  d.nodeCount = std::to_string(5);
  const RunResult result = Run(d, {"argument.txt", "second.txt"});
  ExpectNormalEnd(result);
  EXPECT_THAT(result.out, Not(HasSubstr("UNIT 2?")));
  EXPECT_EQ(Output(), "kept\r\n");
  EXPECT_EQ(Output("argument.txt"), ExpectedLinks(matrix, RowNumbers(5), false, false));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "second.txt"));
}

TEST_F(WholeRunTest, EndOfAnswersNamesTheQuestionItWasAsking) {
  WriteWholeFile(folder_ / "data.txt",
                 "title\r\nmore\r\n" + MatrixLines(MakeMatrix(5, 1, 9, 2), 1));
  const std::vector<std::string> all = {"",  "data.txt", "links.txt", "5", "n", "y", "2",
                                        "i", "n",        "y",         "1", "n", "1", "0"};
  struct Case {
    int line;
    std::size_t answers;   // how many of `all` are given
    std::string question;  // as the report names it, quoted
  };
  const Case cases[] = {
      {__LINE__, 0, "press Enter to continue"},
      {__LINE__, 1, "Enter name of data file:"},
      {__LINE__, 2, "Enter name of output file:"},
      {__LINE__, 3, kNodesAsked},
      {__LINE__, 4, kFormatLineAsked},
      {__LINE__, 5, kSkipAsked},
      {__LINE__, 6, "How many lines do you want to skip?  (0-200)"},
      {__LINE__, 7, kWeightAsked},
      {__LINE__, 8, kZerosAsked},
      {__LINE__, 9, kIdAsked},
      {__LINE__, 10, kIdWidthAsked},
      {__LINE__, 11, kSkipIdsAsked},
      {__LINE__, 12, "How many digits per column of the matrix? (including spaces)"},
      {__LINE__, 13, "How many spaces before the start of the first column?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove(folder_ / "links.txt");
    const std::vector<std::string> given(all.begin(),
                                         all.begin() + static_cast<std::ptrdiff_t>(c.answers));
    const RunResult result = RunZelkova(folder_.path(), AnswerLines(given));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, ReportStart("F6501", "READ(CON") + "end of file encountered at \"" +
                              c.question + "\"\r\n");
  }
  // Answers that end at "UNIT 2?", after an existing output file was not confirmed.
  WriteWholeFile(folder_ / "links.txt", "kept\r\n");
  std::vector<std::string> declined = all;
  declined.insert(declined.begin() + 3, "n");
  const RunResult result = RunZelkova(folder_.path(), AnswerLines(declined));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, ReportStart("F6501", "OPEN(CON") +
                            "end of file encountered at \"File name missing or blank - please "
                            "enter file name UNIT 2?\"\r\n");
  EXPECT_EQ(Output(), "kept\r\n");
}

// A name of `length` characters, ending in ".txt".
std::string NameOfLength(std::size_t length) {
  std::string name;
  for (std::size_t i = 0; name.size() + 4 < length; ++i) name += static_cast<char>('a' + i % 26);
  return name + ".txt";
}

TEST_F(WholeRunTest, OutputNamesAreFileNamesUsedWhole) {
  struct Case {
    int line;
    std::string typed;  // the output file's name as typed
    std::string file;   // the file made
  };
  std::filesystem::create_directory(folder_ / "sub");
  const Case cases[] = {
      // Spellings of device words that are no device word: ordinary files.
      {__LINE__, "aux.dat", "aux.dat"},
      {__LINE__, "con.txt", "con.txt"},
      {__LINE__, "line.txt", "line.txt"},
      {__LINE__, "err.log", "err.log"},
      {__LINE__, "nul.csv", "nul.csv"},
      {__LINE__, "user", "user"},
      {__LINE__, "Con", "Con"},
      {__LINE__, "line", "line"},
      {__LINE__, "lpt1.out", "lpt1.out"},
      {__LINE__, "AUX.TXT", "AUX.TXT"},
      // Names longer than the 16 columns the screen gives them.
      {__LINE__, "network-200-links.txt", "network-200-links.txt"},
      {__LINE__, NameOfLength(40), NameOfLength(40)},
      {__LINE__, NameOfLength(100), NameOfLength(100)},
      {__LINE__, NameOfLength(131), NameOfLength(131)},
      {__LINE__, "sub/links-in-a-folder.txt", "sub/links-in-a-folder.txt"},
      {__LINE__, "sub/../up-again.txt", "up-again.txt"},
      {__LINE__, "liens-\xc3\xa9t\xc3\xa9.txt", "liens-\xc3\xa9t\xc3\xa9.txt"},
      {__LINE__, "   spaced.txt", "spaced.txt"},
  };
  const Matrix matrix = MakeMatrix(5, 1, 9, 2);
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Dialogue d;
    d.outputFile = c.typed;
    d.nodeCount = std::to_string(5);
    const RunResult result = Run(d);
    ExpectNormalEnd(result);
    // The whole name is announced, in a field of at least 16 columns.
    EXPECT_THAT(result.out,
                HasSubstr(" File will be created: " +
                          (c.typed.size() < 16 ? Padded(c.typed, 16) : c.typed) + "\r\n"));
    EXPECT_EQ(Output(c.file), ExpectedLinks(matrix, RowNumbers(5), false, false));
    std::filesystem::remove(folder_ / c.file);
  }
}

TEST_F(WholeRunTest, DataFilesNamedLikeDevicesAndLongNamesAreFound) {
  const Matrix matrix = MakeMatrix(5, 1, 9, 2);
  std::filesystem::create_directory(folder_ / "data");
  std::filesystem::create_directory(folder_ / "work");
  for (const std::string& name : {std::string("aux.txt"), std::string("Con"),
                                  std::string("data/net.txt"), NameOfLength(120)}) {
    SCOPED_TRACE(name);
    WriteWholeFile(folder_ / name, MatrixLines(matrix, 1));
    Dialogue d;
    d.dataFile = name;
    d.nodeCount = std::to_string(5);
    const RunResult result = Run(d);
    ExpectNormalEnd(result);
    EXPECT_EQ(Output(), ExpectedLinks(matrix, RowNumbers(5), false, false));
    std::filesystem::remove(folder_ / "links.txt");
  }
  // A path that climbs out of the working folder.
  WriteWholeFile(folder_ / "data" / "up.txt", MatrixLines(matrix, 1));
  const RunResult result = RunZelkova(
      folder_ / "work",
      AnswerLines({"", "../data/up.txt", "../links.txt", "5", "n", "n", "i", "n", "n", "1", "0"}));
  ExpectNormalEnd(result);
  EXPECT_EQ(Output(), ExpectedLinks(matrix, RowNumbers(5), false, false));
}

TEST_F(WholeRunTest, AMissingDataFileNamedLikeADeviceIsNotFound) {
  const Matrix matrix = MakeMatrix(5, 1, 9, 2);
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 1));
  const std::string longMissing = NameOfLength(30);
  const RunResult result =
      RunZelkova(folder_.path(), AnswerLines({"", "aux.txt", longMissing, "data.txt", "links.txt",
                                              "5", "n", "n", "i", "n", "n", "1", "0"}));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            "zelkova: \"aux.txt\" refused at \"Enter name of data file:\" (File not "
            "found)\nzelkova: \"" +
                longMissing + "\" refused at \"Enter name of data file:\" (File not found)\n");
  EXPECT_THAT(result.out, HasSubstr(" File not found: " + Padded("aux.txt", 16) + "\r\n"));
  EXPECT_THAT(result.out, HasSubstr(" File not found: " + longMissing + "\r\n"));
  EXPECT_EQ(Output(), ExpectedLinks(matrix, RowNumbers(5), false, false));
}

TEST_F(WholeRunTest, TheOverwriteWarningShowsALongNameWhole) {
  const Matrix matrix = MakeMatrix(5, 1, 9, 2);
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 1));
  const std::string name = "network-200-links.txt";
  WriteWholeFile(folder_ / name, "old\r\n");
  Dialogue d;
  d.outputFile = name;
  d.overwrite = "Y";
  d.nodeCount = std::to_string(5);
  const RunResult result = Run(d);
  ExpectNormalEnd(result);
  EXPECT_THAT(result.out, HasSubstr(" The present contents of " + name + " will be lost.\r\n"));
  EXPECT_EQ(Output(name), ExpectedLinks(matrix, RowNumbers(5), false, false));
}

TEST_F(WholeRunTest, ANameLineLongerThanAConsoleRecordStopsTheRun) {
  const Matrix matrix = MakeMatrix(5, 1, 9, 2);
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 1));
  WriteWholeFile(folder_ / "links.txt", "kept\r\n");
  const std::string tooLong = NameOfLength(140);
  const std::string justTooLong = NameOfLength(132);
  struct Case {
    int line;
    std::vector<std::string> answers;
    std::string report;
  };
  const Case cases[] = {
      {__LINE__, {"", tooLong}, "READ(CON"},
      {__LINE__, {"", justTooLong}, "READ(CON"},
      {__LINE__, {"", "data.txt", tooLong}, "READ(CON"},
      // Declined: the name is asked for when the head line is written.
      {__LINE__,
       {"", "data.txt", "links.txt", "n", "5", "n", "n", "i", "n", "n", "1", "0", tooLong},
       "OPEN(CON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const RunResult result = RunZelkova(folder_.path(), AnswerLines(c.answers));
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, StartsWith(ReportStart("F6407", c.report)));
    // No file of the whole name, nor of any part of it, was made.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"data.txt", "links.txt"}));
    EXPECT_EQ(Output(), "kept\r\n");
  }
}

TEST_F(WholeRunTest, ALongArgumentIsUsedWholeAtTheImplicitOpen) {
  const Matrix matrix = MakeMatrix(5, 1, 9, 2);
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 1));
  WriteWholeFile(folder_ / "links.txt", "kept\r\n");
  const std::string argument = NameOfLength(200);
  Dialogue d;
  d.overwrite = "n";
  d.nodeCount = std::to_string(5);
  const RunResult result = Run(d, {argument});
  ExpectNormalEnd(result);
  EXPECT_EQ(Output(argument), ExpectedLinks(matrix, RowNumbers(5), false, false));
  EXPECT_EQ(Output(), "kept\r\n");
}

TEST_F(WholeRunTest, BareDeviceWordsStillNameDevices) {
  const Matrix matrix = MakeMatrix(5, 1, 9, 2);
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 1));
  const std::string links = ExpectedLinks(matrix, RowNumbers(5), false, false);
  for (const std::string device : {"NUL", "CON", "ERR"}) {
    SCOPED_TRACE(device);
    // A device exists: the overwrite question comes, and Y connects unit 2 to it.
    Dialogue d;
    d.outputFile = device;
    d.overwrite = "Y";
    d.nodeCount = std::to_string(5);
    const RunResult result = Run(d);
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(result.out, HasSubstr(" The present contents of " + Padded(device, 16)));
    EXPECT_FALSE(std::filesystem::exists(folder_ / device));
    // A device gets the output file's bytes: on standard error exactly those, on the console
    // every line whole among the screen's records, no character of them taken as carriage
    // control. A device cannot take back what it got: the rows are read once for the widths
    // of the fields, then again for the link lines, so the head line follows the last row.
    if (device == "ERR") {
      EXPECT_EQ(result.err, links);
      EXPECT_THAT(result.out, Not(HasSubstr("2i3,i2)")));
    } else if (device == "CON") {
      const std::string lastRow = MatrixLines({matrix.back()}, 1);
      EXPECT_THAT(result.out,
                  HasSubstr(Padded(lastRow.substr(0, lastRow.size() - 2), 75) + "(2i3,i2)  \r\n"));
      for (std::size_t at = 0; at < links.size();) {
        const std::size_t end = links.find("\r\n", at) + 2;
        EXPECT_THAT(result.out, HasSubstr(links.substr(at, end - at)));
        at = end;
      }
    } else {
      EXPECT_THAT(result.out, Not(HasSubstr("2i3,i2)")));
    }
  }
}

TEST_F(WholeRunTest, LongRowsAreReadWhole) {
  // 600 nodes of 4 columns: rows of 2400 characters, with values in their last columns.
  Matrix wide = MakeMatrix(600, 1, 99, 3);
  for (auto& row : wide) row.back() = 77;
  WriteWholeFile(folder_ / "data.txt", MatrixLines(wide, 4));
  Dialogue d;
  d.nodeCount = std::to_string(600);
  d.columnWidth = 4;
  const RunResult result = Run(d);
  ExpectNormalEnd(result);
  EXPECT_EQ(Output(), ExpectedLinks(wide, RowNumbers(600), false, false));

  // A format line that reaches past column 2000 reads what stands there.
  std::filesystem::remove(folder_ / "links.txt");
  const Matrix five = MakeMatrix(5, 1, 9, 1);
  std::string file = "(2100X,5I2)\r\n";
  for (const auto& row : five) {
    std::string line(2100, '.');
    for (int value : row) line += ' ' + std::to_string(value);
    file += line + "\r\n";
  }
  WriteWholeFile(folder_ / "data.txt", file);
  Dialogue f;
  f.nodeCount = std::to_string(5);
  f.formatLine = true;
  const RunResult second = Run(f);
  ExpectNormalEnd(second);
  EXPECT_EQ(Output(), ExpectedLinks(five, RowNumbers(5), false, false));
}

}  // namespace
}  // namespace zelkova::runs
