// The command line: its options, and the file names it leaves for the implicit open of a unit.
#include "run/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zelkova {
namespace {

constexpr std::string_view kEndOfOptions = "--";
constexpr std::string_view kOverwrite = "--overwrite";

bool IsOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

Request RequestOf(std::string_view option) {
  if (option == "--help") return Request::Help;
  if (option == "--version") return Request::Version;
  return Request::UnknownOption;
}

// Writes all of `text` to `stream`; false when it did not go out whole.
bool WriteWhole(std::FILE* stream, const std::string& text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  return std::fflush(stream) == 0 && written;
}

// Writes `text` to standard output; when it does not go out whole, says so on standard error,
// as a failed write of the run does, and gives the status 1.
int Answer(const std::string& text) {
  errno = 0;
  if (WriteWhole(stdout, text)) return 0;
  const int error = errno;
  std::string message = "zelkova: cannot write to standard output";
  if (error != 0) {
    message += ": ";
    message += std::strerror(error);
  }
  message += '\n';
  WriteWhole(stderr, message);
  return 1;
}

}  // namespace

CommandLine ReadCommandLine(int argc, char** argv) {
  CommandLine commandLine;
  if (argc > 0) commandLine.fileArguments.push_back(argv[0]);
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!optionsEnded && argument == kEndOfOptions) {
      optionsEnded = true;
    } else if (!optionsEnded && argument == kOverwrite) {
      commandLine.overwrite = true;
    } else if (!optionsEnded && IsOption(argument)) {
      const Request request = RequestOf(argument);
      // An unknown option is reported wherever it stands; of the others the first decides.
      if (commandLine.request == Request::Convert || request == Request::UnknownOption) {
        commandLine.request = request;
        commandLine.option = argument;
      }
      if (request == Request::UnknownOption) return commandLine;
    } else {
      commandLine.fileArguments.push_back(argv[i]);
    }
  }
  return commandLine;
}

std::string HelpText() {
  return "Usage: zelkova [FILE]...\n"
         "       zelkova [FILE]... < ANSWERS\n"
         "Converts a network stored as an adjacency matrix in a text file into a link\n"
         "list: a head line that gives the record format of the lines after it, then\n"
         "one line per link kept, with its sending node, receiving node and weight.\n"
         "\n"
         "zelkova asks its questions on a terminal of at least 80 by 25 characters, each\n"
         "at a fixed place on the screen. When standard input is not a terminal, it\n"
         "takes the answers piped to it instead, one a line, in the order of the\n"
         "questions.\n"
         "\n"
         "The FILE arguments name, in their order, the files that the run would\n"
         "otherwise ask for at the prompt \"UNIT 2?\": the output file, when an existing\n"
         "one was not confirmed with Y or its name was left blank. Give a FILE that\n"
         "starts with '-' after \"--\", or as ./-name.\n"
         "\n"
         "Options:\n"
         "  --overwrite  replace an existing output file without asking \"Okay? (Y or N)\":\n"
         "               one answers file then serves every run\n"
         "  --help       show this help and exit\n"
         "  --version    show the version and the licence and exit\n"
         "\n"
         "The questions, the file layouts and the reports: man zelkova\n";
}

std::string VersionText() {
  return "zelkova " ZELKOVA_VERSION
         "\n"
         "Free software under the MIT licence.\n";
}

std::string UnknownOptionText(std::string_view option) {
  std::string text = "zelkova: unknown option '";
  text += option;
  text += "'\nTry 'zelkova --help' for more information.\n";
  return text;
}

int AnswerRequest(const CommandLine& commandLine) {
  switch (commandLine.request) {
    case Request::Help:
      return Answer(HelpText());
    case Request::Version:
      return Answer(VersionText());
    case Request::UnknownOption:
      WriteWhole(stderr, UnknownOptionText(commandLine.option));
      return 2;
    case Request::Convert:
      break;
  }
  std::abort();  // a conversion is no request to answer here
}

}  // namespace zelkova
