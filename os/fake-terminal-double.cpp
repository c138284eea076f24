// The fake terminal of the tests.
#include "os/fake-terminal-double.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace zelkova {

// Answers calls on the console handles from memory and passes file calls on other handles and
// names to files_. Read and ReadKeys share one queue, steps, and one readOffset_, so a step that
// Read has begun is finished by whichever is called next. Standard output is kept and also handed
// to Show, whose overrides may queue a reply through Answer for ReadKeys to return first. Window
// changes are counted in changes_, which picks the current entry of sizes. StartKeyInput stores
// bytes that Suspend and EndKeyInput send again, so it has to come before them.
FakeTerminal::FakeTerminal(OsFiles* files) : files_(files) {}

// Stands in for the result of a file call when files_ is null, so that the caller meets an I/O
// error.
OsResult FakeTerminal::Failed() { return {0, OsCause::Other, EIO}; }

void FakeTerminal::UseMemoryConsole(std::vector<std::string> reads, bool inputTerminal,
                                    bool outputTerminal, bool errorTerminal) {
  // Steps and terminals are replaced, not added to; sizes, kept output and counters carry over
  // from before.
  steps.clear();
  for (std::string& read : reads) Type(std::move(read));
  // The offset belonged to the old front step; left in place, it would skip keys of the new one.
  readOffset_ = 0;
  terminals.clear();
  if (inputTerminal) terminals.insert(kStandardInput);
  if (outputTerminal) terminals.insert(kStandardOutput);
  if (errorTerminal) terminals.insert(kStandardError);
}

OsResult FakeTerminal::OpenExisting(const std::string& name, OsAccess access, bool nonBlocking) {
  return files_ ? files_->OpenExisting(name, access, nonBlocking) : Failed();
}

OsResult FakeTerminal::Create(const std::string& name, bool exclusive) {
  return files_ ? files_->Create(name, exclusive) : Failed();
}

OsResult FakeTerminal::Close(int handle) {
  if (IsConsole(handle)) return {};
  return files_ ? files_->Close(handle) : Failed();
}

OsResult FakeTerminal::Read(int handle, char* data, std::size_t count) {
  if (!IsConsole(handle)) return files_ ? files_->Read(handle, data, count) : Failed();
  if (handle != kStandardInput) return {0, OsCause::AccessDenied, EBADF};
  // Reads that find no step left are counted too, but not reads of other handles.
  ++lineReads;
  if (steps.empty()) return {0};
  const std::string& keys = steps.front().keys;
  // With the keys "hello" and a count of 3, the first read gives "hel" and the second min(3, 5 -
  // 3) = 2 bytes, "lo". The subtraction cannot wrap, because a step is removed once the offset
  // reaches its size.
  const std::size_t n = std::min(count, keys.size() - readOffset_);
  std::copy_n(keys.data() + readOffset_, n, data);
  readOffset_ += n;
  // Holds at once for a step without keys (0 >= 0), so a Resize or Resume step met here is used up
  // as an empty read and changes no size. The erase comes after the copy because keys refers into
  // the front step.
  if (readOffset_ >= keys.size()) {
    steps.erase(steps.begin());
    readOffset_ = 0;
  }
  return {static_cast<std::int64_t>(n)};
}

OsResult FakeTerminal::ReadAt(int handle, std::int64_t offset, char* data, std::size_t count) {
  if (IsConsole(handle)) return {0, OsCause::NotSeekable, ESPIPE};
  return files_ ? files_->ReadAt(handle, offset, data, count) : Failed();
}

OsResult FakeTerminal::Write(int handle, const char* data, std::size_t count) {
  if (!IsConsole(handle)) return files_ ? files_->Write(handle, data, count) : Failed();
  if (handle == kStandardInput) return {0, OsCause::AccessDenied, EBADF};
  // Standard error is only kept; it does not pass through Show.
  if (handle == kStandardError) {
    errors_.append(data, count);
  } else {
    output_.append(data, count);
    Show(std::string_view(data, count));
  }
  return {static_cast<std::int64_t>(count)};
}

OsResult FakeTerminal::Cut(int handle, std::int64_t position) {
  // The system refuses to cut a pipe or a terminal.
  if (IsConsole(handle)) return {0, OsCause::AccessDenied, EINVAL};
  return files_ ? files_->Cut(handle, position) : Failed();
}

OsResult FakeTerminal::Seek(int handle, std::int64_t offset, OsWhence whence) {
  if (IsConsole(handle)) return {0, OsCause::NotSeekable, ESPIPE};
  return files_ ? files_->Seek(handle, offset, whence) : Failed();
}

OsFileInfo FakeTerminal::Inspect(const std::string& name) {
  return files_ ? files_->Inspect(name) : OsFileInfo{};
}

OsResult FakeTerminal::CheckAccess(const std::string& name, OsPermission permission) {
  return files_ ? files_->CheckAccess(name, permission) : Failed();
}

OsFileInfo FakeTerminal::InspectHandle(int handle) {
  if (IsConsole(handle)) {
    OsFileInfo info;
    info.exists = true;
    // The inodes are 1, 2 and 3 for handles 0, 1 and 2; with errorOnOutputTerminal, handle 2 gets
    // 2 as well, and a caller comparing them sees one device.
    const int device = handle == kStandardError && errorOnOutputTerminal ? kStandardOutput : handle;
    info.inode = static_cast<std::uint64_t>(device) + 1;
    return info;
  }
  return files_ ? files_->InspectHandle(handle) : OsFileInfo{};
}

std::vector<OsFolderEntry> FakeTerminal::ListFolder(const std::string& path) {
  return files_ ? files_->ListFolder(path) : std::vector<OsFolderEntry>{};
}

std::optional<std::string> FakeTerminal::HomeFolder(const std::string& user) {
  const auto found = homes.find(user);
  if (found != homes.end()) return found->second;
  return files_ ? files_->HomeFolder(user) : std::nullopt;
}

OsTerminalSize FakeTerminal::Size() const {
  // Must come first: with no sizes, size() - 1 below would wrap around.
  if (sizes.empty()) return {};
  return sizes[std::min(static_cast<std::size_t>(changes_), sizes.size() - 1)];
}

OsTerminalSize FakeTerminal::TerminalSize(int handle) {
  if (!IsTerminal(handle)) return {};
  return Size();
}

bool FakeTerminal::StartKeyInput(int, OsKeyCharacters& keys, const OsKeyInputBytes& bytes) {
  if (!keyInput) return false;
  keys = characters;
  ++starts;
  // Own copies, since the end bytes are needed long after this call returns. They are stored
  // before sending because SendKeyInputBytes takes the handle from here.
  keyInputBytes_ = {bytes.handle, std::string(bytes.start), std::string(bytes.end)};
  SendKeyInputBytes(keyInputBytes_.start);
  return true;
}

void FakeTerminal::EndKeyInput() {
  ++ends;
  SendKeyInputBytes(keyInputBytes_.end);
  // The handle goes back to -1, which silences SendKeyInputBytes, so a later Suspend sends only
  // shownWhileStopped.
  keyInputBytes_ = {};
}

void FakeTerminal::SendKeyInputBytes(const std::string& bytes) {
  // Write is virtual, so an override sees these bytes like any other write, with its faults and
  // limits.
  if (keyInputBytes_.handle >= 0) Write(keyInputBytes_.handle, bytes.data(), bytes.size());
}

OsKeys FakeTerminal::ReadKeys(int, char* data, std::size_t count, int timeoutMs) {
  OsKeys keys;
  std::string bytes;
  // Bytes owed go out alone, and no step is taken in the same call.
  if (!answer_.empty()) {
    bytes.swap(answer_);
  } else if (!steps.empty()) {
    const KeyboardStep step = steps.front();
    steps.erase(steps.begin());
    // Keys that Read already took from this step are left out below, and the next step starts at
    // 0.
    const std::size_t offset = std::exchange(readOffset_, 0);
    Show(step.shown);
    if (step.resizeTo > 0 || step.resume) {
      if (step.resizeTo > 0) {
        // With widths 80, 100, 120, no change yet and a resize to 90, the list is cut to 80 and
        // becomes 80, 90, and changes_ = 1 selects 90. If changes_ is already past the end, the
        // list is padded with the current size so that the new one still lands at index changes_.
        const OsTerminalSize now = Size();
        // The sizes planned for later changes give way to the one the user makes.
        sizes.resize(static_cast<std::size_t>(changes_) + 1, now);
        sizes.push_back({step.resizeTo, now.rows});
        ++changes_;
        events_.resized = true;
        SizeChanged(sizes.back());
      }
      // Combined with the old value, so an event not yet taken is not lost.
      events_.resumed = events_.resumed || step.resume;
      keys.wait = OsKeyWait::Interrupted;
      return keys;
    }
    bytes = step.keys.substr(offset);
  } else {
    // Nothing more is typed: a wait with a limit ends, one without ends the input.
    keys.wait = timeoutMs >= 0 ? OsKeyWait::TimedOut : OsKeyWait::Ended;
    return keys;
  }
  // With "abcdef" and a count of 4, "abcd" is returned and "ef" waits. It goes in front of
  // answer_, which Show may just have filled, to keep the typed order.
  if (bytes.size() > count) {
    // The rest comes with the next read.
    answer_ = bytes.substr(count) + answer_;
    bytes.resize(count);
  }
  std::copy(bytes.begin(), bytes.end(), data);
  keys.count = bytes.size();
  return keys;
}

// Taking the events clears them, so each is reported once.
OsTerminalEvents FakeTerminal::TakeTerminalEvents() { return std::exchange(events_, {}); }

void FakeTerminal::Suspend() {
  ++suspends;
  // As the process's own terminal: the bytes of key input's end before the stop, those of its
  // start after it.
  SendKeyInputBytes(keyInputBytes_.end);
  Show(shownWhileStopped);
  SendKeyInputBytes(keyInputBytes_.start);
}

void FakeTerminal::WaitForWindowChange(std::uint32_t) {
  ++windowWaits;
  // Returns at once; the change moves Size() on to the next entry but sets no resized event.
  ++changes_;
}

const char* FakeTerminal::Environment(const char* name) {
  const auto found = environment.find(name);
  return found == environment.end() ? nullptr : found->second.c_str();
}

}  // namespace zelkova
