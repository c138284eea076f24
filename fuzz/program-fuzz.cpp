// Fuzz target of the whole conversion: one input is a data file and the answers of one run of
// the dialogue, run by the real program against a data file and an output file in a private
// folder, with the console in memory.
//
// Layout of an input:
//
//   ANSWERS LF DATA
//
// ANSWERS is the first line: typed lines separated by '|'. The first is the line typed at the
// banner; the harness then types the data file name and the output file name itself, and the
// other lines follow in order. A leading '!' makes standard input, output and error terminals
// (one typed line per read, TERM=xterm); otherwise they are redirected. DATA, the rest of the
// input (empty when there is no LF), is the data file's bytes.
//
// To keep a run short, the harness types a smaller node count where the accepted one would
// convert more than kCellBudget cells of the rows the data file can hold: it follows the answers
// through the node-count question as the numeric answer reader would, and replaces an accepted
// count N by the largest count from 5 up that fits (lines + 1) * N <= kCellBudget.
//
// Every run must end normally or stop with a report number of the report table (memory
// exhaustion included, as F6700); no other exception may reach the top. The output file, when
// it holds anything, starts with a head line naming the link-line format of the accepted node
// count and weight style, and every link line after it has that format's fixed length and no
// asterisks; only a stopped run may leave its last line without CR LF.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/answer.h"
#include "console/console.h"
#include "os/files-double.h"
#include "os/os.h"
#include "run/program.h"
#include "units/error-stop-internal.h"
#include "units/units.h"

namespace {

using namespace zelkova;

constexpr char kAnswerSeparator = '|';
constexpr char kTerminalMark = '!';
constexpr long kCellBudget = 20000;
constexpr int kLowestNodeCount = 5;
constexpr int kHighestNodeCount = 32767;

[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "program_fuzz: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
  std::abort();
}

// The folder of one fuzzing process, made once and removed at its end. The names fit the
// 16 characters that a typed file name keeps.
class Workspace {
 public:
  Workspace() {
    char folder[] = "/tmp/zfXXXXXX";
    if (::mkdtemp(folder) == nullptr) Fail("cannot make the work folder");
    folder_ = folder;
    dataName_ = folder_ + "/d";
    outputName_ = folder_ + "/o";
    char program[] = "program_fuzz";
    char* argv[] = {program, nullptr};
    os_ = MakePosixOs(1, argv);
  }
  ~Workspace() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  Os& os() { return *os_; }
  const std::string& dataName() const { return dataName_; }
  const std::string& outputName() const { return outputName_; }

 private:
  std::string folder_;
  std::string dataName_;
  std::string outputName_;
  std::unique_ptr<Os> os_;
};

Workspace& TheWorkspace() {
  static Workspace workspace;
  return workspace;
}

struct Input {
  bool terminal = false;
  std::vector<std::string> answers;  // typed lines without their LF
  std::string_view data;
};

Input SplitInput(std::string_view bytes) {
  Input input;
  const std::size_t lineEnd = bytes.find('\n');
  std::string_view answers = bytes.substr(0, lineEnd);
  if (lineEnd != std::string_view::npos) input.data = bytes.substr(lineEnd + 1);
  if (!answers.empty() && answers.front() == kTerminalMark) {
    input.terminal = true;
    answers.remove_prefix(1);
  }
  for (;;) {
    const std::size_t separator = answers.find(kAnswerSeparator);
    input.answers.emplace_back(answers.substr(0, separator));
    if (separator == std::string_view::npos) break;
    answers.remove_prefix(separator + 1);
  }
  return input;
}

// The data of a typed line: the CRs before its LF are part of its line end.
std::string_view LineData(const std::string& typed) {
  return std::string_view(typed).substr(0, typed.find_last_not_of('\r') + 1);
}

// The number that the numeric answer reader takes from a typed line.
int NumberOf(const std::string& typed) {
  const std::string_view line = LineData(typed);
  AnswerLine answerLine;
  answerLine.fill(' ');
  std::copy_n(line.begin(), std::min(line.size(), answerLine.size()), answerLine.begin());
  std::array<char, 80> numberText{};
  // The question judges the number typed, not its 16-bit reading.
  const NumberAnswer answer = ParseNumberAnswer(answerLine, numberText);
  return answer.value > static_cast<float>(kHighestNodeCount) ? -1 : answer.number;
}

// Lowers the node count that the answers after the file names give, so that the rows the data
// file can hold convert at most kCellBudget cells. answers[0] is the banner's line.
void ClampNodeCount(std::vector<std::string>& answers, std::string_view data) {
  const long rows = static_cast<long>(std::count(data.begin(), data.end(), '\n')) + 1;
  const long most = std::max<long>(kLowestNodeCount, kCellBudget / rows);
  for (std::size_t i = 1; i < answers.size(); ++i) {
    // A line whose data ends with Ctrl-Z ends the input.
    if (LineData(answers[i]).ends_with('\x1a')) return;
    const int count = NumberOf(answers[i]);
    if (count < kLowestNodeCount || count > kHighestNodeCount) continue;
    if (count > most) answers[i] = std::to_string(most);
    return;
  }
}

std::vector<std::string> ConsoleReads(const Input& input, const Workspace& workspace) {
  std::vector<std::string> typed;
  typed.push_back(input.answers[0]);
  typed.push_back(workspace.dataName());
  typed.push_back(workspace.outputName());
  typed.insert(typed.end(), input.answers.begin() + 1, input.answers.end());
  std::vector<std::string> reads;
  if (input.terminal) {
    for (const std::string& line : typed) reads.push_back(line + '\n');
  } else {
    std::string all;
    for (const std::string& line : typed) all += line + '\n';
    reads.push_back(std::move(all));
  }
  return reads;
}

void WriteDataFile(const std::string& name, std::string_view data) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file.write(data.data(), static_cast<std::streamsize>(data.size()));
  file.close();
  if (!file) Fail("cannot write the data file");
}

std::string ReadOutputFile(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The head line of fields W and V in the weight style.
std::string HeadText(int nodeWidth, int weightWidth, bool floatWeights) {
  std::string text = "(2i" + std::to_string(nodeWidth) + (floatWeights ? ",f" : ",i") +
                     std::to_string(weightWidth) + (floatWeights ? ".0)" : ")");
  text.resize(10, ' ');
  return text;
}

// The head line that the answers of the run call for when every value fits, and the length
// of its link lines.
struct Head {
  std::string text;
  std::size_t lineLength;
};

Head StandardHead(const Answers& answers) {
  const int width = answers.nodeCount <= 99     ? 3
                    : answers.nodeCount <= 999  ? 4
                    : answers.nodeCount <= 9999 ? 5
                                                : 6;
  return {HeadText(width, 2, answers.floatWeights), static_cast<std::size_t>(2 * width + 2)};
}

// The number at the start of `text`, taken off it; -1 when there is none.
int TakeNumber(std::string_view& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end == text.data()) return -1;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

bool TakeText(std::string_view& text, std::string_view expected) {
  if (!text.starts_with(expected)) return false;
  text.remove_prefix(expected.size());
  return true;
}

// The head line written: the standard one, or one whose fields widened to one column more
// than a value that did not fit takes (a node field of at least two columns more, up to the
// 7 of -32768; an integer weight field of 4 up to the 7 of -32768; a real one of F with up to
// 17 decimals and 32 columns, or of E with 1 to 17 digits and 3 exponent digits). Nothing else.
std::optional<Head> WrittenHead(std::string_view line, const Answers& answers) {
  const Head standard = StandardHead(answers);
  if (line == standard.text) return standard;
  const int standardWidth = static_cast<int>(standard.lineLength - 2) / 2;
  std::string_view text = line;
  if (!TakeText(text, "(2i")) return std::nullopt;
  const int node = TakeNumber(text);
  if (node != standardWidth && (node < standardWidth + 2 || node > 7)) return std::nullopt;
  int weight = -1;
  if (!answers.floatWeights) {
    if (!TakeText(text, ",i")) return std::nullopt;
    weight = TakeNumber(text);
    if (weight != 2 && (weight < 4 || weight > 7)) return std::nullopt;
  } else if (TakeText(text, ",f")) {
    weight = TakeNumber(text);
    if (!TakeText(text, ".")) return std::nullopt;
    const int decimals = TakeNumber(text);
    if (weight < 2 || weight > 32 || decimals < 0 || decimals > 17) return std::nullopt;
  } else if (TakeText(text, ",e")) {
    weight = TakeNumber(text);
    if (!TakeText(text, ".")) return std::nullopt;
    const int digits = TakeNumber(text);
    // "0." and the digits, "E" and four places of the exponent, a blank, and maybe a sign.
    const bool width = weight == digits + 8 || weight == digits + 9;
    if (!TakeText(text, "E3") || digits < 1 || digits > 17 || !width) {
      return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  if (!TakeText(text, ")") || text.find_first_not_of(' ') != std::string_view::npos) {
    return std::nullopt;
  }
  if (line.size() < 10 && line != HeadText(node, weight, answers.floatWeights)) return std::nullopt;
  return Head{std::string(line), static_cast<std::size_t>(2 * node + weight)};
}

bool LinkCharacter(char c) {
  return (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '.' || c == 'E' || c == '+';
}

void CheckOutputFile(const std::string& output, const Answers& answers, bool stopped) {
  if (output.empty()) return;
  Head head = StandardHead(answers);
  std::size_t start = 0;
  bool first = true;
  while (start < output.size()) {
    const std::size_t end = output.find("\r\n", start);
    const bool complete = end != std::string::npos;
    const std::string_view line =
        std::string_view(output).substr(start, complete ? end - start : std::string::npos);
    const std::size_t length = first ? head.text.size() : head.lineLength;
    if (!complete) {
      // Only a stop may cut the last record short.
      if (!stopped) Fail("a normal end left a line without CR LF", std::string(line));
      std::string_view kept = line;
      if (!kept.empty() && kept.back() == '\r') kept.remove_suffix(1);
      if (kept.size() > length) Fail("the unfinished last line is too long", std::string(line));
      if (first && std::string_view("(2i").substr(0, kept.size()) != kept.substr(0, 3)) {
        Fail("the head line is wrong", std::string(line));
      }
      return;
    }
    if (first) {
      const std::optional<Head> written = WrittenHead(line, answers);
      if (!written) Fail("the head line is wrong", std::string(line));
      head = *written;
    } else {
      if (line.size() != length) Fail("a link line has the wrong length", std::string(line));
      if (!std::all_of(line.begin(), line.end(), LinkCharacter)) {
        Fail("a link line holds a foreign character", std::string(line));
      }
      // The fields widen until every value fits: no line holds asterisks, even before a stop.
      if (line.find('*') != std::string_view::npos) {
        Fail("a value was written as asterisks", std::string(line));
      }
    }
    first = false;
    start = end + 2;
  }
}

// Every report on standard error names a number of the report table.
void CheckReports(const std::string& errors) {
  static constexpr std::string_view kLead = "run-time error F";
  std::size_t at = 0;
  while ((at = errors.find(kLead, at)) != std::string::npos) {
    at += kLead.size();
    const std::string digits = errors.substr(at, 4);
    if (digits.size() != 4 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      Fail("a report without a number", errors);
    }
    if (!IsReportNumber(std::stoi(digits))) Fail("a report with an unknown number", errors);
  }
}

// The notes of refused answers on standard error, each one line of printable characters that
// quotes the answer and the question, taken out of `errors`; none at a terminal.
std::string WithoutRefusalNotes(const std::string& errors, bool terminal) {
  static constexpr std::string_view kLead = "zelkova: \"";
  static constexpr std::string_view kMiddle = "\" refused at \"";
  std::string rest;
  std::size_t at = 0;
  while (at < errors.size()) {
    if (errors.compare(at, kLead.size(), kLead) != 0) {
      rest += errors.substr(at);
      break;
    }
    if (terminal) Fail("a refused answer was noted at a terminal", errors);
    const std::size_t end = errors.find('\n', at);
    if (end == std::string::npos) Fail("a note without its line end", errors);
    const std::string_view note(errors.data() + at, end - at);
    if (note.find(kMiddle) == std::string_view::npos || note.back() != '"' ||
        !std::all_of(note.begin(), note.end(), [](char c) { return c >= 0x20 && c <= 0x7E; })) {
      Fail("a malformed note of a refused answer", std::string(note));
    }
    at = end + 1;
  }
  return rest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Workspace& workspace = TheWorkspace();
  Input input = SplitInput(std::string_view(reinterpret_cast<const char*>(data), size));
  ClampNodeCount(input.answers, input.data);
  WriteDataFile(workspace.dataName(), input.data);
  std::error_code ignored;
  std::filesystem::remove(workspace.outputName(), ignored);

  FilesDouble os(workspace.os());
  // A fixed terminal type, so that a run does not depend on the environment the fuzzer was
  // started in.
  os.environment["TERM"] = "xterm";
  os.AllowOnly({workspace.dataName(), workspace.outputName()});
  os.UseMemoryConsole(ConsoleReads(input, workspace), input.terminal, input.terminal,
                      input.terminal);
  Units units(os);
  Console console(units);
  Program program(console);

  ReportNumber stopNumber = ReportNumber::None;
  const int status = units.Run([&] {
    try {
      program.RunProgram();
    } catch (const ErrorStop& stop) {
      stopNumber = stop.number();
      throw;
    } catch (const std::bad_alloc&) {
      stopNumber = ReportNumber::NoMemory;
      throw;
    } catch (const std::exception& e) {
      Fail("an exception other than an error stop", e.what());
    } catch (...) {
      Fail("an unknown exception");
    }
  });

  if (status != 0 && status != 1) Fail("an exit status other than 0 or 1");
  const int stopDigits = static_cast<int>(stopNumber);
  if (stopNumber != ReportNumber::None && !IsReportNumber(stopDigits)) {
    Fail("an error stop with an unknown number", std::to_string(stopDigits));
  }
  if (stopNumber != ReportNumber::None && status != 1) Fail("a stopped run ended with status 0");
  const std::string errors = WithoutRefusalNotes(os.errors(), input.terminal);
  if (status == 0 && !errors.empty()) Fail("a normal end wrote to standard error", errors);
  if (status == 1 && errors.find("run-time error F") == std::string::npos) {
    Fail("a stopped run wrote no report", errors);
  }
  CheckReports(errors);
  CheckOutputFile(ReadOutputFile(workspace.outputName()), program.answers(), status == 1);
  return 0;
}
