// An Os for tests of the services built on the interface alone: it writes into memory by a
// script and answers the questions about terminals and the environment as set up.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "os/os.h"

namespace zelkova {

// Each write call takes the next of `answers` (a count written, -1 a failure with EIO) or,
// once they are used up, everything, at most `writeLimit` bytes when that is set; what is
// written goes to `written` under its handle. Every service that needs a file fails.
class ScriptedOs final : public Os {
 public:
  std::vector<long> answers;
  std::size_t writeLimit = 0;
  std::map<int, std::string> written;
  int writes = 0;
  std::set<int> terminals{0, 1, 2};
  std::map<std::string, std::string> environment;

  OsResult OpenExisting(const std::string&, OsAccess, bool) override { return Failed(); }
  OsResult Create(const std::string&, bool) override { return Failed(); }
  OsResult Close(int) override { return Failed(); }
  OsResult Read(int, char*, std::size_t) override { return Failed(); }
  OsResult ReadAt(int, std::int64_t, char*, std::size_t) override { return Failed(); }
  OsResult Write(int handle, const char* data, std::size_t count) override;
  OsResult Cut(int, std::int64_t) override { return Failed(); }
  OsResult Seek(int, std::int64_t, OsWhence) override { return Failed(); }
  OsFileInfo Inspect(const std::string&) override { return {}; }
  OsResult CheckAccess(const std::string&, OsPermission) override { return {}; }
  OsFileInfo InspectHandle(int) override { return {}; }
  bool IsTerminal(int handle) override { return terminals.count(handle) != 0; }
  void DiscardTypedInput(int) override { ++discards; }
  const char* Environment(const char* name) override;
  const std::vector<std::string>& Arguments() override { return arguments_; }

  // The terminal's size: sizes[k] after k changes of the window, the last one after more.
  // Each wait for a change makes the next change, as a user enlarging the window would.
  std::vector<OsTerminalSize> sizes;
  int windowWaits = 0;
  int discards = 0;

  OsTerminalSize TerminalSize(int handle) override;
  bool StartKeyInput(int, OsKeyCharacters&) override { return false; }
  void EndKeyInput() override {}
  OsKeys ReadKeys(int, char*, std::size_t, int) override { return {OsKeyWait::Ended, 0, {}}; }
  OsTerminalEvents TakeTerminalEvents() override { return {}; }
  void Suspend() override {}
  void RaiseSignal(OsSignal) override {}
  std::uint32_t WindowChanges() override { return static_cast<std::uint32_t>(windowWaits); }
  void WaitForWindowChange(std::uint32_t) override { ++windowWaits; }
  std::vector<OsFolderEntry> ListFolder(const std::string&) override { return {}; }

 private:
  static OsResult Failed();
  std::vector<std::string> arguments_;
};

}  // namespace zelkova
