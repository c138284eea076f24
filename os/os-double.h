// A test double of the operating-system services: passes calls through to a real Os, keeps the
// standard streams in memory on request, and injects faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "os/os.h"

namespace zelkova {

// The calls of Os that a fault can be attached to; InspectHandle stays the last.
enum class OsOp : std::uint8_t {
  Open,
  Create,
  Close,
  Read,
  ReadAt,
  Write,
  Cut,
  Seek,
  InspectHandle
};

class OsDouble final : public Os {
 public:
  static constexpr int kAnyHandle = -1;
  static constexpr int kAnyFile = -2;  // any handle but the standard streams 0, 1 and 2

  // Every call goes to `real` unless set up otherwise below.
  explicit OsDouble(Os& real);

  // Keeps descriptors 0, 1 and 2 in memory: each read of 0 returns at most one of `reads`
  // (at a terminal, one typed line; an empty entry is a read of no bytes, as Ctrl-D on an empty
  // line), and once they are used up every read returns no bytes. Writes to 1 and 2 are kept.
  void UseMemoryConsole(std::vector<std::string> reads, bool inputTerminal, bool outputTerminal,
                        bool errorTerminal = false);
  const std::string& output() const { return output_; }
  const std::string& errors() const { return errors_; }
  int discards() const { return discards_; }

  // The `nth` call (from 1) of `op` from now on, on `handle` or on any handle, fails with
  // `cause`; with `sticky` every later such call fails too. A failing InspectHandle knows
  // nothing of the handle.
  void AddFault(OsOp op, int nth, OsCause cause, int error = 0, int handle = kAnyHandle,
                bool sticky = false);
  // The `nth` call (from 1) of `op` from now on throws std::bad_alloc, as a step that runs out
  // of memory there would; for the steps that follow an open (InspectHandle, Seek), never for
  // Close.
  void ThrowAt(OsOp op, int nth);
  // Every write writes at most `bytes` bytes (0: no limit).
  void LimitWrites(std::size_t bytes) { writeLimit_ = bytes; }
  // Every read of a handle not kept in memory, a positioned one too, reads at most `bytes` bytes
  // (0: no limit), as a pipe may give them.
  void LimitReads(std::size_t bytes) { readLimit_ = bytes; }
  // Only these names can be opened, created or inspected; every other name is refused as
  // missing (for a harness that must not touch other files).
  void AllowOnly(std::set<std::string> names);

  void SetArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }

  // How many calls of `op` were made.
  int calls(OsOp op) const { return counts_[static_cast<int>(op)]; }
  // How many handles that OpenExisting or Create gave are not closed yet.
  int openHandles() const { return static_cast<int>(open_.size()); }

  OsResult OpenExisting(const std::string& name, OsAccess access, bool nonBlocking) override;
  OsResult Create(const std::string& name, bool exclusive) override;
  OsResult Close(int handle) override;
  OsResult Read(int handle, char* data, std::size_t count) override;
  OsResult ReadAt(int handle, std::int64_t offset, char* data, std::size_t count) override;
  OsResult Write(int handle, const char* data, std::size_t count) override;
  OsResult Cut(int handle, std::int64_t position) override;
  OsResult Seek(int handle, std::int64_t offset, OsWhence whence) override;
  OsFileInfo Inspect(const std::string& name) override;
  OsResult CheckAccess(const std::string& name, OsPermission permission) override {
    return real_.CheckAccess(name, permission);
  }
  OsFileInfo InspectHandle(int handle) override;
  bool IsTerminal(int handle) override;
  void DiscardTypedInput(int handle) override;
  const char* Environment(const char* name) override;
  const std::vector<std::string>& Arguments() override { return arguments_; }
  // The memory console has no key input and no size; the rest goes to the real system.
  OsTerminalSize TerminalSize(int handle) override;
  bool StartKeyInput(int handle, OsKeyCharacters& keys) override;
  void EndKeyInput() override { real_.EndKeyInput(); }
  OsKeys ReadKeys(int handle, char* data, std::size_t count, int timeoutMs) override {
    return real_.ReadKeys(handle, data, count, timeoutMs);
  }
  OsTerminalEvents TakeTerminalEvents() override { return real_.TakeTerminalEvents(); }
  void Suspend() override { real_.Suspend(); }
  void RaiseSignal(OsSignal signal) override { real_.RaiseSignal(signal); }
  std::uint32_t WindowChanges() override { return real_.WindowChanges(); }
  void WaitForWindowChange(std::uint32_t seen) override { real_.WaitForWindowChange(seen); }
  std::vector<OsFolderEntry> ListFolder(const std::string& path) override {
    return real_.ListFolder(path);
  }

 private:
  struct Fault {
    OsOp op;
    int nth;
    OsCause cause;
    int error;
    int handle;
    bool sticky;
    int seen = 0;
  };

  // Counts the call and gives the fault it meets, or nullptr; throws where ThrowAt says.
  const Fault* Meet(OsOp op, int handle);
  // Keeps the handle of a successful open.
  OsResult Opened(const OsResult& result);
  bool Allowed(const std::string& name) const;
  bool Memory(int handle) const { return memory_ && handle >= 0 && handle <= 2; }

  Os& real_;
  bool memory_ = false;
  bool terminal_[3] = {false, false, false};
  std::vector<std::string> reads_;
  std::size_t nextRead_ = 0;
  std::size_t readOffset_ = 0;
  std::string output_;
  std::string errors_;
  int discards_ = 0;
  std::vector<Fault> faults_;
  std::vector<Fault> throws_;
  std::set<int> open_;
  int counts_[static_cast<int>(OsOp::InspectHandle) + 1] = {};
  std::size_t writeLimit_ = 0;
  std::size_t readLimit_ = 0;
  bool allowOnly_ = false;
  std::set<std::string> allowed_;
  std::vector<std::string> arguments_;
};

}  // namespace zelkova
