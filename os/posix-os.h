// The POSIX side of the Os: one class per concern, each in a file of its own, and the little
// they share. Only the files of os/ that implement them include this header.
#pragma once

#include <signal.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "os/os.h"

namespace zelkova::posix {

// The cause of an errno value, and the failed outcome that carries it.
OsCause CauseOf(int error);
inline OsResult Failure(int error) { return {0, CauseOf(error), error}; }
inline OsResult Failure(OsCause cause, int error) { return {0, cause, error}; }

// Repeats a call while a signal interrupts it.
template <typename Call>
auto Retry(Call call) {
  for (;;) {
    auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

// The files, in posix-files.cpp.
class PosixFiles final : public OsFiles {
 public:
  OsResult OpenExisting(const std::string& name, OsAccess access, bool nonBlocking) override;
  OsResult Create(const std::string& name, bool exclusive) override;
  OsResult Close(int handle) override;
  OsResult Read(int handle, char* data, std::size_t count) override;
  OsResult ReadAt(int handle, std::int64_t offset, char* data, std::size_t count) override;
  OsResult Write(int handle, const char* data, std::size_t count) override;
  OsResult Cut(int handle, std::int64_t position) override;
  OsResult Seek(int handle, std::int64_t offset, OsWhence whence) override;
  OsFileInfo Inspect(const std::string& name) override;
  OsResult CheckAccess(const std::string& name, OsPermission permission) override;
  OsFileInfo InspectHandle(int handle) override;
  std::vector<OsFolderEntry> ListFolder(const std::string& path) override;
  std::optional<std::string> HomeFolder(const std::string& user) override;
};

// Takes descriptors 0 to 2, opening any of them that is closed on /dev/null, so that no file
// opened later lands on them.
void TakeStandardDescriptors();

// The terminal, in posix-terminal.cpp.
class PosixTerminal final : public OsTerminal {
 public:
  bool IsTerminal(int handle) override;
  void DiscardTypedInput(int handle) override;
  OsTerminalSize TerminalSize(int handle) override;
  bool InForeground(int handle) override;
  bool StartKeyInput(int handle, OsKeyCharacters& keys, const OsKeyInputBytes& bytes) override;
  void EndKeyInput() override;
  OsKeys ReadKeys(int handle, char* data, std::size_t count, int timeoutMs) override;
};

// The modes of key input, for the signals that end, stop and continue the process: given back
// to the terminal (its bytes of the end sent first), and taken again (its bytes of the start
// sent after). Both do nothing outside key input or while the process is not in the terminal's
// foreground group, and both may be called from a signal handler.
void GiveModesBack();
void TakeModesAgain();

// The signals, in posix-signals.cpp.
class PosixSignals final : public OsSignals {
 public:
  OsTerminalEvents TakeTerminalEvents() override;
  void WatchTerminalEvents() override;
  void Suspend() override;
  void RaiseSignal(OsSignal signal) override;
  std::uint32_t WindowChanges() override;
  void WaitForWindowChange(std::uint32_t seen) override;
};

// The handlers of key input, for the signals that end, stop and continue the process and for
// a change of the window: installed before the terminal's modes are set, and the dispositions
// they replaced given back when the modes are. A signal that is ignored stays ignored.
void InstallKeyInputHandlers();
void RestoreKeyInputHandlers();

// The signals that the handlers of key input take, blocked for as long as this lives, so that
// the terminal's modes change with no handler between; the mask before comes back at the end.
// The handlers themselves run with these signals blocked.
class HandledSignalsBlocked {
 public:
  HandledSignalsBlocked();
  ~HandledSignalsBlocked();
  HandledSignalsBlocked(const HandledSignalsBlocked&) = delete;
  HandledSignalsBlocked& operator=(const HandledSignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

// A closed pipe or a file-size limit reaches the program as a failing write: SIGPIPE and
// SIGXFSZ are ignored.
void IgnoreWriteSignals();

}  // namespace zelkova::posix
