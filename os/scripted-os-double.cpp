// The scripted Os of the tests.
#include "os/scripted-os-double.h"

#include <algorithm>
#include <cerrno>

namespace zelkova {

OsResult ScriptedOs::Failed() { return {0, OsCause::Other, EIO}; }

OsResult ScriptedOs::Write(int handle, const char* data, std::size_t count) {
  long answer = writes < static_cast<int>(answers.size())
                    ? answers[static_cast<std::size_t>(writes)]
                    : static_cast<long>(count);
  ++writes;
  if (answer < 0) return Failed();
  if (writeLimit != 0) answer = std::min(answer, static_cast<long>(writeLimit));
  written[handle].append(data, std::min(count, static_cast<std::size_t>(answer)));
  return {answer};
}

OsTerminalSize ScriptedOs::TerminalSize(int handle) {
  if (terminals.count(handle) == 0 || sizes.empty()) return {};
  const auto k = std::min(static_cast<std::size_t>(windowWaits), sizes.size() - 1);
  return sizes[k];
}

const char* ScriptedOs::Environment(const char* name) {
  const auto found = environment.find(name);
  return found == environment.end() ? nullptr : found->second.c_str();
}

}  // namespace zelkova
