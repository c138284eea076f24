// The one runner of a child process for the tests, the temporary folder and the file helpers.
#include "os/test-child.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zelkova::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A pipe whose two ends are closed on exec, so that a program started gets only the descriptors
// it is given.
void MakePipe(int (&ends)[2]) {
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
}

void Close(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Reads what is ready on `fd` into `sink`; false at the end of the stream or on an error.
bool Drain(int fd, std::string& sink) {
  char buffer[65536];
  const ssize_t count = ::read(fd, buffer, sizeof buffer);
  if (count > 0) {
    sink.append(buffer, static_cast<std::size_t>(count));
    return true;
  }
  return count < 0 && (errno == EINTR || errno == EAGAIN);
}

// A pseudo-terminal: the master side stays with the test, which also keeps a slave open so that
// the terminal outlives the child and its input queue can be read afterwards.
struct Terminal {
  int master = -1;
  int slave = -1;
  std::string slaveName;
};

Terminal OpenTerminal(Pty kind) {
  Terminal t;
  t.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (t.master < 0 || ::grantpt(t.master) != 0 || ::unlockpt(t.master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  char name[128];
  if (::ptsname_r(t.master, name, sizeof name) != 0) throw std::runtime_error("ptsname failed");
  t.slaveName = name;
  t.slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (t.slave < 0) throw std::runtime_error("cannot open the terminal");
  if (kind == Pty::Session) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ::ioctl(t.master, TIOCSWINSZ, &size);
  } else {
    termios tio{};
    ::tcgetattr(t.slave, &tio);
    tio.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
    tio.c_lflag |= ICANON;
    tio.c_oflag &= static_cast<tcflag_t>(~OPOST);
    ::tcsetattr(t.slave, TCSANOW, &tio);
  }
  return t;
}

// What was typed and never read: the terminal's queue, partial lines included.
std::string UnreadInput(int slave) {
  termios tio{};
  ::tcgetattr(slave, &tio);
  tio.c_lflag &= static_cast<tcflag_t>(~ICANON);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  ::tcsetattr(slave, TCSANOW, &tio);
  ::fcntl(slave, F_SETFL, ::fcntl(slave, F_GETFL) | O_NONBLOCK);
  std::string left;
  while (Drain(slave, left)) {
    int queued = 0;
    if (::ioctl(slave, FIONREAD, &queued) != 0 || queued == 0) break;
  }
  return left;
}

// Becomes the user nobody when running as root; exits with 120 when that fails.
void DropPrivileges() {
  if (::geteuid() != 0) return;
  const struct passwd* nobody = ::getpwnam("nobody");
  const struct group* nogroup = ::getgrnam("nogroup");
  const uid_t uid = nobody ? nobody->pw_uid : 65534;
  const gid_t gid = nogroup ? nogroup->gr_gid : nobody ? nobody->pw_gid : 65534;
  if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
      ::setresuid(uid, uid, uid) != 0) {
    ::_exit(120);
  }
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

bool Exited(pid_t pid, int& waitStatus) {
  for (;;) {
    const pid_t done = ::waitpid(pid, &waitStatus, WNOHANG);
    if (done == pid) return true;
    if (done < 0 && errno == EINTR) continue;
    return false;
  }
}

int Milliseconds(Clock::duration d) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
  return static_cast<int>(std::clamp<long long>(ms, 0, 1 << 30));
}

}  // namespace

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zelkova-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // A child that runs as another user works in it too.
  ::chmod(pattern.c_str(), 0777);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

ChildOutcome RunChild(const ChildSetup& setup, const std::function<int()>& body) {
  // A child that closes its input early must not end the test by SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  const bool onTerminal = setup.in == Stdin::Terminal || setup.out == Stdout::Terminal;
  TempFolder capture;
  const std::string outPath = capture / "out";
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  if (setup.in == Stdin::Pipe) MakePipe(in);
  if (setup.out == Stdout::Pipe || setup.out == Stdout::BrokenPipe) MakePipe(out);
  if (setup.out == Stdout::Pipe && !setup.closeOutputAt.empty()) {
    // A small pipe, so that the child is still writing when the reader goes away.
    ::fcntl(out[0], F_SETPIPE_SZ, 4096);
  }
  if (setup.out == Stdout::BrokenPipe) Close(out[0]);
  if (!setup.closeStderr) MakePipe(err);
  Terminal terminal;
  if (onTerminal) terminal = OpenTerminal(setup.pty);
  std::size_t typed = 0;
  if (onTerminal && setup.in == Stdin::Terminal && setup.pty == Pty::Session) {
    const ssize_t sent = ::write(terminal.master, setup.input.data(), setup.input.size());
    if (sent > 0) typed = static_cast<std::size_t>(sent);
  }

  std::vector<std::string> words = setup.command;
  std::vector<char*> argv = Pointers(words);
  const std::string folder = setup.folder.string();
  const std::string term = setup.term;
  const rlimit size{static_cast<rlim_t>(setup.fileSizeLimit),
                    static_cast<rlim_t>(setup.fileSizeLimit)};
  const rlimit space{static_cast<rlim_t>(setup.addressSpaceLimit),
                     static_cast<rlim_t>(setup.addressSpaceLimit)};
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(121);
    if (setup.fileSizeLimit >= 0 && ::setrlimit(RLIMIT_FSIZE, &size) != 0) ::_exit(125);
    if (setup.addressSpaceLimit >= 0 && ::setrlimit(RLIMIT_AS, &space) != 0) ::_exit(125);
    int tty = terminal.slave;
    if (onTerminal && setup.pty == Pty::Session) {
      ::setsid();
      // The first terminal a session leader opens becomes its controlling terminal.
      tty = ::open(terminal.slaveName.c_str(), O_RDWR);
      if (tty < 0) ::_exit(124);
    }
    switch (setup.in) {
      case Stdin::Pipe:
        ::dup2(in[0], 0);
        break;
      case Stdin::Closed:
        ::close(0);
        break;
      case Stdin::Terminal:
        ::dup2(tty, 0);
        break;
    }
    switch (setup.out) {
      case Stdout::Pipe:
      case Stdout::BrokenPipe:
        ::dup2(out[1], 1);
        break;
      case Stdout::File: {
        const int file = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (file < 0) ::_exit(122);
        ::dup2(file, 1);
        if (file > 2) ::close(file);
        break;
      }
      case Stdout::Closed:
        ::close(1);
        break;
      case Stdout::Terminal:
        ::dup2(tty, 1);
        break;
    }
    if (setup.closeStderr) {
      ::close(2);
    } else {
      ::dup2(err[1], 2);
    }
    for (const int fd : setup.closedDescriptors) ::close(fd);
    if (tty > 2 && tty != terminal.slave) ::close(tty);
    ::setenv("TERM", term.c_str(), 1);
    if (setup.unprivileged) DropPrivileges();
    if (argv.size() > 1) {
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    // Descriptors above the standard three are closed on exec only; a body closes them itself.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1], terminal.master, terminal.slave}) {
      if (fd > 2) ::close(fd);
    }
    ::_exit(body());
  }
  Close(in[0]);
  Close(out[1]);
  Close(err[1]);
  int inFd = in[1];
  if (inFd >= 0) {
    ::fcntl(inFd, F_SETFL, O_NONBLOCK);
    if (setup.input.empty()) Close(inFd);
  }
  if (terminal.master >= 0) ::fcntl(terminal.master, F_SETFL, O_NONBLOCK);

  ChildOutcome outcome;
  std::size_t written = 0;
  bool outRead = true;  // false once the reader has stopped reading, before it closes
  Clock::time_point closeAt{};
  Clock::time_point typeAt = Clock::now();
  bool exited = false;
  int waitStatus = 0;
  const bool typesLines = setup.in == Stdin::Terminal && setup.pty == Pty::Lines;
  const auto deadline = Clock::now() + std::chrono::seconds(setup.timeLimitSeconds);
  while (!exited || out[0] >= 0 || err[0] >= 0) {
    const auto now = Clock::now();
    if (now >= deadline) {
      outcome.timedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    if (out[0] >= 0 && !outRead && now >= closeAt) {
      Close(out[0]);
      outcome.outputClosed = true;
    }
    const bool typesNow = typesLines && typed < setup.input.size() && now >= typeAt;
    const bool typesAhead =
        setup.in == Stdin::Terminal && setup.pty == Pty::Session && typed < setup.input.size();
    pollfd fds[4] = {{outRead ? out[0] : -1, POLLIN, 0},
                     {err[0], POLLIN, 0},
                     {inFd, POLLOUT, 0},
                     {terminal.master, static_cast<short>(POLLIN | (typesAhead ? POLLOUT : 0)), 0}};
    int wait = Milliseconds(deadline - now);
    // A child that has not ended is looked at every 50 ms: its streams may all be closed.
    if (!exited || terminal.master >= 0) wait = std::min(wait, 50);
    if (typesLines && typed < setup.input.size()) wait = std::min(wait, Milliseconds(typeAt - now));
    if (out[0] >= 0 && !outRead) wait = std::min(wait, Milliseconds(closeAt - now) + 1);
    if (::poll(fds, 4, wait) < 0 && errno != EINTR) break;
    if (out[0] >= 0 && outRead && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      if (!Drain(out[0], outcome.out)) {
        Close(out[0]);
      } else if (!setup.closeOutputAt.empty() &&
                 outcome.out.find(setup.closeOutputAt) != std::string::npos) {
        // Reading stops; the child fills the pipe and waits in a write, then the pipe closes
        // under it.
        outRead = false;
        closeAt = Clock::now() + std::chrono::milliseconds(300);
      }
    }
    if (err[0] >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) &&
        !Drain(err[0], outcome.err)) {
      Close(err[0]);
    }
    if (inFd >= 0 && fds[2].revents != 0) {
      const ssize_t sent = (fds[2].revents & POLLOUT) ? ::write(inFd, setup.input.data() + written,
                                                                setup.input.size() - written)
                                                      : -1;
      if (sent > 0) written += static_cast<std::size_t>(sent);
      if (sent < 0 && errno != EAGAIN && errno != EINTR) written = setup.input.size();
      if (written >= setup.input.size()) Close(inFd);
    }
    if (terminal.master >= 0) {
      if (fds[3].revents & POLLIN) Drain(terminal.master, outcome.out);
      std::size_t end = setup.input.size();
      if (typesNow) {
        // The next line, or up to a Ctrl-D.
        const std::size_t stop = setup.input.find_first_of("\n\x04", typed);
        if (stop != std::string::npos) end = stop + 1;
      }
      if (typesNow || (typesAhead && (fds[3].revents & POLLOUT))) {
        const ssize_t sent = ::write(terminal.master, setup.input.data() + typed, end - typed);
        if (sent > 0) typed += static_cast<std::size_t>(sent);
        if (sent < 0 && errno != EAGAIN && errno != EINTR) typed = setup.input.size();
        typeAt = Clock::now() + std::chrono::milliseconds(20);
      }
    }
    if (!exited) exited = Exited(pid, waitStatus);
  }
  Close(inFd);
  if (!exited) {
    while (::waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
    }
  }
  if (terminal.master >= 0) {
    // What the child wrote just before it ended may still be on its way through the terminal.
    for (int quiet = 0; quiet < 4;) {
      pollfd fd{terminal.master, POLLIN, 0};
      if (::poll(&fd, 1, 50) > 0 && Drain(terminal.master, outcome.out)) {
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    outcome.inputLeft = UnreadInput(terminal.slave);
    Close(terminal.master);
    Close(terminal.slave);
  }
  Close(out[0]);
  Close(err[0]);
  if (setup.out == Stdout::File) outcome.out = ReadWholeFile(outPath);
  outcome.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
  outcome.signal = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
  return outcome;
}

}  // namespace zelkova::testing
