// The home folder that a file name typed at the terminal may begin with: ~ and ~user.
#pragma once

#include <string>
#include <string_view>

#include "os/os-files.h"

namespace zelkova {

// `name` with its home folder in place of a leading "~" or "~user" that is the whole name or
// is followed by '/': "~" and "~/..." the process's own user's, "~user/..." that user's. Any
// other name, and one of a user who has no home folder, as it is. The line editor's names mean
// this; piped and command-line names are taken as they are.
std::string HomeExpanded(OsFiles& files, std::string_view name);

}  // namespace zelkova
