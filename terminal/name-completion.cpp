// File-name completion: one folder listed, the names that begin as typed, their common part.
#include "terminal/name-completion.h"

#include <algorithm>
#include <vector>

namespace zelkova {
namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The length of the common beginning of `a` and `b`.
std::size_t CommonLength(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

}  // namespace

NameCompletion CompleteName(OsFiles& files, std::string_view typed) {
  const std::size_t slash = typed.rfind('/');
  const std::string_view folder =
      slash == std::string_view::npos ? std::string_view{} : typed.substr(0, slash + 1);
  const std::string_view begun = typed.substr(folder.size());
  const bool hidden = !begun.empty() && begun[0] == '.';

  std::vector<OsFolderEntry> matches;
  for (OsFolderEntry& entry : files.ListFolder(std::string(folder))) {
    if (entry.name.compare(0, begun.size(), begun) != 0) continue;
    if (entry.name[0] == '.' && !hidden) continue;
    matches.push_back(std::move(entry));
  }
  NameCompletion completion;
  if (matches.empty()) {
    completion.ambiguous = true;
    return completion;
  }
  if (matches.size() == 1) {
    completion.added = matches[0].name.substr(begun.size());
    if (matches[0].directory) completion.added += '/';
    return completion;
  }
  std::size_t common = matches[0].name.size();
  for (const OsFolderEntry& entry : matches) {
    common = std::min(common, CommonLength(matches[0].name, entry.name));
  }
  // A character of several bytes is added whole or not at all.
  const std::string& first = matches[0].name;
  while (common > begun.size() && common < first.size() && IsContinuation(first[common])) {
    --common;
  }
  completion.added = first.substr(begun.size(), common - begun.size());
  completion.ambiguous = true;
  return completion;
}

}  // namespace zelkova
