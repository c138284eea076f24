// A child process of the dialogue on a pseudo-terminal, watched through a terminal emulator.
#include "console/screen-session-double.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "os/os.h"
#include "terminal/utf8-sequence.h"
#include "units/units.h"

namespace zelkova {
namespace {

// A deadlock guard for a child that never shows what is waited for; never a speed limit.
constexpr auto kPatience = std::chrono::seconds(30);

// `user` is the session's own `events_`, handed over in the constructor. The lost line is not
// kept, so a test learns only how many lines went off the top.
int OnPushLine(int, const VTermScreenCell*, void* user) {
  ++static_cast<TerminalEvents*>(user)->scrolledLines;
  return 1;
}

int OnTermProp(VTermProp, VTermValue*, void* user) {
  ++static_cast<TerminalEvents*>(user)->propertyChanges;
  return 1;
}

// Runs while vterm_input_write is still working through the child's output, so it only gathers the
// bytes; Answer sends them once that call has returned.
void OnOutput(const char* data, std::size_t length, void* user) {
  static_cast<TerminalEvents*>(user)->unsent.append(data, length);
}

// Sends the emulator's answers back to the child, as a terminal does, and keeps them.
void Answer(int master, TerminalEvents& events) {
  std::string& unsent = events.unsent;
  if (unsent.empty()) return;
  // Kept before the sending, so a test can read an answer even when the child is no longer there
  // to receive it.
  events.responses += unsent;
  for (std::size_t sent = 0; sent < unsent.size();) {
    const ssize_t n = write(master, unsent.data() + sent, unsent.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    // After any failure but an interruption the rest is given up, and the clear below still
    // empties the buffer, so old bytes are not sent with the next answer.
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  unsent.clear();
}

// Gives up root for nobody:nogroup, as setpriv --reuid=nobody --regid=nogroup --clear-groups.
void BecomeNobody() {
  // Without root there is nothing to give up, and the child goes on under the user it has.
  if (geteuid() != 0) return;
  const passwd* user = getpwnam("nobody");
  const group* nogroup = getgrnam("nogroup");
  const uid_t uid = user != nullptr ? user->pw_uid : 65534;
  const gid_t gid = nogroup != nullptr ? nogroup->gr_gid : 65534;
  // The order matters: once the user id has changed, the process may no longer change its groups.
  // Setting the real, effective and saved ids together leaves no way back to root.
  if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 ||
      setresuid(uid, uid, uid) != 0) {
    _exit(97);
  }
}

// The child's side of the fork. Its exit status tells which step failed: 95 the working directory,
// 96 the error pipe, 97 the change of user, 99 an exception; otherwise it is the result of
// Units::Run.
[[noreturn]] void RunChild(const ScreenSession::Body& body, const SessionOptions& options,
                           int errorPipe) {
  // The child starts with descriptors 0, 1 and 2 all on the pseudo-terminal. Only 2 is moved to
  // the pipe, so error text does not mix with the screen's cells.
  if (dup2(errorPipe, 2) < 0) _exit(96);
  close(errorPipe);
  if (options.term.empty()) {
    unsetenv("TERM");
  } else {
    setenv("TERM", options.term.c_str(), 1);
  }
  // Done before the change of user, so a directory that only root may enter still works.
  if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(95);
  if (options.asNobody) BecomeNobody();
  std::vector<std::string> words{"zelkova"};
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  // `argv` points into the strings of `words`, so `words` must be complete before the first
  // pointer is taken and must outlive the run. The closing null is not part of the count passed
  // on.
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int status = 98;
  try {
    std::unique_ptr<Os> os = MakePosixOs(static_cast<int>(words.size()), argv.data());
    Units units(*os);
    Console console(units);
    status = units.Run([&] { body(console); });
  } catch (...) {
    status = 99;
  }
  // Leaves without exit handlers or the flushing of stdio buffers, both of which the child
  // inherited from the test process. The console, units and Os were already destroyed at the end
  // of the try block.
  _exit(status);
}

}  // namespace

ScreenSession::ScreenSession(const Body& body, const SessionOptions& options) {
  vterm_ = vterm_new(kRows, kColumns);
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_reset(screen_, 1);
  // Static because the emulator keeps the pointer to this table, as it keeps the one to `events_`,
  // for as long as it lives.
  static const VTermScreenCallbacks kCallbacks = {nullptr, nullptr, nullptr,    OnTermProp,
                                                  nullptr, nullptr, OnPushLine, nullptr};
  vterm_screen_set_callbacks(screen_, &kCallbacks, &events_);
  vterm_output_set_callback(vterm_, OnOutput, &events_);

  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) std::abort();
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;
  // The size is set as the terminal is made, so the child finds 80 by 25 at its very first query.
  child_ = forkpty(&master_, nullptr, nullptr, &size);
  if (child_ < 0) std::abort();
  if (child_ == 0) {
    close(pipeEnds[0]);
    RunChild(body, options, pipeEnds[1]);
  }
  // While the parent held this end open, the pipe would never report its end and Pump would go on
  // returning true after the child had gone.
  close(pipeEnds[1]);
  errorPipe_ = pipeEnds[0];
  edits_ = !options.term.empty() && options.term != "dumb";
}

ScreenSession::~ScreenSession() {
  // A status of -1 means that Finish has not yet collected the child. Once it has been collected
  // its process id may belong to another process, so it must not be killed again.
  if (child_ > 0 && exitStatus_ == -1) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (errorPipe_ >= 0) close(errorPipe_);
  vterm_free(vterm_);
}

// One round: waits once, then reads at most 4096 bytes from each source that has something. The
// result stays true while either the terminal or the error pipe is open.
bool ScreenSession::Pump(int timeoutMs) {
  pollfd fds[2] = {{master_, POLLIN, 0}, {errorPipe_, POLLIN, 0}};
  const nfds_t count = errorPipe_ >= 0 ? 2 : 1;
  if (closed_ && errorPipe_ < 0) return false;
  // poll skips a negative descriptor. A closed terminal left in the set would report its hang-up
  // at once every time and turn the wait for the error pipe into a busy loop.
  if (closed_) fds[0].fd = -1;
  const int ready = poll(fds, count, timeoutMs);
  // An interrupted poll leaves `revents` at zero, so both reads below are skipped and the caller
  // simply pumps again.
  if (ready < 0 && errno != EINTR) return false;
  char buffer[4096];
  // A hang-up also leads to a read, since output may still be waiting; only the read's own result
  // marks the terminal as closed.
  if (!closed_ && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      vterm_input_write(vterm_, buffer, static_cast<std::size_t>(n));
      // Sent at once, because the child may be waiting for the answer before it writes anything
      // more.
      Answer(master_, events_);
    } else if (n == 0 || errno != EINTR) {
      closed_ = true;  // EIO: every descriptor of the terminal's child side is closed
    }
  }
  if (errorPipe_ >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    const ssize_t n = read(errorPipe_, buffer, sizeof buffer);
    if (n > 0) {
      errorOutput_.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      close(errorPipe_);
      errorPipe_ = -1;
    }
  }
  return !closed_ || errorPipe_ >= 0;
}

bool ScreenSession::WaitUntil(const std::function<bool()>& ready) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // The cells cannot change after the terminal has closed, so the answer is given now instead of
    // after the full patience.
    if (closed_) return ready();
    // Short slices, because a condition such as InKeyInput can become true without any output to
    // wake the poll.
    Pump(100);
  }
  return true;
}

bool ScreenSession::WaitForText(int column, int row, std::string_view text) {
  return WaitUntil([&] { return Text(column, row, static_cast<int>(text.size())) == text; });
}

bool ScreenSession::InKeyInput() const {
  termios modes{};
  if (tcgetattr(master_, &modes) != 0) return false;
  // Both flags must be off: a terminal that has only stopped echoing still collects whole lines
  // and does not count.
  return (modes.c_lflag & (ICANON | ECHO)) == 0;
}

void ScreenSession::Type(std::string_view keys) {
  // Sessions without line editing skip this wait, as they have no key input modes to wait for.
  if (edits_) WaitUntil([&] { return InKeyInput(); });
  TypeAhead(keys);
}

void ScreenSession::TypeAhead(std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t n = write(master_, keys.data(), keys.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The terminal may take only part of the keys, so the loop goes on with what is left.
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

int ScreenSession::Finish() {
  if (exitStatus_ != -1) return exitStatus_;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // All output is drained before waitpid: a child blocked on a full terminal or pipe would never
  // reach its end.
  while (Pump(100)) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child_, SIGKILL);
      break;
    }
  }
  int status = 0;
  waitpid(child_, &status, 0);
  // An end by a signal is stored as -2, because -1 would tell the destructor that the child still
  // has to be killed and collected.
  exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
  return exitStatus_ >= 0 ? exitStatus_ : -1;
}

std::string ScreenSession::Text(int column, int row, int count) const {
  std::string text;
  // Stops at the right edge: Text(78, 0, 5) gives the two cells 78 and 79.
  for (int c = column; c < column + count && c < kColumns; ++c) AppendUtf8(text, Cell(c, row));
  return text;
}

char32_t ScreenSession::Cell(int column, int row) const {
  VTermScreenCell cell{};
  // A position outside the screen reads as a blank here, whereas PlainCell answers false for it.
  if (vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell) == 0) return U' ';
  return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

bool ScreenSession::PlainCell(int column, int row) const {
  VTermScreenCell cell{};
  if (vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell) == 0) return false;
  const VTermScreenCellAttrs& a = cell.attrs;
  return VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) &&
         a.bold == 0 && a.underline == 0 && a.italic == 0 && a.blink == 0 && a.reverse == 0 &&
         a.strike == 0 && a.font == 0 && a.dwl == 0 && a.dhl == 0;
}

int ScreenSession::CursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.col;
}

int ScreenSession::CursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.row;
}

}  // namespace zelkova
