// Test support for every test folder: a temporary folder, whole-file helpers, and the one runner
// of a child process, which runs a program or a piece of the test itself with its own standard
// streams (pipes, files, closed descriptors or a pseudo-terminal), under limits and a time limit,
// so that tests can watch real descriptors and exit statuses.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelkova::testing {

// A fresh folder under the system's temporary folder that any user may enter and write, removed
// with everything in it at the end of the test.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Whole-file helpers: bytes pass unchanged. A file that cannot be read reads as empty.
std::string ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

enum class Stdin { Pipe, Closed, Terminal };
// Pipe: read as it comes; File: a regular file, read at the end; BrokenPipe: a pipe whose reader
// has gone before the child starts.
enum class Stdout { Pipe, File, Closed, BrokenPipe, Terminal };

// The pseudo-terminal of Stdin::Terminal and Stdout::Terminal.
enum class Pty {
  // The line discipline alone, whatever the environment: no echo, no output processing, not the
  // child's controlling terminal; the input is typed a line at a time, as a person would.
  Lines,
  // A login's terminal of 80 by 25: echo and output processing as the system sets them, the
  // controlling terminal of a session of the child's own; the input is typed ahead, before the
  // child starts, as a quick typist would.
  Session,
};

struct ChildSetup {
  // The program and its arguments, started by its path; when empty, the body given to RunChild
  // runs in the forked child and its result is the exit status.
  std::vector<std::string> command;
  std::filesystem::path folder;  // the working folder of the child; empty: the test's own
  Stdin in = Stdin::Pipe;
  Stdout out = Stdout::Pipe;
  Pty pty = Pty::Lines;
  std::string input;  // written to the pipe, or typed at the terminal
  bool closeStderr = false;
  // Standard descriptors (0, 1, 2) closed in the child after the streams are set up.
  std::vector<int> closedDescriptors;
  // TERM in the child. "dumb" by default: the terminal's own line discipline then gives the
  // typed lines, whatever the environment the tests run in.
  std::string term = "dumb";
  // The child becomes the user nobody (group nogroup, no supplementary groups) when the test runs
  // as root; an ordinary user stays itself, for whom permissions count all the same.
  bool unprivileged = false;
  long long fileSizeLimit = -1;      // RLIMIT_FSIZE in bytes; -1 leaves it alone
  long long addressSpaceLimit = -1;  // RLIMIT_AS in bytes; -1 leaves it alone
  // Stdout::Pipe only: the reader stops reading once this text has come out, and closes the pipe
  // 300 ms later, while the child waits to write into it.
  std::string closeOutputAt;
  int timeLimitSeconds = 120;  // the child is killed when it has not ended by then
};

struct ChildOutcome {
  int status = -1;            // the exit status; -1 when a signal ended the child
  int signal = 0;             // the signal that ended the child, or 0
  bool timedOut = false;      // killed at the time limit
  bool outputClosed = false;  // the reader closed standard output before the end
  std::string out;            // standard output (the terminal's bytes with Stdout::Terminal)
  std::string err;            // standard error
  // Terminal input only: what was typed and never read when the child had ended.
  std::string inputLeft;
};

// Runs the child that `setup` describes to its end.
ChildOutcome RunChild(const ChildSetup& setup, const std::function<int()>& body = {});

}  // namespace zelkova::testing
