// The terminal of the operating-system services on POSIX: its size, and key input.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "os/posix-os.h"

namespace zelkova::posix {
namespace {

// The terminal in key input, as the signal handlers need it. A handler reaches nothing but
// static storage, so this is kept outside the objects of a run, with the signals' own state in
// posix-signals.cpp; it belongs to the process's terminal, of which there is one.
struct KeyInputState {
  volatile sig_atomic_t active = 0;
  int fd = -1;
  termios saved{};  // the modes before key input
  termios keys{};   // the modes of key input
};
KeyInputState keyInput;

// A process outside the terminal's foreground group that set modes would be stopped for it.
bool Foreground(int fd) {
  const pid_t group = ::tcgetpgrp(fd);
  return group != -1 && group == ::getpgrp();
}

void SetModes(const termios& modes) {
  if (!Foreground(keyInput.fd)) return;
  while (::tcsetattr(keyInput.fd, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
}

int KeyCharacter(const termios& modes, int index) {
  const cc_t c = modes.c_cc[index];
  return c == _POSIX_VDISABLE ? -1 : static_cast<int>(c);
}

}  // namespace

void GiveModesBack() {
  if (keyInput.active) SetModes(keyInput.saved);
}

void TakeModesAgain() {
  if (keyInput.active) SetModes(keyInput.keys);
}

bool PosixTerminal::IsTerminal(int handle) { return ::isatty(handle) == 1; }

void PosixTerminal::DiscardTypedInput(int handle) {
  if (::isatty(handle) == 1) ::tcflush(handle, TCIFLUSH);
}

OsTerminalSize PosixTerminal::TerminalSize(int handle) {
  winsize size{};
  if (::ioctl(handle, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row};
}

bool PosixTerminal::InForeground(int handle) { return Foreground(handle); }

bool PosixTerminal::StartKeyInput(int handle, OsKeyCharacters& keys) {
  if (keyInput.active) return false;
  termios saved{};
  if (::tcgetattr(handle, &saved) != 0) return false;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  keys.interrupt = KeyCharacter(saved, VINTR);
  keys.quit = KeyCharacter(saved, VQUIT);
  keys.suspend = KeyCharacter(saved, VSUSP);
  keys.endOfInput = KeyCharacter(saved, VEOF);
  keys.erase = KeyCharacter(saved, VERASE);
  keys.literalNext = KeyCharacter(saved, VLNEXT);
  keyInput.fd = handle;
  keyInput.saved = saved;
  keyInput.keys = raw;
  // The handlers come first, so that no signal finds the new modes without them.
  InstallKeyInputHandlers();
  keyInput.active = 1;
  if (Retry([&] { return ::tcsetattr(handle, TCSANOW, &raw); }) != 0) {
    keyInput.active = 0;
    RestoreKeyInputHandlers();
    return false;
  }
  return true;
}

void PosixTerminal::EndKeyInput() {
  if (!keyInput.active) return;
  SetModes(keyInput.saved);
  keyInput.active = 0;
  RestoreKeyInputHandlers();
}

OsKeys PosixTerminal::ReadKeys(int handle, char* data, std::size_t count, int timeoutMs) {
  OsKeys keys;
  pollfd wanted{handle, POLLIN, 0};
  const int ready = ::poll(&wanted, 1, timeoutMs);
  if (ready < 0) {
    keys.wait = errno == EINTR ? OsKeyWait::Interrupted : OsKeyWait::Failed;
    keys.failure = Failure(errno);
    return keys;
  }
  if (ready == 0) {
    keys.wait = OsKeyWait::TimedOut;
    return keys;
  }
  const ssize_t n = ::read(handle, data, count);
  if (n > 0) {
    keys.count = static_cast<std::size_t>(n);
  } else if (n == 0) {
    keys.wait = OsKeyWait::Ended;
  } else if (errno == EINTR || errno == EAGAIN) {
    keys.wait = OsKeyWait::Interrupted;
  } else {
    keys.wait = OsKeyWait::Failed;
    keys.failure = Failure(errno);
  }
  return keys;
}

}  // namespace zelkova::posix
