// Whole runs of the real binary under faults of the data file, the output file, the console, the
// process's resources and the terminal: each row checks the exit status, the report on standard
// error and what the output file holds afterwards.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/fault-runner.h"
#include "tests/link-file.h"
#include "tests/program-runner.h"

namespace zelkova::runs {
namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Time limit of every run: a hang fails the row instead of blocking the suite.
constexpr int kTimeLimit = 60;

// A deterministic matrix of `rows` rows and `columns` one-digit values, about half of them 0.
Matrix DigitMatrix(std::size_t rows, std::size_t columns, unsigned seed = 12345) {
  Matrix matrix(rows, std::vector<int>(columns, 0));
  for (auto& row : matrix) {
    for (int& cell : row) {
      seed = seed * 1103515245u + 12345u;
      cell = (seed >> 16) % 2 == 0 ? 0 : static_cast<int>((seed >> 20) % 9 + 1);
    }
  }
  return matrix;
}

// The digits of one row, without a line end.
std::string Digits(const std::vector<int>& row) {
  std::string text;
  for (const int value : row) text += static_cast<char>('0' + value);
  return text;
}

// The answers of a dialogue without a format line, integer weights, zeros dropped and no IDs;
// `overwrite` answers the overwrite question when it is not empty; `skip` lines are skipped.
std::vector<std::string> Dialogue(const std::string& dataFile, const std::string& outputFile,
                                  std::size_t nodes, const std::string& overwrite = "",
                                  int skip = 0) {
  std::vector<std::string> answers{"", dataFile, outputFile};
  if (!overwrite.empty()) answers.push_back(overwrite);
  answers.push_back(std::to_string(nodes));
  answers.emplace_back("n");
  answers.emplace_back(skip > 0 ? "y" : "n");
  if (skip > 0) answers.push_back(std::to_string(skip));
  for (const char* answer : {"i", "n", "n", "1", "0"}) answers.emplace_back(answer);
  return answers;
}

// What a row expects of a run.
struct Outcome {
  int status = 0;
  std::string report;                 // "F6501: READ(data.txt" and so on; empty for a normal end
  std::optional<std::string> output;  // the output file's bytes; nullopt: no such file
};

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++n;
  }
  return n;
}

// The last of `prompts` shown is `prompts[at]`: the run came that far and no further.
void ExpectStoppedAt(const std::string& screen, const std::vector<std::string>& prompts,
                     std::size_t at) {
  EXPECT_THAT(screen, HasSubstr(prompts[at]));
  if (at + 1 < prompts.size()) {
    EXPECT_THAT(screen, ::testing::Not(HasSubstr(prompts[at + 1])));
  }
}

// The exit status and the report: nothing on standard error after a normal end, otherwise
// exactly one report of the layout "CR LF run-time error F6501: READ(name) CR LF - text CR LF".
void ExpectEnd(const FaultResult& result, int status, const std::string& report) {
  EXPECT_FALSE(result.timedOut) << "the run hung";
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, status);
  if (report.empty()) {
    EXPECT_EQ(result.err, "");
    return;
  }
  EXPECT_THAT(result.err, StartsWith("\r\nrun-time error " + report + ")\r\n- "));
  EXPECT_THAT(result.err, EndsWith("\r\n"));
  EXPECT_EQ(Count(result.err, "run-time error"), 1u) << result.err;
}

void ExpectOutput(const fs::path& file, const std::optional<std::string>& expected) {
  if (!expected) {
    EXPECT_FALSE(fs::exists(file)) << file;
    return;
  }
  ASSERT_TRUE(fs::exists(file)) << file;
  EXPECT_EQ(ReadWholeFile(file), *expected);
}

class FaultSuiteTest : public ::testing::Test {
 protected:
  FaultResult Run(const std::vector<std::string>& answers, FaultRun run = {}) {
    if (run.folder.empty()) run.folder = folder_.path();
    run.input = AnswerLines(answers);
    run.timeLimitSeconds = kTimeLimit;
    return RunFault(run);
  }

  TempFolder folder_;
};

// ---------------------------------------------------------------------------------------------
// The data file.

// Twelve rows of twelve digits, each row padded with dots to 255 characters and ended by CR LF:
// 257 bytes a line, so that offsets 1021 to 1026, 2045 to 2050 and 3069 to 3074 all fall among
// the dots, which no field reads.
const Matrix kTwelve = DigitMatrix(12, 12);

std::string PaddedRows(const Matrix& matrix, std::size_t width, const std::string& lineEnd) {
  std::string text;
  for (const auto& row : matrix) {
    std::string line = Digits(row);
    line.resize(width, '.');
    text += line + lineEnd;
  }
  return text;
}

// The twelve rows with `bytes` written over the dots at each 1024-byte block boundary, from
// `before` bytes before it.
std::string AtBlockEnds(const std::string& bytes, std::size_t before) {
  std::string text = PaddedRows(kTwelve, 255, "\r\n");
  for (std::size_t boundary = 1024; boundary < text.size(); boundary += 1024) {
    text.replace(boundary - before, bytes.size(), bytes);
  }
  return text;
}

// `text` as UTF-16 of the byte order `littleEndian` says, after its byte-order mark.
std::string Utf16(const std::string& text, bool littleEndian) {
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char c : text) {
    bytes += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
  }
  return bytes;
}

TEST_F(FaultSuiteTest, DataFileFaults) {
  struct Case {
    int line;
    std::string what;
    std::string bytes;
    std::size_t nodes;
    int skip;
    Outcome outcome;
  };
  const Matrix seven = DigitMatrix(7, 9);
  const std::string twelveLinks = ExpectedLinks(kTwelve, RowNumbers(12), false, false);
  const Matrix five = DigitMatrix(5, 5, 77);
  const std::string fiveLinks = ExpectedLinks(five, RowNumbers(5), false, false);
  std::string longRow;  // row 3 of `five` followed by 999,995 more digits: a line of 1,000,000
  std::string longLead = std::string(1000000, 'x') + "\r\n";  // a leading line to skip
  for (std::size_t r = 0; r < 5; ++r) {
    std::string line = Digits(five[r]);
    if (r == 2) line.resize(1000000, '9');
    longRow += line + "\r\n";
    longLead += Digits(five[r]) + "\r\n";
  }
  // The lone CR and what follows it stand after the values' columns: data that no field reads.
  std::string mixed = Digits(five[0]) + "\n" + Digits(five[1]) + "\r\n" + Digits(five[2]) +
                      "\r99999 never read\n" + Digits(five[3]) + "\r\r\n" + Digits(five[4]);
  const Case cases[] = {
      {__LINE__,
       "fewer rows than nodes",
       MatrixLines(seven, 1),
       9,
       0,
       {1, "F6501: READ(data.txt", ExpectedLinks(seven, RowNumbers(7), false, false)}},
      {__LINE__, "empty", "", 5, 0, {1, "F6501: READ(data.txt", ""}},
      {__LINE__,
       "three lines, fewer than the preview shows",
       MatrixLines(DigitMatrix(3, 5), 1),
       5,
       0,
       {1, "F6501: READ(data.txt", ""}},
      {__LINE__,
       "NUL at the last byte of each block",
       AtBlockEnds(std::string(1, '\0'), 1),
       12,
       0,
       {0, "", twelveLinks}},
      {__LINE__,
       "Ctrl-Z at the last byte of each block",
       AtBlockEnds("\x1a", 1),
       12,
       0,
       {0, "", twelveLinks}},
      {__LINE__,
       "NUL at the first byte of each block",
       AtBlockEnds(std::string(1, '\0'), 0),
       12,
       0,
       {0, "", twelveLinks}},
      {__LINE__,
       "Ctrl-Z and NUL across each block boundary",
       AtBlockEnds(std::string("\x1a\0\x1a\0\x1a\0", 6), 3),
       12,
       0,
       {0, "", twelveLinks}},
      {__LINE__,
       "Ctrl-Z after the last line end",
       PaddedRows(kTwelve, 255, "\r\n") + "\x1a",
       12,
       0,
       {0, "", twelveLinks}},
      {__LINE__,
       "NULs after the last line end",
       PaddedRows(kTwelve, 255, "\r\n") + std::string(3, '\0'),
       12,
       0,
       {0, "", twelveLinks}},
      {__LINE__,
       "3000 Ctrl-Z and NUL bytes after the last line end",
       PaddedRows(kTwelve, 255, "\r\n") + std::string(1500, '\x1a') + std::string(1500, '\0'),
       12,
       0,
       {0, "", twelveLinks}},
      {__LINE__,
       "Ctrl-Z right after the last row, no line end",
       PaddedRows(kTwelve, 255, "\r\n").substr(0, 257 * 12 - 2) + "\x1a",
       12,
       0,
       {0, "", twelveLinks}},
      // NUL bytes with other bytes after them are data, however many: a line of them is a
      // row that cannot be read.
      {__LINE__,
       "1500 NUL bytes between the second and the third line",
       MatrixLines(Matrix(five.begin(), five.begin() + 2), 1) + std::string(1500, '\0') + "\r\n" +
           MatrixLines(Matrix(five.begin() + 2, five.end()), 1),
       5,
       0,
       {1, "F6101: READ(internal",
        ExpectedLinks(Matrix(five.begin(), five.begin() + 2), RowNumbers(5), false, false)}},
      {__LINE__,
       "2048 NUL bytes in the columns of the third row",
       MatrixLines(Matrix(five.begin(), five.begin() + 2), 1) + Digits(five[2]).substr(0, 2) +
           std::string(2048, '\0') + Digits(five[2]).substr(2) + "\r\n" +
           MatrixLines(Matrix(five.begin() + 3, five.end()), 1),
       5,
       0,
       {1, "F6101: READ(internal",
        ExpectedLinks(Matrix(five.begin(), five.begin() + 2), RowNumbers(5), false, false)}},
      {__LINE__,
       "a skipped line of 3000 Ctrl-Z bytes",
       std::string(3000, '\x1a') + "\r\n" + MatrixLines(five, 1),
       5,
       1,
       {0, "", fiveLinks}},
      {__LINE__,
       "1025 NUL bytes after the last row, no line end",
       MatrixLines(five, 1).substr(0, 7 * 5 - 2) + std::string(1025, '\0'),
       5,
       0,
       {0, "", fiveLinks}},
      // A lone CR is data: the whole file is one line, too few for the preview.
      {__LINE__,
       "CR-only line ends",
       PaddedRows(kTwelve, 20, "\r"),
       12,
       0,
       {1, "F6501: READ(data.txt", ""}},
      {__LINE__,
       "LF, CR LF and lone CR line ends, last line without one",
       mixed,
       5,
       0,
       {0, "", fiveLinks}},
      {__LINE__,
       "a lone CR in the columns of the fourth row",
       MatrixLines(Matrix(five.begin(), five.begin() + 3), 1) + Digits(five[3]).substr(0, 3) +
           "\r" + Digits(five[3]).substr(3) + "\r\n" + Digits(five[4]),
       5,
       0,
       {1, "F6101: READ(internal",
        ExpectedLinks(Matrix(five.begin(), five.begin() + 3), RowNumbers(5), false, false)}},
      {__LINE__,
       "2000 CRs before a line end",
       Digits(five[0]) + std::string(2000, '\r') + "\n" +
           MatrixLines(Matrix(five.begin() + 1, five.end()), 1),
       5,
       0,
       {0, "", fiveLinks}},
      {__LINE__,
       "a UTF-16 file, little-endian",
       Utf16(MatrixLines(five, 1), true),
       5,
       0,
       {1, "F6101: READ(internal", HeadLine(5, false)}},
      {__LINE__,
       "a UTF-16 file, big-endian, a line skipped",
       Utf16("title\r\n" + MatrixLines(five, 1), false),
       5,
       1,
       {1, "F6101: READ(internal", HeadLine(5, false)}},
      {__LINE__, "a row of 1,000,000 characters", longRow, 5, 0, {0, "", fiveLinks}},
      {__LINE__, "a skipped line of 1,000,000 characters", longLead, 5, 1, {0, "", fiveLinks}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line << ": " << c.what);
    fs::remove(folder_ / "links.txt");
    const std::string name = "data.txt";
    WriteWholeFile(folder_ / name, c.bytes);
    const FaultResult result = Run(Dialogue(name, "links.txt", c.nodes, "", c.skip));
    ExpectEnd(result, c.outcome.status, c.outcome.report);
    ExpectOutput(folder_ / "links.txt", c.outcome.output);
    EXPECT_EQ(ReadWholeFile(folder_ / name), c.bytes) << "the data file was changed";
  }
}

TEST_F(FaultSuiteTest, DataFileThatIsADirectory) {
  fs::create_directory(folder_ / "adir");
  const FaultResult result = Run(Dialogue("adir", "links.txt", 5));
  ExpectEnd(result, 1, "F6414: OPEN(adir");
  // The data file is opened first: the output file was never reached.
  ExpectOutput(folder_ / "links.txt", std::nullopt);
}

TEST_F(FaultSuiteTest, OutputFileThatIsADirectory) {
  const std::string data = MatrixLines(DigitMatrix(5, 5), 1);
  WriteWholeFile(folder_ / "data.txt", data);
  fs::create_directory(folder_ / "adir");
  // It exists, so the overwrite question comes first.
  const FaultResult result = Run(Dialogue("data.txt", "adir", 5, "Y"));
  ExpectEnd(result, 1, "F6414: OPEN(adir");
  EXPECT_TRUE(fs::is_directory(folder_ / "adir"));
  EXPECT_TRUE(fs::is_empty(folder_ / "adir"));
  EXPECT_EQ(ReadWholeFile(folder_ / "data.txt"), data);
}

TEST_F(FaultSuiteTest, BinaryGarbage) {
  // Whatever the bytes, the run ends normally or with one report, and every line of the output
  // file after its head line is a whole link line of 8 columns.
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(seed);
    fs::remove(folder_ / "links.txt");
    std::string bytes(20000, '\0');
    unsigned state = seed;
    for (char& b : bytes) {
      state = state * 1103515245u + 12345u;
      b = static_cast<char>(state >> 23);
    }
    // Some seeds with line ends often enough to get past the preview.
    if (seed % 2 == 0) {
      for (std::size_t i = 40; i < bytes.size(); i += 41) bytes[i] = '\n';
    }
    WriteWholeFile(folder_ / "data.txt", bytes);
    const FaultResult result = Run(Dialogue("data.txt", "links.txt", 5));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, 0);
    if (result.status == 0) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_EQ(result.status, 1);
      EXPECT_TRUE(
          std::regex_search(result.err, std::regex("^\r\nrun-time error F6[0-9]{3}: [A-Z]+\\(")))
          << result.err;
      EXPECT_EQ(Count(result.err, "run-time error"), 1u);
    }
    const std::string output = ReadWholeFile(folder_ / "links.txt");
    if (!output.empty()) {
      EXPECT_THAT(output, StartsWith(HeadLine(5, false)));
      EXPECT_TRUE(std::regex_match(output.substr(HeadLine(5, false).size()),
                                   std::regex("(( {2}[1-5]){2}( [1-9]|-[1-9]|[1-9][0-9]|\\*\\*)"
                                              "\r\n)*")))
          << output;
    }
    EXPECT_EQ(ReadWholeFile(folder_ / "data.txt"), bytes);
  }
}

// ---------------------------------------------------------------------------------------------
// Files that nobody may read or write: the binary and the fixtures are copied into a folder of
// nobody's, inside a temporary folder that nobody can enter, and the run is nobody's.

class NobodyTest : public FaultSuiteTest {
 protected:
  void SetUp() override {
    fs::permissions(folder_.path(), fs::perms(0755));
    fs::create_directory(folder_ / "bin");
    fs::copy_file(ZELKOVA_BINARY, binary_);
    fs::permissions(binary_, fs::perms(0755));
    fs::create_directory(work_);
    GiveToNobody(work_);
  }

  // A file of nobody's in the work folder, with `mode`.
  void Fixture(const std::string& name, const std::string& bytes, int mode) {
    WriteWholeFile(work_ / name, bytes);
    GiveToNobody(work_ / name);
    fs::permissions(work_ / name, fs::perms(mode));
  }

  FaultResult RunZelkovaAsNobody(const std::vector<std::string>& answers) {
    FaultRun run;
    run.folder = work_;
    run.binary = binary_.string();
    run.asNobody = true;
    return Run(answers, run);
  }

  fs::path binary_ = folder_ / "bin" / "zelkova";
  fs::path work_ = folder_ / "work";
};

// The end of a run whose answers stop at a name refused for `cause` at `question`: the note of
// the refused answer, then the end of the answers while that question is asked.
std::string RefusedThenEnded(const std::string& name, const std::string& question,
                             const std::string& cause, const std::string& statement = "READ") {
  return "zelkova: \"" + name + "\" refused at \"" + question + "\" (" + cause +
         ")\n\r\nrun-time error F6501: " + statement + "(CON)\r\n- end of file encountered at \"" +
         question + "\"\r\n";
}

constexpr char kDataAsked[] = "Enter name of data file:";
constexpr char kOutputAsked[] = "Enter name of output file:";

TEST_F(NobodyTest, FilesThatMayNotBeReadOrWritten) {
  // A name that cannot serve is refused at its question with the cause, before any overwrite
  // question, and asked for again: the answers here end there.
  struct Case {
    int line;
    std::string what;
    int dataMode;
    std::string existingOutput;  // empty: no output file before the run
    int outputMode;
    int folderMode;  // of the work folder, set after the fixtures
    std::string overwrite;
    std::string refusedAt;  // the question that refuses a name; empty for a whole run
    std::string cause;
    Outcome outcome;
  };
  const Matrix matrix = DigitMatrix(5, 5);
  const std::string data = MatrixLines(matrix, 1);
  const std::string old = "old contents\r\n";
  const Case cases[] = {
      {__LINE__,
       "data file unreadable",
       0000,
       "",
       0,
       0755,
       "",
       kDataAsked,
       "File cannot be read",
       {1, "", {}}},
      {__LINE__,
       "data file writable only",
       0200,
       "",
       0,
       0755,
       "",
       kDataAsked,
       "File cannot be read",
       {1, "", {}}},
      {__LINE__,
       "output file read-only",
       0644,
       old,
       0444,
       0755,
       "Y",
       kOutputAsked,
       "File cannot be written",
       {1, "", old}},
      {__LINE__,
       "output file read-only in a read-only folder",
       0644,
       old,
       0444,
       0555,
       "y",
       kOutputAsked,
       "File cannot be written",
       {1, "", old}},
      {__LINE__,
       "new output file in a read-only folder",
       0644,
       "",
       0,
       0555,
       "",
       kOutputAsked,
       "File cannot be written",
       {1, "", {}}},
      {__LINE__,
       "writable output file in a read-only folder, confirmed",
       0644,
       old,
       0644,
       0555,
       "Y",
       "",
       "",
       {0, "", ExpectedLinks(matrix, RowNumbers(5), false, false)}},
      {__LINE__,
       "control: the same files readable and writable",
       0644,
       old,
       0644,
       0755,
       "Y",
       "",
       "",
       {0, "", ExpectedLinks(matrix, RowNumbers(5), false, false)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line << ": " << c.what);
    fs::permissions(work_, fs::perms(0755));
    fs::remove(work_ / "links.txt");
    fs::remove(work_ / "data.txt");
    Fixture("data.txt", data, c.dataMode);
    if (!c.existingOutput.empty()) Fixture("links.txt", c.existingOutput, c.outputMode);
    fs::permissions(work_, fs::perms(c.folderMode));
    // The permissions hold for the child: nobody cannot read what it must not.
    if (c.dataMode == 0000) {
      EXPECT_NE(RunAsNobody(work_, {"/bin/cat", "data.txt"}), 0);
    }
    if (c.folderMode == 0555) {
      EXPECT_NE(RunAsNobody(work_, {"/usr/bin/touch", "probe"}), 0);
    }
    std::vector<std::string> answers = Dialogue("data.txt", "links.txt", 5, c.overwrite);
    if (c.refusedAt == kDataAsked) answers.resize(2);
    if (c.refusedAt == kOutputAsked) answers.resize(3);
    const FaultResult result = RunZelkovaAsNobody(answers);
    if (c.refusedAt.empty()) {
      ExpectEnd(result, c.outcome.status, c.outcome.report);
    } else {
      const std::string name = c.refusedAt == kDataAsked ? "data.txt" : "links.txt";
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err, RefusedThenEnded(name, c.refusedAt, c.cause));
      EXPECT_THAT(result.out, HasSubstr(c.cause + ": " + name));
      EXPECT_THAT(result.out, Not(HasSubstr("Okay? (Y or N)")));
    }
    fs::permissions(work_, fs::perms(0755));
    fs::permissions(work_ / "data.txt", fs::perms(0644));
    ExpectOutput(work_ / "links.txt", c.outcome.output);
    EXPECT_EQ(ReadWholeFile(work_ / "data.txt"), data);
  }
}

TEST_F(NobodyTest, FilesInAFolderThatMayNotBeSearched) {
  // The folder may be listed but not searched: its files can be neither read nor made.
  const fs::path hidden = work_ / "hidden";
  fs::create_directory(hidden);
  GiveToNobody(hidden);
  WriteWholeFile(hidden / "data.txt", MatrixLines(DigitMatrix(5, 5), 1));
  GiveToNobody(hidden / "data.txt");
  fs::permissions(hidden, fs::perms(0644));
  EXPECT_NE(RunAsNobody(work_, {"/bin/cat", "hidden/data.txt"}), 0);
  const FaultResult data = RunZelkovaAsNobody({"", "hidden/data.txt"});
  EXPECT_EQ(data.err, RefusedThenEnded("hidden/data.txt", kDataAsked, "File cannot be read"));
  WriteWholeFile(work_ / "data.txt", MatrixLines(DigitMatrix(5, 5), 1));
  GiveToNobody(work_ / "data.txt");
  const FaultResult output = RunZelkovaAsNobody({"", "data.txt", "hidden/links.txt"});
  EXPECT_EQ(output.err,
            RefusedThenEnded("hidden/links.txt", kOutputAsked, "File cannot be written"));
  fs::permissions(hidden, fs::perms(0755));
  EXPECT_FALSE(fs::exists(hidden / "links.txt"));
}

// ---------------------------------------------------------------------------------------------
// The output file.

TEST_F(FaultSuiteTest, FullDevice) {
  struct Case {
    int line;
    std::size_t nodes;
    std::string report;
  };
  const Case cases[] = {
      // Under 1024 bytes the only write is the one at the closing.
      {__LINE__, 5, "F6422: CLOSE(/dev/full"},
      // Over 1024 bytes the first full block fails while the link lines are written.
      {__LINE__, 60, "F6422: WRITE(/dev/full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Matrix matrix = DigitMatrix(c.nodes, c.nodes);
    ASSERT_EQ(ExpectedLinks(matrix, RowNumbers(c.nodes), false, false).size() > 1024, c.nodes > 5);
    const std::string data = MatrixLines(matrix, 1);
    WriteWholeFile(folder_ / "data.txt", data);
    const FaultResult result = Run(Dialogue("data.txt", "/dev/full", c.nodes, "Y"));
    ExpectEnd(result, 1, c.report);
    EXPECT_THAT(result.err, HasSubstr("- disk full"));
    EXPECT_EQ(ReadWholeFile(folder_ / "data.txt"), data);
  }
}

TEST_F(FaultSuiteTest, OutputFileIsTheDataFile) {
  const std::string data = MatrixLines(DigitMatrix(5, 5), 1);
  WriteWholeFile(folder_ / "data.txt", data);
  fs::create_directory(folder_ / "sub");
  fs::create_symlink("data.txt", folder_ / "same.txt");
  fs::create_symlink("same.txt", folder_ / "twice.txt");
  fs::create_symlink("../data.txt", folder_ / "sub" / "up.txt");
  fs::create_hard_link(folder_ / "data.txt", folder_ / "hard.txt");
  for (const std::string name : {"data.txt", "./data.txt", ".//data.txt", "sub/../data.txt",
                                 "same.txt", "twice.txt", "sub/up.txt", "hard.txt", " data.txt "}) {
    SCOPED_TRACE(name);
    const FaultResult result = Run(Dialogue("data.txt", name, 5, "Y"));
    // The name as typed, blanks trimmed.
    std::string trimmed = name;
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    ExpectEnd(result, 1, "F6413: OPEN(" + trimmed);
    EXPECT_EQ(ReadWholeFile(folder_ / "data.txt"), data) << "the data file was changed";
  }
}

// Named pipes: the other end is served by a thread of the test. Whatever the program does, the
// thread is set free afterwards by opening the pipe's other side without blocking.
class PipePeer {
 public:
  // With `reading` the thread reads the pipe to its end, otherwise it writes `bytes` into it;
  // it opens the pipe after `delay`.
  PipePeer(fs::path pipe, bool reading, std::string bytes = {},
           std::chrono::milliseconds delay = {})
      : pipe_(std::move(pipe)), reading_(reading), bytes_(std::move(bytes)), delay_(delay) {
    thread_ = std::thread([this] { Serve(); });
  }
  ~PipePeer() { Finish(); }

  // Sets the thread free and waits for it; what it read.
  const std::string& Finish() {
    if (thread_.joinable()) {
      cancelled_ = true;
      // Opening the other side lets a waiting open return; closing it again ends the stream.
      // A thread that has not opened yet opens no more; one about to open is freed by a later
      // round.
      while (!done_) {
        const int other = open(pipe_.c_str(), (reading_ ? O_WRONLY : O_RDONLY) | O_NONBLOCK);
        if (other >= 0) close(other);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      thread_.join();
    }
    return got_;
  }

 private:
  void Serve() {
    Serve(delay_);
    done_ = true;
  }

  void Serve(std::chrono::milliseconds delay) {
    std::this_thread::sleep_for(delay);
    if (delay.count() > 0 && cancelled_) return;
    const int fd = open(pipe_.c_str(), reading_ ? O_RDONLY : O_WRONLY);
    if (fd < 0) return;
    if (reading_) {
      char buffer[4096];
      ssize_t n = 0;
      while ((n = read(fd, buffer, sizeof buffer)) > 0)
        got_.append(buffer, static_cast<std::size_t>(n));
    } else {
      std::size_t done = 0;
      while (done < bytes_.size()) {
        const ssize_t n = write(fd, bytes_.data() + done, bytes_.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
    }
    close(fd);
  }

  fs::path pipe_;
  bool reading_;
  std::string bytes_;
  std::chrono::milliseconds delay_;
  std::atomic<bool> cancelled_ = false;
  std::atomic<bool> done_ = false;
  std::string got_;
  std::thread thread_;
};

TEST_F(FaultSuiteTest, OutputFileIsANamedPipe) {
  // A reader waits on the pipe, as `cat links.fifo` would.
  const Matrix matrix = DigitMatrix(60, 60);
  const std::string data = MatrixLines(matrix, 1);
  WriteWholeFile(folder_ / "data.txt", data);
  ASSERT_EQ(mkfifo((folder_ / "links.fifo").c_str(), 0600), 0);
  PipePeer reader(folder_ / "links.fifo", true);
  FaultRun run;
  run.folder = folder_.path();
  run.input = AnswerLines(Dialogue("data.txt", "links.fifo", 60, "Y"));
  run.timeLimitSeconds = 15;
  const FaultResult result = RunFault(run);
  ExpectEnd(result, 0, "");
  const std::string& got = reader.Finish();
  const std::string expected = ExpectedLinks(matrix, RowNumbers(60), false, false);
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected) << "the reader got other bytes than the link file";
}

TEST_F(FaultSuiteTest, OutputFileIsANamedPipeThatNobodyReadsYet) {
  // zelkova opens the pipe without waiting, and at its first write waits for a reader, which
  // comes two seconds later (a tiny run reaches its first write long before), and gets the
  // whole link list. The same at "UNIT 2?" and with --overwrite.
  const Matrix matrix = DigitMatrix(60, 60);
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 1));
  ASSERT_EQ(mkfifo((folder_ / "links.fifo").c_str(), 0600), 0);
  struct Case {
    int line;
    std::vector<std::string> answers;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {__LINE__, Dialogue("data.txt", "links.fifo", 60, "Y"), {}},
      {__LINE__, Dialogue("data.txt", "links.fifo", 60), {"--overwrite"}},
      // The overwrite declined: the name comes at "UNIT 2?", when the conversion starts.
      {__LINE__, Dialogue("data.txt", "links.fifo", 60, "N"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    PipePeer reader(folder_ / "links.fifo", true, {}, std::chrono::milliseconds(2000));
    FaultRun run;
    run.folder = folder_.path();
    run.input = AnswerLines(c.answers);
    if (c.answers[3] == "N") run.input += "links.fifo\n";
    run.arguments = c.arguments;
    run.timeLimitSeconds = 30;
    const FaultResult result = RunFault(run);
    ExpectEnd(result, 0, "");
    EXPECT_THAT(result.out, HasSubstr("Waiting for a reader of links.fifo (Ctrl-C stops)"));
    EXPECT_TRUE(reader.Finish() == ExpectedLinks(matrix, RowNumbers(60), false, false))
        << "the reader got other bytes than the link file";
  }
}

TEST_F(FaultSuiteTest, NamesThatCannotServeAtEachQuestion) {
  // Each name is refused at its question with its cause and asked for again (the answers end
  // there), or stops the run at once; a name from the command line stops it with F6414.
  WriteWholeFile(folder_ / "data.txt", MatrixLines(DigitMatrix(5, 5), 1));
  WriteWholeFile(folder_ / "links.txt", "old contents\r\n");
  ASSERT_EQ(symlink("nowhere.txt", (folder_ / "gone.txt").c_str()), 0);
  ASSERT_EQ(mkfifo((folder_ / "data.fifo").c_str(), 0600), 0);
  const std::string unit2 = "File name missing or blank - please enter file name UNIT 2?";
  struct Case {
    int line;
    std::vector<std::string> answers;
    std::string shown;  // in the transcript; empty: nothing to look for
    std::string err;    // exact
  };
  const Case cases[] = {
      {__LINE__,
       {"", "missing.txt"},
       "File not found: missing.txt",
       RefusedThenEnded("missing.txt", kDataAsked, "File not found")},
      // A link to nothing is no data file.
      {__LINE__,
       {"", "gone.txt"},
       "File not found: gone.txt",
       RefusedThenEnded("gone.txt", kDataAsked, "File not found")},
      // What cannot be read twice stops the run at once, without waiting for a writer.
      {__LINE__,
       {"", "data.fifo"},
       "",
       "\r\nrun-time error F6403: OPEN(data.fifo)\r\n- cannot rewind a terminal or device: "
       "not a regular file\r\n"},
      {__LINE__,
       {"", "/dev/zero"},
       "",
       "\r\nrun-time error F6403: OPEN(/dev/zero)\r\n- cannot rewind a terminal or device: "
       "not a regular file\r\n"},
      {__LINE__,
       {"", "/dev/stdin"},
       "",
       "\r\nrun-time error F6403: OPEN(/dev/stdin)\r\n- cannot rewind a terminal or device: "
       "not a regular file\r\n"},
      {__LINE__,
       {"", "NUL"},
       "",
       "\r\nrun-time error F6403: OPEN(NUL)\r\n- cannot rewind a terminal or device: a "
       "device\r\n"},
      // The output file.
      {__LINE__,
       {"", "data.txt", "gone.txt"},
       "File is a link to nothing: gone.txt",
       RefusedThenEnded("gone.txt", kOutputAsked, "File is a link to nothing")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const FaultResult result = Run(c.answers);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.err);
    if (!c.shown.empty()) {
      EXPECT_THAT(result.out, HasSubstr(c.shown));
    }
  }
  // At "UNIT 2?": the refusal under the prompt, the prompt again, the note.
  std::vector<std::string> declined = Dialogue("data.txt", "links.txt", 5, "N");
  declined.emplace_back("gone.txt");
  const FaultResult prompted = Run(declined);
  EXPECT_EQ(prompted.status, 1);
  // The prompt is an OPEN within the first WRITE.
  EXPECT_EQ(prompted.err, RefusedThenEnded("gone.txt", unit2, "File is a link to nothing", "OPEN"));
  EXPECT_THAT(prompted.out,
              HasSubstr("UNIT 2?  File is a link to nothing: gone.txt        \r\nFile name missing "
                        "or blank - please enter file name\r\nUNIT 2? "));
  // From the command line: a stop, the cause in the report.
  FaultRun run;
  run.folder = folder_.path();
  run.input = AnswerLines(Dialogue("data.txt", "links.txt", 5, "N"));
  run.arguments = {"gone.txt"};
  const FaultResult given = RunFault(run);
  ExpectEnd(given, 1, "F6414: OPEN(gone.txt");
  EXPECT_THAT(given.err, HasSubstr("- access denied: File is a link to nothing\r\n"));
  EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"), "old contents\r\n");
}

TEST_F(FaultSuiteTest, DataFileIsANamedPipe) {
  // A writer feeds the pipe: the data file must be read twice, which a pipe cannot be, so the
  // run stops at its name, before the output file is asked for, and without waiting.
  const std::string data = MatrixLines(DigitMatrix(5, 5), 1);
  ASSERT_EQ(mkfifo((folder_ / "data.fifo").c_str(), 0600), 0);
  PipePeer writer(folder_ / "data.fifo", false, data);
  FaultRun run;
  run.folder = folder_.path();
  run.input = AnswerLines(Dialogue("data.fifo", "links.txt", 5));
  run.timeLimitSeconds = 15;
  const FaultResult result = RunFault(run);
  ExpectEnd(result, 1, "F6403: OPEN(data.fifo");
  EXPECT_THAT(result.err, HasSubstr("not a regular file"));
  ExpectOutput(folder_ / "links.txt", std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// The console.

TEST_F(FaultSuiteTest, EndOfInputAtEveryQuestion) {
  const Matrix matrix = DigitMatrix(5, 5);
  WriteWholeFile(folder_ / "data.txt", "title\r\n" + MatrixLines(matrix, 2, {7, 8, 9, 10, 11}, 3));
  const std::string old = "old contents\r\n";
  // Every question of the dialogue is asked: lines to skip, IDs, the column questions.
  const std::vector<std::string> answers = {"",  "data.txt", "links.txt", "Y", "5", "n", "y", "1",
                                            "i", "n",        "y",         "3", "n", "2", "0"};
  // The question each answer is given to.
  const std::vector<std::string> prompts = {"press Enter to continue",
                                            "Enter name of data file:",
                                            "Enter name of output file:",
                                            "Okay? (Y or N)",
                                            "How many nodes in the matrix?",
                                            "Is there a format specification",
                                            "Should lines at the beginning",
                                            "How many lines do you want to skip?",
                                            "floating-point or integer",
                                            "keep links with weight=0",
                                            "Does each row begin with an ID",
                                            "How many digits does the ID",
                                            "Should the ID numbers in the file be skipped?",
                                            "How many digits per column",
                                            "How many spaces before"};
  ASSERT_EQ(prompts.size(), answers.size());
  for (std::size_t given = 0; given <= answers.size(); ++given) {
    SCOPED_TRACE(::testing::Message() << given << " answers");
    WriteWholeFile(folder_ / "links.txt", old);
    const FaultResult result =
        Run(std::vector<std::string>(answers.begin(), answers.begin() + static_cast<long>(given)));
    if (given == answers.size()) {
      // The control row: every answer given.
      ExpectEnd(result, 0, "");
      EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"),
                ExpectedLinks(matrix, {7, 8, 9, 10, 11}, false, false));
      continue;
    }
    ExpectEnd(result, 1, "F6501: READ(CON");
    ExpectStoppedAt(result.out, prompts, given);
    // Nothing was written yet: the confirmed file keeps its contents.
    EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"), old);
  }
}

TEST_F(FaultSuiteTest, EndOfInputAtTheFileNamePrompt) {
  // Declining to overwrite leaves unit 2 without a file; its name is asked when the head line
  // is written, and the answers have run out there.
  WriteWholeFile(folder_ / "data.txt", MatrixLines(DigitMatrix(5, 5), 1));
  WriteWholeFile(folder_ / "links.txt", "kept\r\n");
  const FaultResult result = Run(Dialogue("data.txt", "links.txt", 5, "N"));
  ExpectEnd(result, 1, "F6501: OPEN(CON");
  EXPECT_THAT(result.out, HasSubstr("UNIT 2? "));
  EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"), "kept\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 2);
}

TEST_F(FaultSuiteTest, ClosedStandardDescriptors) {
  // A file opened while a standard descriptor is closed would take its number: the console's
  // lines or the report would then land in the data or the output file.
  struct Case {
    int line;
    std::vector<int> closed;
    std::size_t rows;  // rows in the data file, of 9 nodes
    Outcome outcome;
  };
  const Matrix matrix = DigitMatrix(9, 9);
  const Matrix seven(matrix.begin(), matrix.begin() + 7);
  const std::string all = ExpectedLinks(matrix, RowNumbers(9), false, false);
  const Case cases[] = {
      {__LINE__, {1}, 9, {0, "", all}},
      {__LINE__, {1, 2}, 9, {0, "", all}},
      // The report goes nowhere, but the status tells.
      {__LINE__, {2}, 7, {1, "", ExpectedLinks(seven, RowNumbers(7), false, false)}},
      {__LINE__, {1, 2}, 7, {1, "", ExpectedLinks(seven, RowNumbers(7), false, false)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    fs::remove(folder_ / "links.txt");
    const std::string data = MatrixLines(
        Matrix(matrix.begin(), matrix.begin() + static_cast<std::ptrdiff_t>(c.rows)), 1);
    WriteWholeFile(folder_ / "data.txt", data);
    FaultRun run;
    run.closedDescriptors = c.closed;
    const FaultResult result = Run(Dialogue("data.txt", "links.txt", 9), run);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, c.outcome.status);
    const auto closed = [&](int fd) {
      return std::find(c.closed.begin(), c.closed.end(), fd) != c.closed.end();
    };
    if (closed(1)) {
      EXPECT_EQ(result.out, "");
    }
    if (closed(2)) {
      EXPECT_EQ(result.err, "");
    }
    ExpectOutput(folder_ / "links.txt", c.outcome.output);
    EXPECT_EQ(ReadWholeFile(folder_ / "data.txt"), data);
  }
  // Standard input closed: the first question meets the end of the input.
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 1));
  FaultRun run;
  run.closedDescriptors = {0};
  const FaultResult result = Run({}, run);
  ExpectEnd(result, 1, "F6501: READ(CON");
}

TEST_F(FaultSuiteTest, LongLinesAtATerminal) {
  const Matrix matrix = DigitMatrix(5, 5);
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 1));
  const std::vector<std::string> answers = Dialogue("data.txt", "links.txt", 5);
  const std::string expected = ExpectedLinks(matrix, RowNumbers(5), false, false);
  const std::vector<std::string> prompts = {
      "press Enter to continue",         "Enter name of data file:",
      "Enter name of output file:",      "How many nodes in the matrix?",
      "Is there a format specification", "Should lines at the beginning",
      "floating-point or integer",       "keep links with weight=0",
      "Does each row begin with an ID",  "How many digits per column",
      "How many spaces before"};
  ASSERT_EQ(prompts.size(), answers.size());
  struct Case {
    int line;
    std::size_t at;     // the answer replaced
    std::string typed;  // what is typed instead
    Outcome outcome;
  };
  std::vector<Case> cases = {
      // 131 characters and the line end fill the 132-byte line: accepted.
      {__LINE__, 0, std::string(131, 'x'), {0, "", expected}},
      {__LINE__, 0, std::string(132, 'x'), {1, "F6407: READ(CON", {}}},
      {__LINE__, 3, "5" + std::string(130, ' '), {0, "", expected}},
  };
  // A line of 200 characters at every question in turn.
  for (std::size_t at = 0; at < answers.size(); ++at) {
    cases.push_back(
        {__LINE__,
         at,
         answers[at] + std::string(200 - answers[at].size(), 'z'),
         {1, "F6407: READ(CON", at < 3 ? std::nullopt : std::optional<std::string>("")}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line << ", answer " << c.at);
    fs::remove(folder_ / "links.txt");
    std::vector<std::string> typed = answers;
    typed[c.at] = c.typed;
    FaultRun run;
    run.terminal = true;
    // The terminal's own line discipline gives the lines: no cursor sequences, no editing.
    run.term = "dumb";
    const FaultResult result = Run(typed, run);
    ExpectEnd(result, c.outcome.status, c.outcome.report);
    ExpectOutput(folder_ / "links.txt", c.outcome.output);
    if (c.outcome.status != 0) ExpectStoppedAt(result.out, prompts, c.at);
    // The rest of what was typed ahead was dropped: nothing is left for the shell to run.
    EXPECT_EQ(result.inputLeft, "");
  }
}

// At a terminal that edits lines, a line typed too long stops at its 131st byte with the bell
// for each byte more; the run goes on with what the line holds.
TEST_F(FaultSuiteTest, LongLinesAtATerminalThatEditsThem) {
  const Matrix matrix = DigitMatrix(5, 5);
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 1));
  const std::vector<std::string> answers = Dialogue("data.txt", "links.txt", 5);
  const std::string expected = ExpectedLinks(matrix, RowNumbers(5), false, false);
  // A line of 200 characters at every question in turn: the answer and blanks after it.
  for (std::size_t at = 0; at < answers.size(); ++at) {
    SCOPED_TRACE(::testing::Message() << "answer " << at);
    fs::remove(folder_ / "links.txt");
    std::vector<std::string> typed = answers;
    typed[at] += std::string(200 - typed[at].size(), ' ');
    FaultRun run;
    run.terminal = true;
    const FaultResult result = Run(typed, run);
    ExpectEnd(result, 0, "");
    ExpectOutput(folder_ / "links.txt", expected);
    EXPECT_EQ(Count(result.out, "\a"), 200u - 131u);
    EXPECT_EQ(result.inputLeft, "");
  }
}

TEST_F(FaultSuiteTest, EndOfFileTypedAtATerminal) {
  WriteWholeFile(folder_ / "data.txt", MatrixLines(DigitMatrix(5, 5), 1));
  FaultRun run;
  run.terminal = true;
  run.folder = folder_.path();
  run.timeLimitSeconds = kTimeLimit;
  // Enter, the data file's name, then Ctrl-D at the start of the output file's name.
  run.input = "\ndata.txt\n\x04";
  const FaultResult result = RunFault(run);
  ExpectEnd(result, 1, "F6501: READ(CON");
  EXPECT_THAT(result.err, HasSubstr("- end of file encountered at \"Enter name of output file:\""));
  ExpectOutput(folder_ / "links.txt", std::nullopt);
}

TEST_F(FaultSuiteTest, RefusedAnswersTypedAtATerminalAreNotNoted) {
  const Matrix matrix = DigitMatrix(5, 5);
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 1));
  // Refused answers at the node count and at the format-line question; the screen asks again.
  const std::vector<std::string> answers = {
      "", "data.txt", "links.txt", "32768", "5", "x\"\\", "n", "n", "i", "n", "n", "1", "0"};
  FaultRun run;
  run.terminal = true;
  const FaultResult result = Run(answers, run);
  ExpectEnd(result, 0, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"),
            ExpectedLinks(matrix, RowNumbers(5), false, false));
}

TEST_F(FaultSuiteTest, StandardOutputClosedMidRun) {
  constexpr std::size_t kNodes = 300;
  const Matrix matrix = DigitMatrix(kNodes, kNodes);
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 1));
  FaultRun run;
  // The reader goes away once the conversion has begun to show its rows.
  run.closeOutputAt = "last line of data read";
  const FaultResult result = Run(Dialogue("data.txt", "links.txt", kNodes), run);
  ASSERT_TRUE(result.outputClosed);
  ExpectEnd(result, 1, "F6422: WRITE(CON");
  EXPECT_THAT(result.err, HasSubstr("broken pipe"));
  // The rows converted before the stop are all in the file, each whole; the stop came before
  // the last row.
  const std::string output = ReadWholeFile(folder_ / "links.txt");
  std::size_t rows = 0;
  Matrix converted(kNodes, std::vector<int>(kNodes, 0));  // rows not yet converted give no line
  while (rows < kNodes && output != ExpectedLinks(converted, RowNumbers(kNodes), false, false)) {
    converted[rows] = matrix[rows];
    ++rows;
  }
  EXPECT_LT(rows, kNodes) << "the output file is no prefix of whole rows: " << output.size();
  // The pipe took some rows' lines before it was full.
  EXPECT_GT(rows, 0u);
}

// ---------------------------------------------------------------------------------------------
// Resources.

TEST_F(FaultSuiteTest, FileSizeLimit) {
  struct Case {
    int line;
    std::size_t nodes;
    long long limit;
    std::string report;
  };
  const Case cases[] = {
      {__LINE__, 300, 5000, "F6422: WRITE(links.txt"},
      {__LINE__, 300, 4096, "F6422: WRITE(links.txt"},
      // An output under 1024 bytes is written at the closing.
      {__LINE__, 5, 10, "F6422: CLOSE(links.txt"},
      {__LINE__, 5, 0, "F6422: CLOSE(links.txt"},
      {__LINE__, 20, 1 << 20, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    fs::remove(folder_ / "links.txt");
    const Matrix matrix = DigitMatrix(c.nodes, c.nodes);
    WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 1));
    FaultRun run;
    run.fileSizeLimit = c.limit;
    const FaultResult result = Run(Dialogue("data.txt", "links.txt", c.nodes), run);
    ExpectEnd(result, c.report.empty() ? 0 : 1, c.report);
    const std::string expected = ExpectedLinks(matrix, RowNumbers(c.nodes), false, false);
    // The file holds every byte the limit let through, in order.
    EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"),
              expected.substr(0, static_cast<std::size_t>(c.limit)));
  }
}

TEST_F(FaultSuiteTest, AWidenedLinkListThatFillsTheDiskInItsSecondPass) {
  // The last row's weight of 100 widens the weight field: the first pass, with the standard
  // fields, fits the limit, and the second stops when it reaches it.
  constexpr std::size_t kNodes = 300;
  Matrix matrix = DigitMatrix(kNodes, kNodes);
  matrix.back().back() = 100;
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 3));
  std::vector<std::string> answers = Dialogue("data.txt", "links.txt", kNodes);
  answers[answers.size() - 2] = "3";  // digits per column
  Matrix fitting = matrix;
  fitting.back().back() = 9;
  const std::size_t firstPass = ExpectedLinks(fitting, RowNumbers(kNodes), false, false).size();
  const std::string widened = ExpectedLinks(matrix, RowNumbers(kNodes), false, false);
  ASSERT_GT(widened.size(), firstPass + 3000);
  FaultRun run;
  run.fileSizeLimit = static_cast<long long>(firstPass) + 1000;
  const FaultResult result = Run(answers, run);
  ExpectEnd(result, 1, "F6422: WRITE(links.txt");
  EXPECT_THAT(result.out, HasSubstr(" Link fields widened so that every value fits: (2i4,i4)  "));
  // The widened head line and the link lines written before the stop, as far as the limit.
  EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"), widened.substr(0, firstPass + 1000));
}

// A matrix row longer than the memory the process may have ends with the report of a lack of
// memory; the rows before it are in the output file.
TEST_F(FaultSuiteTest, ARowTooLongForMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
  constexpr long long kLimit = 32ll << 20;
  const Matrix four = DigitMatrix(4, 5);
  WriteWholeFile(folder_ / "data.txt",
                 MatrixLines(four, 1) +
                     std::string(static_cast<std::size_t>(kLimit) + (8 << 20), '1') + "\r\n");
  FaultRun run;
  run.addressSpaceLimit = kLimit;
  const FaultResult result = Run(Dialogue("data.txt", "links.txt", 5), run);
  ExpectEnd(result, 1, "F6700: READ(data.txt");
  Matrix rows = four;
  rows.push_back(std::vector<int>(5, 0));
  const std::string expected = ExpectedLinks(rows, RowNumbers(5), false, false);
  EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"), expected);
}

// ---------------------------------------------------------------------------------------------
// The terminal.

// Decodes UTF-8; false when the bytes are not valid UTF-8.
bool DecodeUtf8(const std::string& bytes, std::vector<char32_t>& out) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::size_t n = b < 0x80           ? 1
                    : (b >> 5) == 0x6  ? 2
                    : (b >> 4) == 0xE  ? 3
                    : (b >> 3) == 0x1E ? 4
                                       : 0;
    if (n == 0 || i + n > bytes.size()) return false;
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto t = static_cast<unsigned char>(bytes[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = (c << 6) | (t & 0x3F);
    }
    out.push_back(c);
    i += n;
  }
  return true;
}

TEST_F(FaultSuiteTest, EscapeSequencesInTheDataReachTheTerminalAsGlyphs) {
  // Leading lines that would retitle, clear, recolour or reset a terminal, then rows that carry
  // more after their digits; the preview shows the first four lines, the conversion each row.
  const std::vector<std::string> hostile = {"\x1b]0;owned\x07title", "\x1b[2J\x1b[31mred\x1b[0m",
                                            "\x9b"
                                            "31m eight-bit CSI \x90q\x9c",
                                            "\x1b"
                                            "c reset \x1bP1$r\x1b\\"};
  const Matrix matrix = DigitMatrix(5, 5);
  std::string data;
  for (const std::string& line : hostile) data += line + "\r\n";
  for (const auto& row : matrix) data += Digits(row) + "\x1b[5m\x1b[?1049h\x07\r\n";
  WriteWholeFile(folder_ / "data.txt", data);
  const std::vector<std::string> answers = Dialogue("data.txt", "links.txt", 5, "", 4);
  for (const std::string term : {"xterm", "dumb"}) {
    SCOPED_TRACE(term);
    fs::remove(folder_ / "links.txt");
    FaultRun run;
    run.terminal = true;
    run.term = term;
    const FaultResult result = Run(answers, run);
    ExpectEnd(result, 0, "");
    EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"),
              ExpectedLinks(matrix, RowNumbers(5), false, false));
    // The program's own sequences (clear, cursor placement, and the line editor's question
    // for the cursor, its moves along the row, its erasing to the row's end and its bracketed
    // paste) are the only ESC bytes, and only when the terminal type allows them.
    const std::string own = std::regex_replace(
        result.out,
        std::regex("\x1b\\[(H|2J|[0-9]{1,3};[0-9]{1,3}H|6n|K|[0-9]{1,3}[CD]|\\?2004[hl])"), "");
    EXPECT_EQ(own.find('\x1b'), std::string::npos);
    if (term == std::string("dumb")) {
      EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
    }
    EXPECT_EQ(own.find('\x07'), std::string::npos);
    std::vector<char32_t> text;
    ASSERT_TRUE(DecodeUtf8(own, text));
    for (const char32_t c : text) {
      // C0 controls other than the line and page movements, DEL and C1 controls.
      const bool movement = c == '\r' || c == '\n' || c == '\f' || c == '\b';
      EXPECT_TRUE(movement || (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F)))
          << "control U+" << std::hex << static_cast<unsigned>(c);
    }
    // ESC itself was shown as its glyph, the left arrow.
    EXPECT_THAT(own, HasSubstr("\xe2\x86\x90]0;owned"));
  }
}

TEST_F(FaultSuiteTest, ACrOfTheDataReachesTheTerminalAsItsGlyph) {
  // A CR with more than CRs after it on its line is data: the preview and the row shown during
  // the conversion give it its glyph instead of moving the cursor to the row's start.
  const Matrix matrix = DigitMatrix(5, 5);
  std::string data = "lead\rline\r\n";
  for (const auto& row : matrix) data += Digits(row) + "\rafter\r\r\n";
  WriteWholeFile(folder_ / "data.txt", data);
  FaultRun run;
  run.terminal = true;
  const FaultResult result = Run(Dialogue("data.txt", "links.txt", 5, "", 1), run);
  ExpectEnd(result, 0, "");
  EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"),
            ExpectedLinks(matrix, RowNumbers(5), false, false));
  const std::string glyph = "\xe2\x99\xaa";  // U+266A, the glyph of byte 0x0D
  EXPECT_THAT(result.out, HasSubstr("lead" + glyph + "line"));
  EXPECT_THAT(result.out, HasSubstr(Digits(matrix[4]) + glyph + "after"));
  // The CRs that end the lines are not shown.
  EXPECT_THAT(result.out, ::testing::Not(HasSubstr(glyph + glyph)));
}

}  // namespace
}  // namespace zelkova::runs
