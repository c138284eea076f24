// A test double of the files of the operating-system services: passes calls through to real
// files and injects faults, on the console and terminal of the fake terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "os/fake-terminal-double.h"

namespace zelkova {

// The calls of OsFiles that a fault can be attached to; InspectHandle stays the last.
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

// The console is the fake terminal's, in memory (UseMemoryConsole), and so are the terminal,
// the signals and the environment; the faults and limits below act on the console too.
class FilesDouble final : public FakeTerminal {
 public:
  static constexpr int kAnyHandle = -1;
  static constexpr int kAnyFile = -2;  // any handle but the standard streams 0, 1 and 2

  // Every file goes to `real` unless set up otherwise below.
  explicit FilesDouble(OsFiles& real);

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
  OsFileInfo InspectHandle(int handle) override;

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

  std::vector<Fault> faults_;
  std::vector<Fault> throws_;
  std::set<int> open_;
  int counts_[static_cast<int>(OsOp::InspectHandle) + 1] = {};
  std::size_t writeLimit_ = 0;
  std::size_t readLimit_ = 0;
  bool allowOnly_ = false;
  std::set<std::string> allowed_;
};

}  // namespace zelkova
