// OsTerminal: the terminal of the operating-system services: what is one, its size, and its
// keys as they are typed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "os/os-result.h"

namespace zelkova {

// The size of a terminal in character cells; 0 where it is not known.
struct OsTerminalSize {
  int columns = 0;
  int rows = 0;
};

// The characters that the terminal's settings give to the signals and to the end of input, as
// they stood when key input started; -1 for a setting that is switched off.
struct OsKeyCharacters {
  int interrupt = -1;    // VINTR, usually Ctrl-C
  int quit = -1;         // VQUIT, usually Ctrl-backslash
  int suspend = -1;      // VSUSP, usually Ctrl-Z
  int endOfInput = -1;   // VEOF, usually Ctrl-D
  int erase = -1;        // VERASE, usually Backspace
  int literalNext = -1;  // VLNEXT, usually Ctrl-V
};

// What key input sends to the terminal's output as it starts and as it ends, so that the modes
// a terminal takes as bytes (bracketed paste, set by escape sequences that the caller makes)
// come and go with the modes of key input: `start` once they are set, and again when the process
// is continued after a stop; `end` before they are given back, at the signals too. At most
// kMostBytes bytes each; -1 as the handle sends nothing.
struct OsKeyInputBytes {
  static constexpr std::size_t kMostBytes = 32;
  int handle = -1;
  std::string_view start;
  std::string_view end;
};

// How a wait for keys ended.
enum class OsKeyWait : std::uint8_t {
  Keys,         // `count` bytes arrived
  TimedOut,     // nothing arrived in the time given
  Interrupted,  // a signal came first: see OsSignals::TakeTerminalEvents
  Ended,        // the terminal has hung up
  Failed,       // the read failed: `failure`
};

struct OsKeys {
  OsKeyWait wait = OsKeyWait::Keys;
  std::size_t count = 0;
  OsResult failure;
};

class OsTerminal {
 public:
  virtual ~OsTerminal() = default;

  virtual bool IsTerminal(int handle) = 0;
  // Drops typed input that was not read yet (a terminal only).
  virtual void DiscardTypedInput(int handle) = 0;
  // The size of the terminal `handle`; zeros when it is no terminal or its size is not known.
  virtual OsTerminalSize TerminalSize(int handle) = 0;
  // True when the process belongs to the foreground group of the terminal `handle`: false
  // after the shell's `bg`, when what it writes would land among the shell's own text.
  virtual bool InForeground(int handle) = 0;
  // Puts the terminal `handle` into key input: each key arrives as it is typed, unechoed and
  // untranslated (Enter as CR), and the interrupt, quit and suspend characters arrive as keys
  // instead of raising their signals; output is processed as before; then sends `bytes.start`.
  // `keys` receives the terminal's special characters. The modes it had come back with
  // EndKeyInput, and also at every signal that ends or stops the process meanwhile, after
  // `bytes.end`; a process continued after a stop is put into key input again. Neither changes
  // a mode while the process is not InForeground. The modes change with the signals that key
  // input handles blocked, so that none finds them half changed. False, changing nothing, when
  // the modes cannot be set.
  virtual bool StartKeyInput(int handle, OsKeyCharacters& keys, const OsKeyInputBytes& bytes) = 0;
  // Gives the terminal back the modes it had before StartKeyInput; nothing without key input.
  virtual void EndKeyInput() = 0;
  // Reads the keys typed on `handle` in key input, at most `count` bytes, waiting at most
  // `timeoutMs` milliseconds for the first (-1: as long as it takes).
  virtual OsKeys ReadKeys(int handle, char* data, std::size_t count, int timeoutMs) = 0;
};

}  // namespace zelkova
