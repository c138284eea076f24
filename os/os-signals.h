// OsSignals: the signals of the operating-system services: what happened to the process and
// its terminal, stopping and signalling the process, and changes of the window.
#pragma once

#include <cstdint>

namespace zelkova {

// What happened to the process and its terminal since TakeTerminalEvents was last called.
struct OsTerminalEvents {
  bool resumed = false;  // the process was stopped and has been continued
  bool resized = false;  // the terminal's size changed
};

// The signals that the terminal's keys stand for.
enum class OsSignal : std::uint8_t { Interrupt, Quit };

class OsSignals {
 public:
  virtual ~OsSignals() = default;

  // What happened since the last call: during key input, and for the whole run once
  // WatchTerminalEvents was called. The signals interrupt OsTerminal::ReadKeys.
  virtual OsTerminalEvents TakeTerminalEvents() = 0;
  // From now on to the end of the run, a continue and a change of the window's size are seen
  // by TakeTerminalEvents whether keys are being read or not.
  virtual void WatchTerminalEvents() = 0;
  // Stops the process group as the terminal's suspend character does, the terminal's modes
  // given back for the while; returns once the process is continued, in key input again if it
  // was. Returns at once where stopping is not allowed (an orphaned process group).
  virtual void Suspend() = 0;
  // Sends `signal` to the process group, as the terminal's key would, the terminal's modes
  // given back first; returns only where the signal is ignored, in key input again.
  virtual void RaiseSignal(OsSignal signal) = 0;
  // The count of the changes of the window size seen since the first call.
  virtual std::uint32_t WindowChanges() = 0;
  // Waits until WindowChanges differs from `seen`.
  virtual void WaitForWindowChange(std::uint32_t seen) = 0;
};

}  // namespace zelkova
