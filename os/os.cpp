// The services built on the Os interface alone: the one write loop that every unit and every
// report uses, and the questions about where output goes.
#include "os/os.h"

#include <cstring>

namespace zelkova {

OsResult WriteAll(OsFiles& files, int handle, const char* data, std::size_t count) {
  while (count > 0) {
    const OsResult result = files.Write(handle, data, count);
    if (!result.ok()) return result;
    if (result.value <= 0) return {0, OsCause::NothingWritten, 0};
    const auto written = static_cast<std::size_t>(result.value);
    if (written >= count) break;
    data += written;
    count -= written;
  }
  return {};
}

bool OutputIsTerminal(OsTerminal& terminal, int handle) {
  return handle >= 0 && terminal.IsTerminal(handle);
}

bool OutputTakesCursorSequences(Os& os) {
  if (!OutputIsTerminal(os)) return false;
  const char* term = os.Environment("TERM");
  return term != nullptr && term[0] != '\0' && std::strcmp(term, "dumb") != 0;
}

}  // namespace zelkova
