// The terminal of the operating-system services on POSIX: its size, and key input.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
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
  // The bytes sent as the modes of key input are set and given back.
  int out = -1;
  char start[OsKeyInputBytes::kMostBytes]{};
  std::size_t startLength = 0;
  char end[OsKeyInputBytes::kMostBytes]{};
  std::size_t endLength = 0;
};
KeyInputState keyInput;

// A process outside the terminal's foreground group that set modes would be stopped for it.
bool Foreground(int fd) {
  const pid_t group = ::tcgetpgrp(fd);
  return group != -1 && group == ::getpgrp();
}

// Sets the modes; the caller has found the process in the foreground.
void SetModes(const termios& modes) {
  while (::tcsetattr(keyInput.fd, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
}

// Sends bytes of key input to the terminal; callable from a signal handler. A failed write
// leaves the terminal's modes as they are: nothing else could be done about it there.
void Send(const char* data, std::size_t count) {
  if (keyInput.out < 0) return;
  const int savedErrno = errno;
  for (std::size_t sent = 0; sent < count;) {
    const ssize_t n = ::write(keyInput.out, data + sent, count - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  errno = savedErrno;
}

// Keeps `bytes` in `room`, at most its size.
std::size_t Keep(std::string_view bytes, char (&room)[OsKeyInputBytes::kMostBytes]) {
  const std::size_t n = std::min(bytes.size(), sizeof room);
  std::copy_n(bytes.data(), n, room);
  return n;
}

int KeyCharacter(const termios& modes, int index) {
  const cc_t c = modes.c_cc[index];
  return c == _POSIX_VDISABLE ? -1 : static_cast<int>(c);
}

}  // namespace

void GiveModesBack() {
  if (!keyInput.active || !Foreground(keyInput.fd)) return;
  Send(keyInput.end, keyInput.endLength);
  SetModes(keyInput.saved);
}

void TakeModesAgain() {
  if (!keyInput.active || !Foreground(keyInput.fd)) return;
  SetModes(keyInput.keys);
  Send(keyInput.start, keyInput.startLength);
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

bool PosixTerminal::StartKeyInput(int handle, OsKeyCharacters& keys, const OsKeyInputBytes& bytes) {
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
  // No signal comes between the handlers and the modes: it waits until both are in place.
  const HandledSignalsBlocked blocked;
  keyInput.fd = handle;
  keyInput.saved = saved;
  keyInput.keys = raw;
  keyInput.out = bytes.handle;
  keyInput.startLength = Keep(bytes.start, keyInput.start);
  keyInput.endLength = Keep(bytes.end, keyInput.end);
  InstallKeyInputHandlers();
  keyInput.active = 1;
  if (Retry([&] { return ::tcsetattr(handle, TCSANOW, &raw); }) != 0) {
    keyInput.active = 0;
    RestoreKeyInputHandlers();
    return false;
  }
  Send(keyInput.start, keyInput.startLength);
  return true;
}

void PosixTerminal::EndKeyInput() {
  if (!keyInput.active) return;
  // A signal that comes meanwhile is taken once the modes are back and the handlers gone, as
  // it would be outside key input: it never finds the modes given back and taken again.
  const HandledSignalsBlocked blocked;
  if (Foreground(keyInput.fd)) {
    Send(keyInput.end, keyInput.endLength);
    SetModes(keyInput.saved);
  }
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
