// The signals of the operating-system services on POSIX: the handlers of key input, terminal
// events, stopping and signalling the process, and changes of the window.
#include <signal.h>

#include <cerrno>
#include <iterator>

#include "os/posix-os.h"

namespace zelkova::posix {
namespace {

// What the handlers have seen. A handler reaches nothing but static storage, so this is kept
// outside the objects of a run, as the modes of key input are in posix-terminal.cpp.
volatile sig_atomic_t resumedSeen = 0;
volatile sig_atomic_t resizedSeen = 0;
volatile sig_atomic_t windowChanges = 0;
bool watchingWindow = false;

// Signals that end the process: the modes go back first.
constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
// Signals that stop it: the modes go back for the while.
constexpr int kStoppingSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// The dispositions that the handlers of key input replaced. There is one key input at a time
// in the process (StartKeyInput refuses a second), so there is one set of them.
struct Previous {
  int signal = 0;
  bool installed = false;
  struct sigaction action {};
};
Previous previous[std::size(kEndingSignals) + std::size(kStoppingSignals) + 2];

// The signals that the handlers take: every handler runs with all of them blocked.
sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kEndingSignals) sigaddset(&set, signal);
  for (const int signal : kStoppingSignals) sigaddset(&set, signal);
  sigaddset(&set, SIGCONT);
  sigaddset(&set, SIGWINCH);
  return set;
}

void SetHandler(int signal, void (*handler)(int), struct sigaction* before = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = HandledSignals();
  ::sigaction(signal, &action, before);
}

extern "C" void OnEndingSignal(int signal) {
  GiveModesBack();
  // The signal is blocked while its handler runs: raised again with its default action, it
  // ends the process as soon as the handler returns.
  SetHandler(signal, SIG_DFL);
  ::raise(signal);
}

extern "C" void OnStoppingSignal(int signal) {
  const int savedErrno = errno;
  GiveModesBack();
  SetHandler(signal, SIG_DFL);
  ::raise(signal);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  // The process stops here, and goes on here when it is continued.
  ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  SetHandler(signal, OnStoppingSignal);
  TakeModesAgain();
  resumedSeen = 1;
  errno = savedErrno;
}

extern "C" void OnContinue(int) {
  const int savedErrno = errno;
  TakeModesAgain();
  resumedSeen = 1;
  errno = savedErrno;
}

extern "C" void OnWindowChange(int) {
  windowChanges = windowChanges + 1;
  resizedSeen = 1;
}

bool Ignored(const struct sigaction& action) { return action.sa_handler == SIG_IGN; }

// Installs `handler` for `signal` unless the signal is ignored, which it then stays; keeps
// the disposition it had in slot `k`.
void InstallUnlessIgnored(int signal, void (*handler)(int), std::size_t k) {
  Previous& p = previous[k];
  p.signal = signal;
  ::sigaction(signal, nullptr, &p.action);
  p.installed = !Ignored(p.action);
  if (p.installed) SetHandler(signal, handler);
}

}  // namespace

HandledSignalsBlocked::HandledSignalsBlocked() {
  const sigset_t handled = HandledSignals();
  ::sigprocmask(SIG_BLOCK, &handled, &before_);
}

HandledSignalsBlocked::~HandledSignalsBlocked() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }

void InstallKeyInputHandlers() {
  std::size_t k = 0;
  for (const int signal : kEndingSignals) InstallUnlessIgnored(signal, OnEndingSignal, k++);
  for (const int signal : kStoppingSignals) InstallUnlessIgnored(signal, OnStoppingSignal, k++);
  InstallUnlessIgnored(SIGCONT, OnContinue, k++);
  InstallUnlessIgnored(SIGWINCH, OnWindowChange, k++);
}

void RestoreKeyInputHandlers() {
  for (Previous& p : previous) {
    if (p.installed) ::sigaction(p.signal, &p.action, nullptr);
    p.installed = false;
  }
}

void IgnoreWriteSignals() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

void PosixSignals::WatchTerminalEvents() {
  for (const int signal : {SIGCONT, SIGWINCH}) {
    struct sigaction before {};
    ::sigaction(signal, nullptr, &before);
    if (!Ignored(before)) SetHandler(signal, signal == SIGCONT ? OnContinue : OnWindowChange);
  }
  watchingWindow = true;
}

OsTerminalEvents PosixSignals::TakeTerminalEvents() {
  OsTerminalEvents events;
  events.resumed = resumedSeen != 0;
  events.resized = resizedSeen != 0;
  resumedSeen = 0;
  resizedSeen = 0;
  return events;
}

void PosixSignals::Suspend() {
  struct sigaction before {};
  ::sigaction(SIGTSTP, nullptr, &before);
  if (Ignored(before)) return;
  {
    const HandledSignalsBlocked blocked;
    GiveModesBack();
    SetHandler(SIGTSTP, SIG_DFL);
  }
  // A signal that a process sends to itself is taken before kill returns: the process stops
  // here, or, in an orphaned process group, the signal is dropped.
  ::kill(0, SIGTSTP);
  const HandledSignalsBlocked blocked;
  ::sigaction(SIGTSTP, &before, nullptr);
  TakeModesAgain();
}

void PosixSignals::RaiseSignal(OsSignal signal) {
  // The handler of key input gives the modes back before the signal takes effect.
  ::kill(0, signal == OsSignal::Interrupt ? SIGINT : SIGQUIT);
}

std::uint32_t PosixSignals::WindowChanges() {
  if (!watchingWindow) {
    watchingWindow = true;
    SetHandler(SIGWINCH, OnWindowChange);
  }
  return static_cast<std::uint32_t>(windowChanges);
}

void PosixSignals::WaitForWindowChange(std::uint32_t seen) {
  WindowChanges();
  sigset_t block;
  sigset_t old;
  sigemptyset(&block);
  sigaddset(&block, SIGWINCH);
  ::sigprocmask(SIG_BLOCK, &block, &old);
  sigset_t waiting = old;
  sigdelset(&waiting, SIGWINCH);
  while (static_cast<std::uint32_t>(windowChanges) == seen) ::sigsuspend(&waiting);
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace zelkova::posix
