// The program: reads the command line, sets up the units and the console and runs the
// conversion dialogue to its end.
#include <vector>

#include "console/console.h"
#include "console/screen-size.h"
#include "os/os.h"
#include "run/options.h"
#include "run/program.h"
#include "units/units.h"

int main(int argc, char** argv) {
  zelkova::CommandLine commandLine = zelkova::ReadCommandLine(argc, argv);
  // An option is answered before anything of the run exists: no screen output, no file.
  if (commandLine.request != zelkova::Request::Convert) return zelkova::AnswerRequest(commandLine);

  // The unit layer sees the program name and the file names only.
  std::vector<char*>& fileArguments = commandLine.fileArguments;
  auto os = zelkova::MakePosixOs(static_cast<int>(fileArguments.size()), fileArguments.data());
  zelkova::Units units(*os);
  // --overwrite: every opening of the output file by name replaces a file of that name.
  if (commandLine.overwrite) units.ReplaceExistingFiles();
  zelkova::Console console(units);
  // A terminal too small for the screens is told so, before anything else is shown.
  zelkova::AwaitFittingScreen(console.terminal(), *os);
  zelkova::Program program(console, commandLine.overwrite);
  return units.Run([&program] { program.RunProgram(); });
}
