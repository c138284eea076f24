// The home folder at the start of a typed file name.
#include "terminal/home-folder.h"

#include <optional>

namespace zelkova {

std::string HomeExpanded(OsFiles& files, std::string_view name) {
  if (name.empty() || name[0] != '~') return std::string(name);
  const std::size_t slash = name.find('/');
  const std::string_view user =
      name.substr(1, slash == std::string_view::npos ? name.npos : slash - 1);
  // "~user" alone is a name like any other: only "~" alone means a home folder.
  if (slash == std::string_view::npos && !user.empty()) return std::string(name);
  const std::optional<std::string> home = files.HomeFolder(std::string(user));
  if (!home) return std::string(name);
  std::string expanded = *home;
  if (slash != std::string_view::npos) expanded.append(name.substr(slash));
  return expanded;
}

}  // namespace zelkova
