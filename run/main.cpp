// The program: sets up the units and the console and runs the conversion dialogue to its end.
#include "console/screen.h"
#include "run/run-program.h"
#include "units/os.h"
#include "units/units.h"

int main(int argc, char** argv) {
  auto os = zelkova::MakePosixOs(argc, argv);
  zelkova::Units units(*os);
  zelkova::Console console(units);
  zelkova::Program program(console);
  return units.Run([&program] { program.RunProgram(); });
}
