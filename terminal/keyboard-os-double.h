// A test double of a terminal in key input: typed keys by a script, and a small screen that
// follows what is written to standard output.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "os/os.h"

namespace zelkova {

// What the user does next at the terminal.
struct KeyboardStep {
  std::string keys;     // typed; returned by one ReadKeys
  int resizeTo = 0;     // the terminal gets this many columns (a ReadKeys interrupted)
  bool resume = false;  // the process was stopped and continued (a ReadKeys interrupted)
  std::string shown;    // written on the screen meanwhile, as by another program
};

// Standard input and output are one terminal of `columns` by `rows`, TERM is xterm. Writes to
// standard output are drawn on the screen: characters (a wide one on two cells, a combining
// mark on the cell before), CR, LF, BS, BEL (counted), and the sequences ESC [ n C, ESC [ n D,
// ESC [ K, ESC [ r ; c H and ESC [ 6 n, which the terminal answers before the next step unless
// `answersCursor` is false; anything else is kept in `unknown`. The folder services go to
// `real`; every other service fails or does nothing.
class KeyboardOs final : public Os {
 public:
  KeyboardOs(Os& real, int columns, int rows);

  std::vector<KeyboardStep> steps;  // taken from the front
  void Type(std::string keys) { steps.push_back({std::move(keys), 0, false, {}}); }
  void Resize(int columns) { steps.push_back({{}, columns, false, {}}); }
  void Resume(std::string shown) { steps.push_back({{}, 0, true, std::move(shown)}); }
  bool answersCursor = true;
  bool keyInput = true;  // StartKeyInput succeeds
  OsKeyCharacters characters{3, 0x1C, 0x1A, 4, 0x7F, 0x16};

  // The screen: each cell's text (a blank when empty), the cursor, what was seen.
  std::string Row(int row) const;
  int cursorColumn = 0;
  int cursorRow = 0;
  int bells = 0;
  int scrolled = 0;
  std::string unknown;
  std::string written;  // every byte written to standard output
  int starts = 0;       // StartKeyInput calls that succeeded
  int ends = 0;         // EndKeyInput calls
  int suspends = 0;
  std::string shownWhileStopped;  // written on the screen by Suspend, as by the shell
  std::vector<OsSignal> signals;
  int discards = 0;
  int lineReads = 0;  // reads outside key input

  OsResult OpenExisting(const std::string&, OsAccess, bool) override { return Failed(); }
  OsResult Create(const std::string&, bool) override { return Failed(); }
  OsResult Close(int) override { return Failed(); }
  OsResult Read(int handle, char* data, std::size_t count) override;
  OsResult ReadAt(int, std::int64_t, char*, std::size_t) override { return Failed(); }
  OsResult Write(int handle, const char* data, std::size_t count) override;
  OsResult Cut(int, std::int64_t) override { return Failed(); }
  OsResult Seek(int, std::int64_t, OsWhence) override { return Failed(); }
  OsFileInfo Inspect(const std::string& name) override { return real_.Inspect(name); }
  OsResult CheckAccess(const std::string& name, OsPermission permission) override {
    return real_.CheckAccess(name, permission);
  }
  OsFileInfo InspectHandle(int) override { return {}; }
  bool IsTerminal(int handle) override { return handle == 0 || handle == 1; }
  void DiscardTypedInput(int) override { ++discards; }
  const char* Environment(const char* name) override;
  const std::vector<std::string>& Arguments() override { return arguments_; }
  OsTerminalSize TerminalSize(int handle) override;
  bool StartKeyInput(int handle, OsKeyCharacters& keys) override;
  void EndKeyInput() override { ++ends; }
  OsKeys ReadKeys(int handle, char* data, std::size_t count, int timeoutMs) override;
  OsTerminalEvents TakeTerminalEvents() override;
  void Suspend() override;
  void RaiseSignal(OsSignal signal) override { signals.push_back(signal); }
  std::uint32_t WindowChanges() override { return 0; }
  void WaitForWindowChange(std::uint32_t) override {}
  std::vector<OsFolderEntry> ListFolder(const std::string& path) override {
    return real_.ListFolder(path);
  }

 private:
  static OsResult Failed() { return {0, OsCause::Other, 5}; }
  void Draw(const std::string& bytes);
  void Put(const std::string& text, int cells);
  void LineFeed();

  Os& real_;
  int columns_;
  int rows_;
  std::vector<std::vector<std::string>> cells_;
  bool pendingWrap_ = false;
  std::string answer_;   // the cursor report owed
  std::string partial_;  // an escape sequence or character written in pieces
  OsTerminalEvents events_;
  std::vector<std::string> arguments_;
};

}  // namespace zelkova
