// An Os for tests of the services built on the interface alone: the fake terminal, whose
// writes go into memory by a script.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "os/fake-terminal-double.h"

namespace zelkova {

// Each write call takes the next of `answers` (a count written, -1 a failure with EIO) or,
// once they are used up, everything, at most `writeLimit` bytes when that is set; what is
// written goes to `written` under its handle. The rest is the fake terminal's, with standard
// input, output and error terminals, no environment and no files.
class ScriptedOs final : public FakeTerminal {
 public:
  ScriptedOs() { terminals = {kStandardInput, kStandardOutput, kStandardError}; }

  std::vector<long> answers;
  std::size_t writeLimit = 0;
  std::map<int, std::string> written;
  int writes = 0;

  OsResult Write(int handle, const char* data, std::size_t count) override;
};

}  // namespace zelkova
