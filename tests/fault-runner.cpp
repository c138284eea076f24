// Runs the zelkova binary under a fault: another user, a file-size limit, a pseudo-terminal, or a
// standard output that the reader closes part way.
#include "tests/fault-runner.h"

#include <unistd.h>

#include <stdexcept>

namespace zelkova::runs {

FaultResult RunFault(const FaultRun& run) {
  testing::ChildSetup setup;
  setup.command = {run.binary};
  setup.command.insert(setup.command.end(), run.arguments.begin(), run.arguments.end());
  setup.folder = run.folder;
  setup.input = run.input;
  setup.unprivileged = run.asNobody;
  setup.fileSizeLimit = run.fileSizeLimit;
  setup.addressSpaceLimit = run.addressSpaceLimit;
  if (run.terminal) {
    setup.in = testing::Stdin::Terminal;
    setup.out = testing::Stdout::Terminal;
    setup.pty = testing::Pty::Session;
    setup.term = run.term;
  }
  setup.closeOutputAt = run.closeOutputAt;
  setup.closedDescriptors = run.closedDescriptors;
  setup.timeLimitSeconds = run.timeLimitSeconds;
  return testing::RunChild(setup);
}

void GiveToNobody(const std::filesystem::path& path) {
  if (geteuid() != 0) return;
  // nobody:nogroup on Debian.
  if (lchown(path.c_str(), 65534, 65534) != 0) throw std::runtime_error("chown failed");
}

int RunAsNobody(const std::filesystem::path& folder, const std::vector<std::string>& command) {
  testing::ChildSetup setup;
  setup.command = command;
  setup.folder = folder;
  setup.unprivileged = true;
  return testing::RunChild(setup).status;
}

}  // namespace zelkova::runs
