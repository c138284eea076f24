// Runs the built zelkova binary as a child process with piped standard streams.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zelkova::runs {

struct RunResult {
  int status = -1;        // the exit status; -1 when the process ended by a signal
  bool timedOut = false;  // the time limit was reached and the process was killed
  std::string out;        // everything written to standard output
  std::string err;        // everything written to standard error
};

// A pipe whose two ends are closed on exec, so that only the descriptors a child is given stay.
void MakePipe(int (&ends)[2]);
// Reads what is ready on `fd` into `sink`; false at the end of the stream or on an error.
bool Drain(int fd, std::string& sink);

// Starts zelkova in `folder` with `arguments`, writes `input` to its standard input and closes
// it, and collects both output streams until the process ends or `timeLimitSeconds` pass.
RunResult RunZelkova(const std::filesystem::path& folder, std::string_view input,
                     const std::vector<std::string>& arguments = {}, int timeLimitSeconds = 120);

// A fresh folder under the system's temporary folder, removed with everything in it.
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

// Whole-file helpers: bytes pass unchanged.
void WriteFile(const std::filesystem::path& file, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& file);

// The answers of a piped run: one line each, every one ended by LF.
std::string AnswerLines(const std::vector<std::string>& answers);

}  // namespace zelkova::runs
