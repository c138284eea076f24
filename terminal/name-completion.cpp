// File-name completion: one folder listed, the names that begin as typed, their common part.
#include "terminal/name-completion.h"

#include <algorithm>
#include <vector>

#include "terminal/home-folder.h"
#include "terminal/utf8-sequence.h"

namespace zelkova {
namespace {

// The longest beginning of `name`, of at most `length` bytes, that ends where a sequence of
// the one UTF-8 rule ends, so that no character is split.
std::size_t SequenceEnd(std::string_view name, std::size_t length) {
  std::size_t end = 0;
  while (end < name.size()) {
    const Utf8Decoded d = DecodeUtf8(name.data() + end, name.size() - end);
    const std::size_t next = end + (d.status == Utf8Status::Complete ? d.length : 1);
    if (next > length) break;
    end = next;
  }
  return end;
}

// The length of the common beginning of `a` and `b`.
std::size_t CommonLength(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

}  // namespace

NameCompletion CompleteName(OsFiles& files, std::string_view typed) {
  const std::size_t slash = typed.rfind('/');
  NameCompletion completion;
  // "~" and "~user" of a user with a home folder are that folder: they complete with its '/'.
  if (slash == std::string_view::npos && !typed.empty() && typed[0] == '~' &&
      files.HomeFolder(std::string(typed.substr(1)))) {
    completion.added += '/';
    return completion;
  }
  const std::string_view folder =
      slash == std::string_view::npos ? std::string_view{} : typed.substr(0, slash + 1);
  const std::string_view begun = typed.substr(folder.size());
  const bool hidden = !begun.empty() && begun[0] == '.';

  std::vector<OsFolderEntry> matches;
  for (OsFolderEntry& entry : files.ListFolder(HomeExpanded(files, folder))) {
    if (entry.name.compare(0, begun.size(), begun) != 0) continue;
    if (entry.name[0] == '.' && !hidden) continue;
    matches.push_back(std::move(entry));
  }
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
  common = std::max(begun.size(), SequenceEnd(first, common));
  completion.added = first.substr(begun.size(), common - begun.size());
  completion.ambiguous = true;
  return completion;
}

}  // namespace zelkova
