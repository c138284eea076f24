// Runs the built zelkova binary as a child process with piped standard streams.
#include "tests/program-runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zelkova::runs {

void MakePipe(int (&ends)[2]) {
  // The flag is set as the pipe is made, so the child needs no closing calls of its own before
  // exec.
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
}

bool Drain(int fd, std::string& sink) {
  char buffer[65536];
  const ssize_t count = read(fd, buffer, sizeof buffer);
  if (count > 0) {
    sink.append(buffer, static_cast<std::size_t>(count));
    return true;
  }
  // A count of 0 is the end of the stream and gives false; an interrupted or not yet ready read
  // gives true, so the caller polls again.
  return count < 0 && (errno == EINTR || errno == EAGAIN);
}

RunResult RunZelkova(const std::filesystem::path& folder, std::string_view input,
                     const std::vector<std::string>& arguments, int timeLimitSeconds) {
  int in[2];
  int out[2];
  int err[2];
  MakePipe(in);
  MakePipe(out);
  MakePipe(err);

  // Built before fork, because allocating memory in the child is not safe there.
  const std::string directory = folder.string();
  // The argument vector's own copies, which exec may take as writable.
  std::vector<std::string> words{ZELKOVA_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `words`, which must not grow or change from here on.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Only calls that are safe after fork from here on.
    if (chdir(directory.c_str()) != 0) _exit(126);
    // The duplicates at 0, 1 and 2 do not inherit close-on-exec, so they alone outlive execv.
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // While the parent held the write ends open, its reads would never see the end of the output,
  // and each run would last until the deadline.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // A blocking write of a long input could hang against a child that is itself blocked on a full
  // output pipe.
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  // A child that exits before reading all its input then makes write fail with EPIPE instead of
  // killing the test process. The setting holds for the whole process.
  signal(SIGPIPE, SIG_IGN);

  RunResult result;
  std::size_t written = 0;
  int inFd = in[1];
  if (input.empty()) {
    close(inFd);
    inFd = -1;
  }
  bool outOpen = true;
  bool errOpen = true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimitSeconds);
  while (outOpen || errOpen) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    // A stream that has ended is left out of the poll (a negative descriptor is ignored).
    pollfd fds[3] = {
        {outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}, {inFd, POLLOUT, 0}};
    const nfds_t count = inFd >= 0 ? 3 : 2;
    // When poll runs out of time no revents are set, and the next turn finds the deadline passed.
    if (poll(fds, count, static_cast<int>(left.count())) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (outOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      outOpen = Drain(out[0], result.out);
    }
    if (errOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      errOpen = Drain(err[0], result.err);
    }
    if (inFd >= 0 && fds[2].revents != 0) {
      // A pipe may take only part: if 65536 of 100000 bytes go in, the next write starts at offset
      // 65536.
      const ssize_t sent = (fds[2].revents & POLLOUT)
                               ? write(inFd, input.data() + written, input.size() - written)
                               : -1;
      if (sent > 0) written += static_cast<std::size_t>(sent);
      // A lasting write error counts as everything sent, so the pipe is closed while output is
      // still collected.
      if (sent < 0 && errno != EAGAIN && errno != EINTR) written = input.size();
      if (written >= input.size()) {
        close(inFd);
        inFd = -1;
      }
    }
  }
  if (inFd >= 0) close(inFd);
  close(out[0]);
  close(err[0]);

  int waitStatus = 0;
  // Also reaps a child killed at the deadline.
  while (waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  // Status 126 can mean that chdir failed, 127 that exec did.
  result.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
  return result;
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zelkova-run-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so `pattern` then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload reports failure without throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!stream) throw std::runtime_error("cannot write " + file.string());
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

std::string AnswerLines(const std::vector<std::string>& answers) {
  std::string text;
  for (const std::string& answer : answers) {
    text += answer;
    text += '\n';
  }
  return text;
}

}  // namespace zelkova::runs
