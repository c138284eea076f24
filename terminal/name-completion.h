// Completion of a file name typed at a terminal, against the names the file system holds.
#pragma once

#include <string>
#include <string_view>

#include "os/os-files.h"

namespace zelkova {

struct NameCompletion {
  std::string added;       // the bytes to insert after what was typed
  bool ambiguous = false;  // no name, or several names, begin with what was typed: ring the bell
};

// Completes `typed`, a path relative to the working folder or absolute, as it stands so far:
// its folder part (up to its last '/') names the folder listed, the rest begins the name.
// One name that begins so completes it whole, a folder with its '/'; several complete to their
// common beginning (cut where a character would be split) and are ambiguous; none adds nothing
// and is ambiguous. Names that begin with '.' take part only when the name typed does. A folder
// part that begins with a home folder (HomeExpanded) lists that folder; "~" and "~user" alone,
// of a user who has a home folder, complete with a '/'.
NameCompletion CompleteName(OsFiles& files, std::string_view typed);

}  // namespace zelkova
