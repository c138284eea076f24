// The command line of the real zelkova binary: --help, --version, unknown options, "--" and "-",
// each with its exit status, both streams and the files it makes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/fault-runner.h"
#include "tests/link-file.h"
#include "tests/program-runner.h"

namespace zelkova::runs {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr char kVersion[] = "zelkova " ZELKOVA_VERSION "\nFree software under the MIT licence.\n";

const Matrix kMatrix = {
    {0, 1, 0, 2, 0}, {0, 0, 3, 0, 0}, {4, 0, 0, 0, 0}, {0, 0, 0, 0, 5}, {1, 0, 0, 0, 0},
};

// The whole dialogue of a conversion of kMatrix from data.txt, the output file answered by
// `outputFile` and, when it exists, the overwrite question by `overwrite`.
std::string ConversionAnswers(const std::string& outputFile, const std::string& overwrite = "") {
  std::vector<std::string> lines{"", "data.txt", outputFile};
  if (!overwrite.empty()) lines.push_back(overwrite);
  for (const char* answer : {"5", "n", "n", "i", "n", "n", "1", "0"}) lines.emplace_back(answer);
  return AnswerLines(lines);
}

std::set<std::string> FilesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

class CommandLineRunTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteWholeFile(folder_ / "data.txt", MatrixLines(kMatrix, 1)); }

  // Runs zelkova with the answers of a whole conversion piped in, so that a run that went on
  // past its options would make its output file.
  RunResult Run(const std::vector<std::string>& arguments) {
    RunResult result = RunZelkova(folder_.path(), ConversionAnswers("links.txt"), arguments);
    EXPECT_FALSE(result.timedOut);
    return result;
  }

  std::string Links() const { return ExpectedLinks(kMatrix, RowNumbers(5), false, false); }

  TempFolder folder_;
};

struct OptionCase {
  int line;
  std::vector<std::string> arguments;
  int status;
  std::string out;  // exact; empty for --help, whose text is checked piece by piece
  std::string err;
};

TEST_F(CommandLineRunTest, OptionsAreAnsweredBeforeTheRunAndMakeNoFile) {
  const std::string unknownX =
      "zelkova: unknown option '-x'\nTry 'zelkova --help' for more information.\n";
  const OptionCase cases[] = {
      {__LINE__, {"--help"}, 0, "", ""},
      {__LINE__, {"links.txt", "--help"}, 0, "", ""},
      {__LINE__, {"--version"}, 0, kVersion, ""},
      // An unknown option is reported wherever it stands.
      {__LINE__,
       {"--version", "--bogus"},
       2,
       "",
       "zelkova: unknown option '--bogus'\nTry 'zelkova --help' for more information.\n"},
      {__LINE__,
       {"--bogus"},
       2,
       "",
       "zelkova: unknown option '--bogus'\nTry 'zelkova --help' for more information.\n"},
      // After a file name that would be used at the implicit open.
      {__LINE__, {"links.txt", "-x"}, 2, "", unknownX},
      // Before "--": still an option.
      {__LINE__, {"-x", "--", "links.txt"}, 2, "", unknownX},
      {__LINE__,
       {"-name.txt"},
       2,
       "",
       "zelkova: unknown option '-name.txt'\nTry 'zelkova --help' for more information.\n"},
      {__LINE__,
       {"--bogus", "--help"},
       2,
       "",
       "zelkova: unknown option '--bogus'\nTry 'zelkova --help' for more information.\n"},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.line);
    const RunResult result = Run(c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    if (c.out.empty() && c.status == 0) {
      EXPECT_THAT(result.out, StartsWith("Usage: zelkova [FILE]...\n"));
      EXPECT_THAT(result.out, HasSubstr("man zelkova\n"));
    } else {
      EXPECT_EQ(result.out, c.out);
    }
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(result.err.find('\x1b'), std::string::npos);
    // Nothing of the dialogue came out and no file was made.
    EXPECT_THAT(result.out, Not(HasSubstr("Enter name of data file")));
    EXPECT_EQ(FilesIn(folder_.path()), std::set<std::string>{"data.txt"});
  }
}

TEST_F(CommandLineRunTest, HelpAndVersionThatCannotBeWrittenSaySoAndFail) {
  for (const std::string option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    const fs::path errors = folder_ / "errors.txt";
    const std::string command =
        std::string(ZELKOVA_BINARY) + " " + option + " >/dev/full 2>" + errors.string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadWholeFile(errors),
              "zelkova: cannot write to standard output: No space left on device\n");
  }
}

TEST_F(CommandLineRunTest, HelpTellsWhatTheProgramDoesAndHowToStartIt) {
  const RunResult result = Run({"--help"});
  EXPECT_EQ(result.status, 0);
  for (const char* piece :
       {"adjacency matrix", "link", "80 by 25", "piped", "\"UNIT 2?\"", "\"--\"", "./-name",
        "  --overwrite ", "  --help ", "  --version ", "man zelkova"}) {
    SCOPED_TRACE(piece);
    EXPECT_THAT(result.out, HasSubstr(piece));
  }
}

// At a terminal a run clears the screen and places its questions with escape sequences; the
// answers to --help and --version hold none, and nothing else is written.
TEST_F(CommandLineRunTest, HelpAndVersionWriteNoEscapeSequenceAtATerminal) {
  struct TerminalCase {
    int line;
    std::vector<std::string> arguments;
    bool escapes;
    std::string shown;  // a piece of what comes out
  };
  const TerminalCase cases[] = {
      {__LINE__, {"--help"}, false, "Usage: zelkova [FILE]..."},
      {__LINE__, {"--version"}, false, "zelkova " ZELKOVA_VERSION},
      // The same run without an option does write them: the check can see them.
      {__LINE__, {}, true, "Enter name of data file"},
  };
  for (const TerminalCase& c : cases) {
    SCOPED_TRACE(c.line);
    TempFolder folder;
    WriteWholeFile(folder / "data.txt", MatrixLines(kMatrix, 1));
    FaultRun run;
    run.folder = folder.path();
    run.arguments = c.arguments;
    run.terminal = true;
    run.input = ConversionAnswers("links.txt");
    const FaultResult result = RunFault(run);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.find('\x1b') != std::string::npos, c.escapes);
    EXPECT_EQ(fs::exists(folder / "links.txt"), c.escapes);
    EXPECT_THAT(result.out, HasSubstr(c.shown));
  }
}

// The output file exists and is not confirmed: the implicit open takes the first file name
// of the command line, or asks for one when there is none.
TEST_F(CommandLineRunTest, FileNamesAfterDoubleDashOrADashAloneServeTheImplicitOpen) {
  struct Case {
    int line;
    std::vector<std::string> arguments;
    std::string typed;   // answered at "UNIT 2?"; empty: the prompt must not come
    std::string output;  // the file the link list goes to
  };
  const Case cases[] = {
      {__LINE__, {"--", "-name.txt"}, "", "-name.txt"},
      {__LINE__, {"--"}, "typed.txt", "typed.txt"},
      // Only the first file name is needed.
      {__LINE__, {"-", "second.txt"}, "", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WriteWholeFile(folder_ / "links.txt", "kept\r\n");
    std::string answers = ConversionAnswers("links.txt", "N");
    if (!c.typed.empty()) answers += AnswerLines({c.typed});
    const RunResult result = RunZelkova(folder_.path(), answers, c.arguments);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_THAT(result.out, HasSubstr("Okay? (Y or N)"));
    const std::string prompt = "File name missing or blank - please enter file name\r\nUNIT 2? ";
    if (c.typed.empty()) {
      EXPECT_THAT(result.out, Not(HasSubstr("UNIT 2?")));
    } else {
      EXPECT_THAT(result.out, HasSubstr(prompt));
    }
    EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"), "kept\r\n");
    EXPECT_EQ(ReadWholeFile(folder_ / c.output), Links());
    EXPECT_EQ(FilesIn(folder_.path()), (std::set<std::string>{"data.txt", "links.txt", c.output}));
    fs::remove(folder_ / c.output);
  }
}

TEST_F(CommandLineRunTest, FileNamesWithoutOptionsRunTheConversionAsBefore) {
  // A new output file: the command-line name is not needed and stays unused.
  const RunResult result = Run({"unused.txt"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(result.out, HasSubstr("File will be created: links.txt"));
  EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"), Links());
  EXPECT_EQ(FilesIn(folder_.path()), (std::set<std::string>{"data.txt", "links.txt"}));
}

TEST_F(CommandLineRunTest, OverwriteReplacesAnExistingOutputWithoutAQuestion) {
  struct Case {
    int line;
    std::vector<std::string> arguments;  // --overwrite comes first
    std::string outputAnswer;            // at "Enter name of output file"
    std::string typed;                   // at "UNIT 2?"; empty: the prompt must not come
    std::string output;                  // the file the link list goes to, there before the run
  };
  const Case cases[] = {
      // The name answered at the question.
      {__LINE__, {}, "links.txt", "", "links.txt"},
      // A blank name: the next name comes from the prompt, or from the command line.
      {__LINE__, {}, "", "typed.txt", "typed.txt"},
      {__LINE__, {"given.txt"}, "", "", "given.txt"},
      {__LINE__, {"--", "-given.txt"}, "", "", "-given.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WriteWholeFile(folder_ / c.output, "old contents, longer than the new ones will be in all\r\n");
    std::vector<std::string> arguments{"--overwrite"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    std::string answers = ConversionAnswers(c.outputAnswer);
    if (!c.typed.empty()) answers.insert(answers.find("\n5\n") + 1, c.typed + "\n");
    const RunResult result = RunZelkova(folder_.path(), answers, arguments);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_THAT(result.out, Not(HasSubstr("Okay? (Y or N)")));
    EXPECT_THAT(result.out, Not(HasSubstr("will be lost")));
    EXPECT_EQ(result.out.find("UNIT 2?") != std::string::npos, !c.typed.empty());
    EXPECT_EQ(ReadWholeFile(folder_ / c.output), Links());
    fs::remove(folder_ / c.output);
    fs::remove(folder_ / "links.txt");
  }
}

TEST_F(CommandLineRunTest, OverwriteMakesANewFileAsBefore) {
  const RunResult result =
      RunZelkova(folder_.path(), ConversionAnswers("links.txt"), {"--overwrite"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(result.out, HasSubstr("File will be created: links.txt"));
  EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"), Links());
}

TEST_F(CommandLineRunTest, OneAnswersFileServesEveryRunWithOverwrite) {
  // The answers have no Y line: the first run makes the file, every later one replaces it.
  const std::string answers = ConversionAnswers("links.txt");
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    const RunResult result = RunZelkova(folder_.path(), answers, {"--overwrite"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"), Links());
  }
  // Without the option the same answers meet the overwrite question and go wrong.
  const RunResult without = RunZelkova(folder_.path(), answers);
  EXPECT_THAT(without.out, HasSubstr("Okay? (Y or N)"));
  EXPECT_THAT(without.err, HasSubstr("refused"));
}

}  // namespace
}  // namespace zelkova::runs
