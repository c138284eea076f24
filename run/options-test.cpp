// Tests of the reading of the command line and of the texts that answer its options.
#include "run/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelkova {
namespace {

// One command line and what its reading must give. `files` is compared for Convert only, so rows
// with another request leave it empty even when their arguments hold file names.
struct Case {
  int line;
  std::vector<std::string> arguments;  // after the program name
  Request request;
  std::string option;              // the deciding option, for a request other than Convert
  std::vector<std::string> files;  // the file names left for the units, for Convert
};

const Case kCases[] = {
    {__LINE__, {}, Request::Convert, "", {}},
    {__LINE__, {"links.txt"}, Request::Convert, "", {"links.txt"}},
    {__LINE__, {"a.txt", "b.txt"}, Request::Convert, "", {"a.txt", "b.txt"}},
    // '-' alone is a file name like any other.
    {__LINE__, {"-"}, Request::Convert, "", {"-"}},
    {__LINE__, {"a.txt", "-", "b.txt"}, Request::Convert, "", {"a.txt", "-", "b.txt"}},
    // "--" ends the options and is no file name; everything after it is one.
    {__LINE__, {"--"}, Request::Convert, "", {}},
    {__LINE__, {"--", "-name.txt"}, Request::Convert, "", {"-name.txt"}},
    {__LINE__, {"--", "--help"}, Request::Convert, "", {"--help"}},
    {__LINE__, {"--", "--"}, Request::Convert, "", {"--"}},
    {__LINE__, {"a.txt", "--", "-b", "c"}, Request::Convert, "", {"a.txt", "-b", "c"}},
    // A blank or empty argument is a file name; the unit layer decides what it gives.
    {__LINE__, {""}, Request::Convert, "", {""}},
    {__LINE__, {" -x"}, Request::Convert, "", {" -x"}},
    {__LINE__, {"./-name.txt"}, Request::Convert, "", {"./-name.txt"}},
    {__LINE__, {"--help"}, Request::Help, "--help", {}},
    {__LINE__, {"--version"}, Request::Version, "--version", {}},
    // An option counts wherever it stands before "--".
    {__LINE__, {"links.txt", "--help"}, Request::Help, "--help", {}},
    {__LINE__, {"links.txt", "--version", "x"}, Request::Version, "--version", {}},
    // The first option decides, but an unknown option wherever it stands.
    {__LINE__, {"--help", "--version"}, Request::Help, "--help", {}},
    {__LINE__, {"--version", "--help"}, Request::Version, "--version", {}},
    {__LINE__, {"--version", "--bogus"}, Request::UnknownOption, "--bogus", {}},
    {__LINE__, {"--help", "a.txt", "-x", "-y"}, Request::UnknownOption, "-x", {}},
    {__LINE__, {"--bogus", "--help"}, Request::UnknownOption, "--bogus", {}},
    {__LINE__, {"--help", "--", "-x"}, Request::Help, "--help", {}},
    // Unknown options: any other spelling, abbreviations and single letters included.
    {__LINE__, {"-x"}, Request::UnknownOption, "-x", {}},
    {__LINE__, {"-x", "--", "a.txt"}, Request::UnknownOption, "-x", {}},
    {__LINE__, {"links.txt", "-x"}, Request::UnknownOption, "-x", {}},
    {__LINE__, {"-h"}, Request::UnknownOption, "-h", {}},
    {__LINE__, {"--hel"}, Request::UnknownOption, "--hel", {}},
    {__LINE__, {"--help=1"}, Request::UnknownOption, "--help=1", {}},
    {__LINE__, {"--HELP"}, Request::UnknownOption, "--HELP", {}},
    {__LINE__, {"---"}, Request::UnknownOption, "---", {}},
    {__LINE__, {"-name.txt"}, Request::UnknownOption, "-name.txt", {}},
};

// Each row is turned into an argument vector like the one main receives, with a program name in
// front, and the parts of the result are compared one by one.
TEST(OptionsTest, ReadCommandLineSortsOptionsFromFileNames) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    // The strings own the characters that argv points to. All of them are inserted before any
    // pointer is taken, since growth of the vector would move the strings and leave earlier
    // pointers dangling.
    std::vector<std::string> storage{"zelkova"};
    storage.insert(storage.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    argv.reserve(storage.size() + 1);
    for (std::string& s : storage) argv.push_back(s.data());
    // A null pointer ends the vector, as in the argv of main. It is not counted: the count passed
    // below is storage.size().
    argv.push_back(nullptr);

    const CommandLine commandLine = ReadCommandLine(static_cast<int>(storage.size()), argv.data());
    EXPECT_EQ(commandLine.request, c.request);
    EXPECT_EQ(commandLine.option, c.option);
    if (c.request != Request::Convert) continue;
    // The count includes the program name, so {"a.txt", "b.txt"} gives 3. This is an ASSERT
    // because the lines after it index the vector up to that count; a mismatch ends the whole
    // test, later rows included.
    ASSERT_EQ(commandLine.fileArguments.size(), c.files.size() + 1);
    // The program name comes first, as the original pointer.
    EXPECT_EQ(commandLine.fileArguments[0], argv[0]);
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      EXPECT_EQ(std::string(commandLine.fileArguments[i + 1]), c.files[i]);
    }
  }
}

// The flag is kept apart from the request: it is set even when --help or an unknown option decides
// the outcome. It may stand between file names and is not left among them, but after "--" the same
// spelling is a file name and sets nothing.
TEST(OptionsTest, OverwriteIsAnOptionOfTheConversion) {
  struct OverwriteCase {
    int line;
    std::vector<std::string> arguments;
    bool overwrite;
    Request request;
    std::vector<std::string> files;
  };
  const OverwriteCase cases[] = {
      {__LINE__, {"--overwrite"}, true, Request::Convert, {}},
      {__LINE__, {"a.txt", "--overwrite", "b.txt"}, true, Request::Convert, {"a.txt", "b.txt"}},
      {__LINE__, {"--", "--overwrite"}, false, Request::Convert, {"--overwrite"}},
      {__LINE__, {"--overwrite", "--help"}, true, Request::Help, {}},
      {__LINE__, {"--overwrite", "-x"}, true, Request::UnknownOption, {}},
      {__LINE__, {"--overwrite=yes"}, false, Request::UnknownOption, {}},
      {__LINE__, {"a.txt"}, false, Request::Convert, {"a.txt"}},
  };
  for (const OverwriteCase& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> storage{"zelkova"};
    storage.insert(storage.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    argv.reserve(storage.size() + 1);
    for (std::string& s : storage) argv.push_back(s.data());
    // The count comes from argv itself, which has no closing null pointer here, so the reading has
    // to keep to the count.
    const CommandLine commandLine = ReadCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(commandLine.overwrite, c.overwrite);
    EXPECT_EQ(commandLine.request, c.request);
    if (c.request != Request::Convert) continue;
    std::vector<std::string> files;
    // Starts at 1 to pass over the program name.
    for (std::size_t i = 1; i < commandLine.fileArguments.size(); ++i) {
      files.emplace_back(commandLine.fileArguments[i]);
    }
    // Comparing whole vectors checks the number of the names, their order and their text at once.
    EXPECT_EQ(files, c.files);
  }
}

// With a count of 0 there is not even a program name, and the null argv must not be read. The
// request stays Convert, as for a command line without options.
TEST(OptionsTest, NoArgumentsAtAllLeaveNoFileArguments) {
  const CommandLine commandLine = ReadCommandLine(0, nullptr);
  EXPECT_EQ(commandLine.request, Request::Convert);
  EXPECT_TRUE(commandLine.fileArguments.empty());
}

TEST(OptionsTest, UnknownOptionTextNamesTheOptionAndPointsToHelp) {
  EXPECT_EQ(UnknownOptionText("-x"),
            "zelkova: unknown option '-x'\nTry 'zelkova --help' for more information.\n");
}

TEST(OptionsTest, VersionTextIsTwoLinesWithTheVersionAndTheLicence) {
  // ZELKOVA_VERSION has to be a string literal, since it is joined here to the literals on either
  // side of it during compilation.
  EXPECT_EQ(VersionText(), "zelkova " ZELKOVA_VERSION "\nFree software under the MIT licence.\n");
  EXPECT_STRNE(ZELKOVA_VERSION, "");
}

TEST(OptionsTest, HelpTextFitsTheScreenWidthAndNamesWhatTheProgramNeeds) {
  const std::string text = HelpText();
  // back() on the next line needs a text that is not empty, so a failure has to end the test here.
  ASSERT_FALSE(text.empty());
  // The loop below relies on this last newline: every search then finds the end of its line, and
  // `start` finishes at exactly text.size().
  EXPECT_EQ(text.back(), '\n');
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    SCOPED_TRACE(text.substr(start, end - start));
    // The newline is not counted, so a line may have 79 characters, one fewer than the 80 columns
    // that the help text names.
    EXPECT_LE(end - start, 79u);
    start = end + 1;
  }
  // Only the presence of each piece is checked, so the wording around them can change freely. A
  // piece must stand within one line, because a line break inside it would defeat the search.
  for (const char* piece : {"Usage: zelkova [FILE]...", "80 by 25", "piped", "\"UNIT 2?\"",
                            "\"--\"", "--overwrite", "--help", "--version", "man zelkova"}) {
    SCOPED_TRACE(piece);
    EXPECT_NE(text.find(piece), std::string::npos);
  }
  for (const char c : text) {
    // Only newlines and printable ASCII pass. A tab or a byte of a multibyte character fails,
    // which also makes the byte count of a line equal to its columns in the width check above. The
    // cast prints the code of a failing character, which may not be visible itself.
    EXPECT_TRUE(c == '\n' || (c >= ' ' && c <= '~')) << static_cast<int>(c);
  }
}

}  // namespace
}  // namespace zelkova
