// The scripted Os of the tests.
#include "os/scripted-os-double.h"

#include <algorithm>
#include <cerrno>

namespace zelkova {

OsResult ScriptedOs::Write(int handle, const char* data, std::size_t count) {
  long answer = writes < static_cast<int>(answers.size())
                    ? answers[static_cast<std::size_t>(writes)]
                    : static_cast<long>(count);
  // Counted before the failure returns, so a -1 uses up its answer too.
  ++writes;
  if (answer < 0) return {0, OsCause::Other, EIO};
  // With no answers left, 10 bytes under a limit of 4 become a short write of 4.
  if (writeLimit != 0) answer = std::min(answer, static_cast<long>(writeLimit));
  written[handle].append(data, std::min(count, static_cast<std::size_t>(answer)));
  return {answer};
}

}  // namespace zelkova
