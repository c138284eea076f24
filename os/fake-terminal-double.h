// The one fake terminal of the tests: the console in memory, keys typed by a script, and the
// answers of the terminal and of the signals, which every test double of the Os builds on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "os/os.h"

namespace zelkova {

// What the user does next at the terminal.
struct KeyboardStep {
  std::string keys;     // typed; returned by one ReadKeys, or by the reads of standard input
  int resizeTo = 0;     // the terminal gets this many columns (a ReadKeys interrupted)
  bool resume = false;  // the process was stopped and continued (a ReadKeys interrupted)
  std::string shown;    // shown on the screen meanwhile, as by another program
};

// A whole Os for tests, of which only the files are real. Descriptors 0, 1 and 2 are the
// console and stay in memory: a read of standard input takes the keys of the next step, at
// most `count` of them and the rest with the next read (at a terminal, one typed line; a step
// without keys is a read of no bytes, as Ctrl-D on an empty line), and once the steps are used
// up every read returns no bytes; what is written to standard output and standard error is
// kept, and what reaches the screen goes to Show. Which handles are terminals, the terminal's
// size, key input, the signals, the environment and the arguments are as set up below. Every
// other handle, and every name, goes to `files`; without files, those calls fail. A double
// that fakes files, writes or the screen overrides those calls and takes the rest from here.
class FakeTerminal : public Os {
 public:
  explicit FakeTerminal(OsFiles* files = nullptr);

  // Standard input reads `reads`, one step each; standard input, output and error are
  // terminals as the flags say.
  void UseMemoryConsole(std::vector<std::string> reads, bool inputTerminal, bool outputTerminal,
                        bool errorTerminal = false);
  const std::string& output() const { return output_; }
  const std::string& errors() const { return errors_; }

  std::vector<KeyboardStep> steps;  // taken from the front
  void Type(std::string keys) { steps.push_back({std::move(keys), 0, false, {}}); }
  void Resize(int columns) { steps.push_back({{}, columns, false, {}}); }
  void Resume(std::string shown) { steps.push_back({{}, 0, true, std::move(shown)}); }

  std::set<int> terminals;  // the handles that are terminals
  // Standard error is the very terminal of standard output (InspectHandle gives both one
  // identity); otherwise each console handle is a device of its own.
  bool errorOnOutputTerminal = false;
  // The terminal's size: sizes[k] after k changes of the window, the last one after more; not
  // known while there is none. A step of Resize is a change, and so is each wait for one, as a
  // user enlarging the window would make it.
  std::vector<OsTerminalSize> sizes;
  bool keyInput = false;   // StartKeyInput succeeds
  bool foreground = true;  // InForeground: false after the shell's `bg`
  OsKeyCharacters characters{3, 0x1C, 0x1A, 4, 0x7F, 0x16};
  std::map<std::string, std::string> environment;
  std::map<std::string, std::string> homes;  // the home folders of users, "" the own
  void SetArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }

  // What was seen.
  int starts = 0;  // StartKeyInput calls that succeeded
  int ends = 0;    // EndKeyInput calls
  int suspends = 0;
  std::string shownWhileStopped;  // shown on the screen by Suspend, as by the shell
  std::vector<OsSignal> signals;
  int discards = 0;
  int lineReads = 0;      // reads of standard input, outside key input
  int windowWaits = 0;    // waits for a change of the window
  bool watching = false;  // WatchTerminalEvents was called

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
  // From `homes` when it names the user ("" for the process's own), else from `files`.
  std::optional<std::string> HomeFolder(const std::string& user) override;

  bool IsTerminal(int handle) override { return terminals.count(handle) != 0; }
  void DiscardTypedInput(int) override { ++discards; }
  OsTerminalSize TerminalSize(int handle) override;
  bool InForeground(int handle) override { return foreground && IsTerminal(handle); }
  bool StartKeyInput(int handle, OsKeyCharacters& keys, const OsKeyInputBytes& bytes) override;
  void EndKeyInput() override;
  OsKeys ReadKeys(int handle, char* data, std::size_t count, int timeoutMs) override;

  OsTerminalEvents TakeTerminalEvents() override;
  void WatchTerminalEvents() override { watching = true; }
  void Suspend() override;
  void RaiseSignal(OsSignal signal) override { signals.push_back(signal); }
  std::uint32_t WindowChanges() override { return static_cast<std::uint32_t>(changes_); }
  void WaitForWindowChange(std::uint32_t) override;

  const char* Environment(const char* name) override;
  const std::vector<std::string>& Arguments() override { return arguments_; }

 protected:
  static bool IsConsole(int handle) { return handle >= 0 && handle <= 2; }
  // Bytes that reach the screen: those written to standard output, and those that others
  // show meanwhile.
  virtual void Show(std::string_view) {}
  // The window has taken `size`.
  virtual void SizeChanged(OsTerminalSize) {}
  // Bytes that the terminal sends back, ahead of the next step's keys (a cursor report).
  void Answer(std::string_view bytes) { answer_ += bytes; }

 private:
  static OsResult Failed();
  void SendKeyInputBytes(const std::string& bytes);
  OsTerminalSize Size() const;

  OsFiles* files_;
  std::size_t readOffset_ = 0;  // of the first step's keys, taken by reads of standard input
  std::string answer_;          // bytes owed before the next step
  std::string output_;
  std::string errors_;
  OsTerminalEvents events_;
  // The bytes of the key input in progress, sent at its start, its end and around a stop.
  struct KeyInputBytes {
    int handle = -1;
    std::string start;
    std::string end;
  };
  KeyInputBytes keyInputBytes_;
  int changes_ = 0;  // changes of the window
  std::vector<std::string> arguments_;
};

}  // namespace zelkova
