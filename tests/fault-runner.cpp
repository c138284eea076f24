// Runs the zelkova binary under a fault: another user, a file-size limit, a pseudo-terminal, or a
// standard output that the reader closes part way.
#include "tests/fault-runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "tests/program-runner.h"

extern char** environ;

namespace zelkova::runs {
namespace {

constexpr const char* kSetpriv = "/usr/bin/setpriv";

// The environment of the child: the test's own, with TERM replaced when `term` is given.
std::vector<std::string> ChildEnvironment(const std::string* term) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (term != nullptr && std::strncmp(*entry, "TERM=", 5) == 0) continue;
    entries.emplace_back(*entry);
  }
  if (term != nullptr) entries.push_back("TERM=" + *term);
  return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A pseudo-terminal: the master side stays with the test, the slave is opened by name.
struct Pty {
  int master = -1;
  std::string slaveName;
};

Pty OpenPty() {
  Pty pty;
  pty.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty.master < 0 || grantpt(pty.master) != 0 || unlockpt(pty.master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  char name[128];
  if (ptsname_r(pty.master, name, sizeof name) != 0) throw std::runtime_error("ptsname failed");
  pty.slaveName = name;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ioctl(pty.master, TIOCSWINSZ, &size);
  return pty;
}

bool Exited(pid_t pid, int& waitStatus) {
  for (;;) {
    const pid_t done = waitpid(pid, &waitStatus, WNOHANG);
    if (done == pid) return true;
    if (done < 0 && errno == EINTR) continue;
    return false;
  }
}

}  // namespace

std::vector<std::string> AsNobodyPrefix() {
  if (geteuid() != 0) return {};
  return {kSetpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
}

void GiveToNobody(const std::filesystem::path& path) {
  if (geteuid() != 0) return;
  // nobody:nogroup on Debian.
  if (lchown(path.c_str(), 65534, 65534) != 0) throw std::runtime_error("chown failed");
}

int RunAsNobody(const std::filesystem::path& folder, const std::vector<std::string>& command) {
  std::vector<std::string> argv = AsNobodyPrefix();
  argv.insert(argv.end(), command.begin(), command.end());
  std::vector<char*> pointers = Pointers(argv);
  const std::string directory = folder.string();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (chdir(directory.c_str()) != 0) _exit(126);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  int waitStatus = 0;
  while (waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

FaultResult RunFault(const FaultRun& run) {
  signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> argv = run.asNobody ? AsNobodyPrefix() : std::vector<std::string>{};
  argv.push_back(run.binary);
  argv.insert(argv.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argPointers = Pointers(argv);
  std::vector<std::string> env = ChildEnvironment(run.terminal ? &run.term : nullptr);
  std::vector<char*> envPointers = Pointers(env);
  const std::string directory = run.folder.string();

  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2];
  MakePipe(err);
  Pty pty;
  int slave = -1;
  if (run.terminal) {
    pty = OpenPty();
    // The test keeps a slave open too, so that the terminal outlives the child and its input
    // queue can be inspected afterwards.
    slave = open(pty.slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) throw std::runtime_error("cannot open the terminal");
  } else {
    MakePipe(in);
    MakePipe(out);
    // A small pipe, so that the program is still writing when the reader goes away.
    if (!run.closeOutputAt.empty()) fcntl(out[0], F_SETPIPE_SZ, 4096);
  }
  std::size_t written = 0;
  if (run.terminal) {
    // Everything is typed ahead, before the program starts, as a quick typist would.
    const ssize_t sent = write(pty.master, run.input.data(), run.input.size());
    if (sent > 0) written = static_cast<std::size_t>(sent);
  }
  const rlimit limit{static_cast<rlim_t>(run.fileSizeLimit),
                     static_cast<rlim_t>(run.fileSizeLimit)};
  const rlimit space{static_cast<rlim_t>(run.addressSpaceLimit),
                     static_cast<rlim_t>(run.addressSpaceLimit)};

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Only calls that are safe after fork from here on.
    if (chdir(directory.c_str()) != 0) _exit(126);
    if (run.fileSizeLimit >= 0 && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    if (run.addressSpaceLimit >= 0 && setrlimit(RLIMIT_AS, &space) != 0) _exit(125);
    if (run.terminal) {
      setsid();
      // The first terminal a session leader opens becomes its controlling terminal.
      const int tty = open(pty.slaveName.c_str(), O_RDWR);
      if (tty < 0) _exit(124);
      dup2(tty, 0);
      dup2(tty, 1);
      if (tty > 2) close(tty);
    } else {
      dup2(in[0], 0);
      dup2(out[1], 1);
    }
    dup2(err[1], 2);
    for (const int fd : run.closedDescriptors) close(fd);
    execve(argPointers[0], argPointers.data(), envPointers.data());
    _exit(127);
  }
  close(err[1]);
  int outFd = pty.master;
  int inFd = pty.master;
  if (!run.terminal) {
    close(in[0]);
    close(out[1]);
    outFd = out[0];
    inFd = in[1];
  }
  fcntl(outFd, F_SETFL, O_NONBLOCK);
  fcntl(inFd, F_SETFL, O_NONBLOCK);

  FaultResult result;
  bool inOpen = true;
  if (run.input.empty() && !run.terminal) {
    close(inFd);
    inOpen = false;
  }
  bool outOpen = true;
  bool outRead = true;  // false once the reader has stopped reading, before it closes
  std::chrono::steady_clock::time_point closeAt{};
  bool errOpen = true;
  bool exited = false;
  int waitStatus = 0;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(run.timeLimitSeconds);
  // A pipe ends when the child has gone; a terminal stays open (the test holds a slave), so
  // there the loop ends with the child and standard error.
  while (run.terminal ? (errOpen || !exited) : (outOpen || errOpen)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    const bool wantIn = inOpen && written < run.input.size();
    const auto now = std::chrono::steady_clock::now();
    if (outOpen && !outRead && now >= closeAt) {
      close(outFd);
      outOpen = false;
      result.outputClosed = true;
    }
    pollfd fds[3] = {{outOpen && outRead ? outFd : -1, POLLIN, 0},
                     {errOpen ? err[0] : -1, POLLIN, 0},
                     {wantIn && !run.terminal ? inFd : -1, POLLOUT, 0}};
    if (run.terminal && wantIn) fds[0].events |= POLLOUT;
    int wait = static_cast<int>(left.count());
    if (run.terminal) wait = std::min(wait, 50);
    if (outOpen && !outRead) {
      wait = std::min(
          wait, static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(closeAt - now).count()) +
                    1);
    }
    if (poll(fds, 3, wait) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (outOpen && outRead && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      outOpen = Drain(outFd, result.out);
      if (!run.closeOutputAt.empty() && outOpen &&
          result.out.find(run.closeOutputAt) != std::string::npos) {
        // Reading stops; the program fills the pipe and waits in a write, then the pipe closes
        // under it.
        outRead = false;
        closeAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
      }
    }
    if (errOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      errOpen = Drain(err[0], result.err);
    }
    const short inEvents = run.terminal ? fds[0].revents : fds[2].revents;
    if (wantIn && (inEvents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t sent = (inEvents & POLLOUT)
                               ? write(inFd, run.input.data() + written, run.input.size() - written)
                               : -1;
      if (sent > 0) written += static_cast<std::size_t>(sent);
      if (sent < 0 && errno != EAGAIN && errno != EINTR) written = run.input.size();
      if (written >= run.input.size() && !run.terminal) {
        close(inFd);
        inOpen = false;
      }
    }
    if (!exited) exited = Exited(pid, waitStatus);
  }
  if (!run.terminal && inOpen) close(inFd);
  if (!exited) {
    while (waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
    }
  }
  if (run.terminal) {
    // What the child wrote just before it ended may still be on its way through the terminal.
    for (int quiet = 0; quiet < 4;) {
      pollfd fd{pty.master, POLLIN, 0};
      if (poll(&fd, 1, 50) > 0 && Drain(pty.master, result.out)) {
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    int queued = 0;
    if (ioctl(slave, FIONREAD, &queued) == 0 && queued > 0) {
      result.inputLeft = static_cast<std::size_t>(queued);
    }
    close(slave);
  }
  if (outOpen) close(outFd);
  if (errOpen) close(err[0]);
  result.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
  result.signal = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
  return result;
}

}  // namespace zelkova::runs
