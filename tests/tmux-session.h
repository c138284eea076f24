// A tmux server of a test's own, one session in a temporary folder: keys typed with send-keys,
// the screen read with capture-pane, the output's bytes kept with pipe-pane.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/program-runner.h"

namespace zelkova::runs {

inline std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Runs a shell command and returns its standard output.
inline std::string Capture(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t count = 0;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  pclose(pipe);
  return output;
}

inline bool TmuxPresent() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

using Screen = std::vector<std::string>;

// Looks at `ready` every 50 ms until it holds, at most 20 seconds: a guard against a program
// that never gets there, never a limit on its speed. True when it held.
inline bool Eventually(const std::function<bool()>& ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// One tmux server with one session of `columns` by `rows` running `command` (by default
// zelkova, then its exit status written to the file "status") in `folder`; killed at the end.
class TmuxSession {
 public:
  explicit TmuxSession(const TempFolder& folder, std::string command = {}, int columns = 80,
                       int rows = 25)
      : folder_(folder), rows_(rows) {
    // The folder is the test's own: its name keeps servers of tests run at once apart. A count
    // keeps apart the sessions of one test: a server killed at the end of the last may still be
    // going away, and a new session on its socket would go with it.
    static int sessions = 0;
    socket_ = "zelkova-" + folder_.path().filename().string() + "-" + std::to_string(++sessions);
    WriteWholeFile(folder_ / "tmux.conf", "set -g status off\n");
    if (command.empty()) {
      command = Quote(ZELKOVA_BINARY) + "; echo $? > " + Quote((folder_ / "status").string()) +
                "; sleep 600";
    }
    Tmux("-f " + Quote((folder_ / "tmux.conf").string()) + " new-session -d -x " +
         std::to_string(columns) + " -y " + std::to_string(rows) + " -c " +
         Quote(folder_.path().string()) + " " + Quote(command));
  }
  ~TmuxSession() { Tmux("kill-server"); }

  std::string Tmux(const std::string& arguments) {
    return Capture("tmux -u -L " + Quote(socket_) + " " + arguments + " 2>/dev/null");
  }

  // Types `text` as it stands, then Enter.
  void Type(const std::string& text) {
    if (!text.empty()) Tmux("send-keys -l " + Quote(text));
    Tmux("send-keys Enter");
  }
  // Types `text` as it stands.
  void TypeText(const std::string& text) { Tmux("send-keys -l " + Quote(text)); }
  // Presses keys by their tmux names: "Left", "BSpace", "End", "Tab", "C-d".
  void Press(const std::string& keys) { Tmux("send-keys " + keys); }
  // Sends `bytes` as they are, in one piece, as a terminal sends the bytes of one key.
  void SendBytes(const std::string& bytes) {
    std::string hex;
    for (const char c : bytes) {
      char code[4];
      std::snprintf(code, sizeof code, " %02x", static_cast<unsigned char>(c));
      hex += code;
    }
    Tmux("send-keys -H" + hex);
  }
  // Pastes `text` as the terminal pastes it: between the marks of bracketed paste when the
  // program has asked for them; its LFs stay LFs.
  void Paste(const std::string& text) {
    Tmux("set-buffer -b zelkova -- " + Quote(text));
    Tmux("paste-buffer -p -r -b zelkova");
  }

  // Keeps every byte the session's program writes to the terminal from now on in `file`.
  void KeepOutput(const std::filesystem::path& file) {
    Tmux("pipe-pane -o " + Quote("cat >> " + Quote(file.string())));
  }

  void Resize(int columns, int rows) {
    rows_ = rows;
    Tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  }

  // The pane's terminal device and the process it runs.
  std::string PaneTty() { return Trimmed(Tmux("display -p '#{pane_tty}'")); }
  std::string PanePid() { return Trimmed(Tmux("display -p '#{pane_pid}'")); }

  Screen Rows() {
    Screen rows;
    const std::string text = Tmux("capture-pane -p");
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      rows.push_back(text.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    rows.resize(static_cast<std::size_t>(rows_));
    return rows;
  }

  // The cursor's column and row.
  std::pair<int, int> Cursor() {
    const std::string text = Tmux("display -p '#{cursor_x} #{cursor_y}'");
    int column = -1;
    int row = -1;
    std::sscanf(text.c_str(), "%d %d", &column, &row);
    return {column, row};
  }

  // Waits until `ready` holds for the screen, at most 20 seconds; returns the last screen.
  Screen WaitFor(const std::function<bool(const Screen&)>& ready) {
    Screen screen;
    Eventually([&] {
      screen = Rows();
      return ready(screen);
    });
    return screen;
  }

  // Waits until the cursor stands at (`column`, `row`), at most 20 seconds.
  void WaitForCursor(int column, int row) {
    Eventually([&] { return Cursor() == std::make_pair(column, row); });
  }

 private:
  static std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
  }

  const TempFolder& folder_;
  std::string socket_;
  int rows_;
};

// The `length` characters of a screen row from `column` (blanks beyond the captured text).
inline std::string At(const Screen& screen, int row, int column, std::size_t length) {
  std::string line = screen[static_cast<std::size_t>(row)];
  line.resize(std::max(line.size(), static_cast<std::size_t>(column) + length), ' ');
  return line.substr(static_cast<std::size_t>(column), length);
}

// True when `row` asks `question` with nothing typed after it yet: the row holds the question
// and ends in its ')' or '?'.
inline bool Asks(const Screen& screen, int row, const std::string& question) {
  const std::string& text = screen[static_cast<std::size_t>(row)];
  const std::size_t last = text.find_last_not_of(' ');
  return text.find(question) != std::string::npos && last != std::string::npos &&
         (text[last] == ')' || text[last] == '?');
}

inline bool Shows(const Screen& screen, int row, int column, const std::string& text) {
  return At(screen, row, column, text.size()) == text;
}

inline std::string Dump(const Screen& screen) {
  std::string text;
  for (std::size_t row = 0; row < screen.size(); ++row) {
    text += std::to_string(row) + "|" + screen[row] + "\n";
  }
  return text;
}

// Waits until `file` exists, at most 20 seconds.
inline bool WaitForFile(const std::filesystem::path& file) {
  Eventually([&] { return std::filesystem::exists(file); });
  // A file just made may not hold its line yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return std::filesystem::exists(file);
}

}  // namespace zelkova::runs
