// Runs the zelkova binary under a fault: another user, a file-size limit, a pseudo-terminal, or a
// standard output that the reader closes part way.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "os/test-child.h"

namespace zelkova::runs {

struct FaultRun {
  std::filesystem::path folder;         // the working folder of the child
  std::string binary = ZELKOVA_BINARY;  // the program to start
  std::vector<std::string> arguments;
  std::string input;  // written to standard input (the terminal's keyboard with `terminal`)
  // Run as nobody:nogroup without supplementary groups (when the test runs as root; an ordinary
  // user runs it as itself, for whom permissions count all the same).
  bool asNobody = false;
  long long fileSizeLimit = -1;      // RLIMIT_FSIZE in bytes for the child; -1 leaves it alone
  long long addressSpaceLimit = -1;  // RLIMIT_AS in bytes for the child; -1 leaves it alone
  // Standard input and output on a pseudo-terminal of 80 by 25 with TERM set to `term`, the
  // input typed ahead; standard error stays a pipe.
  bool terminal = false;
  std::string term = "xterm";
  // Pipes only: the reader stops reading standard output once this text has come out, and
  // closes it 300 ms later, while the program waits to write into the full pipe.
  std::string closeOutputAt;
  // Standard descriptors (0, 1, 2) closed in the child before the program starts.
  std::vector<int> closedDescriptors;
  int timeLimitSeconds = 60;
};

// The terminal's screen bytes are its `out`; `inputLeft` holds what was typed and never read.
using FaultResult = testing::ChildOutcome;

FaultResult RunFault(const FaultRun& run);

// Hands `path` to nobody:nogroup when the test runs as root; nothing otherwise.
void GiveToNobody(const std::filesystem::path& path);

// Runs a command (program and arguments, no shell) as nobody in `folder`; its exit status.
int RunAsNobody(const std::filesystem::path& folder, const std::vector<std::string>& command);

}  // namespace zelkova::runs
