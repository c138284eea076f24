// The program: sets up the units and runs the conversion dialogue to its end.
#include "units/units.h"

int main(int argc, char** argv) {
  auto os = zelkova::MakePosixOs(argc, argv);
  zelkova::Units units(*os);
  return units.Run([] {});
}
