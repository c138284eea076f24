// The command line: its options, and the file names it leaves for the implicit open of a unit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelkova {

// What the command line asks the program to do.
enum class Request : std::uint8_t {
  Convert,        // no option: the conversion dialogue, with the file names given
  Help,           // --help
  Version,        // --version
  UnknownOption,  // any other argument that starts with '-' before "--", '-' alone excepted
};

struct CommandLine {
  Request request = Request::Convert;
  // The option that decided a request other than Convert, as it was given.
  std::string_view option;
  // --overwrite: the output file named replaces a file of that name without a question.
  bool overwrite = false;
  // The program name, then the file-name arguments in their order: the argument vector that
  // the unit layer sees, so that the implicit open takes only file names.
  std::vector<char*> fileArguments;
};

// Every argument that starts with '-', up to an argument "--", is an option, wherever it
// stands; '-' alone is a file name, and so is every argument after "--". The first unknown
// option decides the request, wherever it stands; without one, the first option does.
CommandLine ReadCommandLine(int argc, char** argv);

// The texts of the requests that end the program before the run, each ended by a line end.
std::string HelpText();
std::string VersionText();
std::string UnknownOptionText(std::string_view option);

// Answers a request other than Convert: --help and --version to standard output with status 0,
// an unknown option to standard error with status 2. Writes with the C library only, so nothing
// of the screen or the units is touched. Returns the exit status; 1 when the text could not be
// written whole, which is then said on standard error.
int AnswerRequest(const CommandLine& commandLine);

}  // namespace zelkova
