// Test support: runs a piece of a run in a child process with its own standard streams (a pipe,
// files or a pseudo-terminal), so that tests can watch real descriptors and exit statuses.
#pragma once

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

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace zelkova::testing {

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder that is removed again at the end of the test.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zelkova-units-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string{};
    ::chmod(path_.c_str(), 0777);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct ChildOutcome {
  int status = -1;     // the exit status, or 128 + the signal that ended it
  std::string output;  // what went to descriptor 1
  std::string errors;  // what went to descriptor 2
};

enum class Stdin { Pipe, Closed, Terminal };
enum class Stdout { File, Closed, BrokenPipe, Terminal };

struct ChildSetup {
  Stdin in = Stdin::Pipe;
  Stdout out = Stdout::File;
  std::string input;  // fed to the pipe or typed at the terminal
  bool closeStderr = false;
  bool unprivileged = false;  // drop to the user nobody before the body runs
  std::string folder;         // the working folder of the child
  // Terminal input: called with the terminal's slave side after the child has ended, to look
  // at what was left unread.
  std::function<void(int slave)> afterEnd;
  // TERM in the child. "dumb" by default: the terminal's own line discipline then gives the
  // typed lines, whatever the environment the tests run in.
  std::string term = "dumb";
};

inline int StatusOf(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

inline void DropPrivileges() {
  if (::geteuid() != 0) return;  // an ordinary user already is unprivileged
  struct passwd* nobody = ::getpwnam("nobody");
  uid_t uid = nobody ? nobody->pw_uid : 65534;
  gid_t gid = nobody ? nobody->pw_gid : 65534;
  if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
      ::setresuid(uid, uid, uid) != 0) {
    ::_exit(120);
  }
}

// Runs `body` in a child; its result is the child's exit status.
inline ChildOutcome RunChild(const ChildSetup& setup, const std::function<int()>& body) {
  ChildOutcome outcome;
  TempFolder capture;
  std::string outPath = capture / "out";
  std::string errPath = capture / "err";
  int inPipe[2] = {-1, -1};
  int outPipe[2] = {-1, -1};
  int master = -1;
  int slave = -1;
  if (setup.in == Stdin::Pipe) {
    if (::pipe(inPipe) != 0) return outcome;
    // Small inputs fit the pipe; larger ones are fed by the parent below.
  }
  if (setup.out == Stdout::BrokenPipe) {
    if (::pipe(outPipe) != 0) return outcome;
    ::close(outPipe[0]);
  }
  if (setup.in == Stdin::Terminal || setup.out == Stdout::Terminal) {
    struct termios tio;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return outcome;
    ::tcgetattr(slave, &tio);
    tio.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
    tio.c_lflag |= ICANON;
    tio.c_oflag &= static_cast<tcflag_t>(~OPOST);
    ::tcsetattr(slave, TCSANOW, &tio);
  }
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (!setup.folder.empty() && ::chdir(setup.folder.c_str()) != 0) ::_exit(121);
    int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int outFd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    switch (setup.in) {
      case Stdin::Pipe:
        ::dup2(inPipe[0], 0);
        ::close(inPipe[0]);
        ::close(inPipe[1]);
        break;
      case Stdin::Closed:
        ::close(0);
        break;
      case Stdin::Terminal:
        ::dup2(slave, 0);
        break;
    }
    switch (setup.out) {
      case Stdout::File:
        ::dup2(outFd, 1);
        break;
      case Stdout::Closed:
        ::close(1);
        break;
      case Stdout::BrokenPipe:
        ::dup2(outPipe[1], 1);
        ::close(outPipe[1]);
        break;
      case Stdout::Terminal:
        ::dup2(slave, 1);
        break;
    }
    if (setup.closeStderr) {
      ::close(2);
    } else {
      ::dup2(errFd, 2);
    }
    for (int fd : {errFd, outFd, master, slave}) {
      if (fd > 2) ::close(fd);
    }
    ::setenv("TERM", setup.term.c_str(), 1);
    if (setup.unprivileged) DropPrivileges();
    ::_exit(body());
  }
  if (setup.in == Stdin::Pipe) {
    ::close(inPipe[0]);
    std::size_t done = 0;
    while (done < setup.input.size()) {
      ssize_t n = ::write(inPipe[1], setup.input.data() + done, setup.input.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(inPipe[1]);
  }
  if (master >= 0 && setup.in == Stdin::Terminal) {
    // Typed a line at a time, as a person would.
    std::size_t start = 0;
    while (start < setup.input.size()) {
      std::size_t end = setup.input.find_first_of("\n\x04", start);
      end = end == std::string::npos ? setup.input.size() : end + 1;
      if (::write(master, setup.input.data() + start, end - start) < 0) break;
      start = end;
      ::usleep(20000);
    }
  }
  std::string fromTerminal;
  int raw = 0;
  for (;;) {
    if (master >= 0) {
      struct pollfd p {
        master, POLLIN, 0
      };
      while (::poll(&p, 1, 10) > 0 && (p.revents & POLLIN)) {
        char chunk[4096];
        ssize_t n = ::read(master, chunk, sizeof chunk);
        if (n <= 0) break;
        fromTerminal.append(chunk, static_cast<std::size_t>(n));
      }
    }
    pid_t done = ::waitpid(pid, &raw, master >= 0 ? WNOHANG : 0);
    if (done == pid) break;
  }
  if (master >= 0) {
    struct pollfd p {
      master, POLLIN, 0
    };
    while (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
      char chunk[4096];
      ssize_t n = ::read(master, chunk, sizeof chunk);
      if (n <= 0) break;
      fromTerminal.append(chunk, static_cast<std::size_t>(n));
    }
    if (setup.afterEnd) setup.afterEnd(slave);
    ::close(master);
    ::close(slave);
  }
  if (outPipe[1] >= 0) ::close(outPipe[1]);
  outcome.status = StatusOf(raw);
  outcome.output = setup.out == Stdout::Terminal ? fromTerminal : ReadWholeFile(outPath);
  outcome.errors = ReadWholeFile(errPath);
  return outcome;
}

}  // namespace zelkova::testing
