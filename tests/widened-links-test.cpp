// Whole runs whose senders or weights do not fit the standard link fields: the link list is
// written with fields that hold every value, and read back under its own head line by the
// project's formatted READ.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "format/compiled-format.h"
#include "format/items.h"
#include "format/statements.h"
#include "os/os.h"
#include "tests/link-file.h"
#include "tests/program-runner.h"
#include "units/units.h"

namespace zelkova::runs {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kNote[] = " Link fields widened so that every value fits: ";

// One cell set to a value of its own.
struct Cell {
  std::size_t row;
  std::size_t column;
  int value;
};

// A matrix of digits 0 to 9, about one cell in three not 0, with `cells` set.
Matrix DigitsWith(std::size_t n, const std::vector<Cell>& cells) {
  Matrix matrix(n, std::vector<int>(n, 0));
  unsigned seed = 2024;
  for (auto& row : matrix) {
    for (int& cell : row) {
      seed = seed * 1103515245u + 12345u;
      if ((seed >> 16) % 3 == 0) cell = static_cast<int>((seed >> 8) % 10);
    }
  }
  for (const Cell& c : cells) matrix[c.row][c.column] = c.value;
  return matrix;
}

// The answers of a run without format line, nothing to skip, zeros dropped.
std::string Answers(std::size_t nodes, bool floatWeights, int idWidth, int width) {
  std::vector<std::string> lines{
      "", "data.txt", "links.txt", std::to_string(nodes), "n", "n", floatWeights ? "f" : "i", "n"};
  if (idWidth > 0) {
    lines.insert(lines.end(), {"y", std::to_string(idWidth), "n"});
  } else {
    lines.emplace_back("n");
  }
  lines.insert(lines.end(), {std::to_string(width), "0"});
  return AnswerLines(lines);
}

// The link lines of `file` read back under its own head line by the formatted READ: each as
// sender, receiver and the weight's text (an F field is read as text of its width).
struct ReadLink {
  int sender;
  int receiver;
  std::string weight;
};

std::vector<ReadLink> ReadBack(const std::string& file) {
  const std::size_t headEnd = file.find("\r\n");
  std::string head = file.substr(0, headEnd);
  const bool floatWeights = head.find('f') != std::string::npos;
  int weightWidth = 0;
  if (floatWeights) {
    // "(2iW,fV.0)": the weight's columns as text, "(2iW,aV)".
    const std::size_t f = head.find('f');
    weightWidth = std::stoi(head.substr(f + 1));
    head = head.substr(0, f) + "a" + std::to_string(weightWidth) + ")";
  }
  const CompiledFormat format = CompileFormat(head);
  std::unique_ptr<Os> os = MakePosixOs(0, nullptr);
  Units units(*os);
  std::vector<ReadLink> links;
  for (std::size_t at = headEnd + 2; at < file.size();) {
    const std::size_t end = file.find("\r\n", at);
    const std::string line = file.substr(at, end - at);
    std::int16_t nodes[2] = {0, 0};
    std::int16_t weight = 0;
    std::string weightText(static_cast<std::size_t>(weightWidth), ' ');
    const ReadItem items[] = {
        IntegerArray(nodes, 2),
        floatWeights ? TextItem(weightText.data(), weightText.size()) : IntegerItem(weight)};
    ReadInternal(units, line.data(), line.size(), format, items);
    if (floatWeights) {
      weightText.erase(0, weightText.find_first_not_of(' '));
    } else {
      weightText = std::to_string(weight);
    }
    links.push_back({nodes[0], nodes[1], weightText});
    at = end + 2;
  }
  return links;
}

// The links of `matrix` with zeros dropped, as sender, receiver and the weight's text.
std::vector<ReadLink> LinksOf(const Matrix& matrix, const std::vector<int>& senders,
                              bool floatWeights) {
  std::vector<ReadLink> links;
  for (std::size_t r = 0; r < matrix.size(); ++r) {
    for (std::size_t c = 0; c < matrix.size(); ++c) {
      if (matrix[r][c] == 0) continue;
      links.push_back({senders[r], static_cast<int>(c + 1),
                       std::to_string(matrix[r][c]) + (floatWeights ? "." : "")});
    }
  }
  return links;
}

bool operator==(const ReadLink& a, const ReadLink& b) {
  return a.sender == b.sender && a.receiver == b.receiver && a.weight == b.weight;
}

void PrintTo(const ReadLink& link, std::ostream* os) {
  *os << link.sender << ' ' << link.receiver << ' ' << link.weight;
}

class WidenedLinksTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

TEST_F(WidenedLinksTest, FieldsWidenToHoldEveryValue) {
  struct Case {
    int line;
    std::size_t nodes;
    bool floatWeights;
    std::vector<Cell> cells;
    std::vector<int> ids;  // kept as senders; none: the row numbers
    std::string head;      // the head line written
  };
  std::vector<int> wideIds;
  for (int id = 1001; id <= 1034; ++id) wideIds.push_back(id);
  // IDs from 1 up, with `id` in the third row.
  auto idsWith = [](std::size_t n, int id) {
    std::vector<int> ids = RowNumbers(n);
    ids[2] = id;
    return ids;
  };
  const Case cases[] = {
      // Floating-point weights: 0 to 9 fit; 10, 31 and -1 take three columns with the point.
      {__LINE__, 20, true, {{3, 4, 10}}, {}, "(2i3,f4.0)"},
      {__LINE__, 20, true, {{0, 0, 31}, {5, 7, 12}}, {}, "(2i3,f4.0)"},
      {__LINE__, 20, true, {{19, 19, -1}}, {}, "(2i3,f4.0)"},
      {__LINE__, 150, true, {{7, 100, 300}, {8, 9, -32768}}, {}, "(2i4,f8.0)"},
      // Integer weights: -9 to 99 fit.
      {__LINE__, 20, false, {{3, 4, 100}}, {}, "(2i3,i4)  "},
      {__LINE__, 20, false, {{3, 4, 300}, {4, 4, 299}}, {}, "(2i3,i4)  "},
      {__LINE__, 20, false, {{0, 1, -10}}, {}, "(2i3,i4)  "},
      {__LINE__, 150, false, {{149, 149, 32767}}, {}, "(2i4,i6)  "},
      {__LINE__, 1500, false, {{0, 1499, -32768}}, {}, "(2i5,i7)  "},
      // Senders: the node fields widen to one column more than the widest ID.
      {__LINE__, 34, false, {}, wideIds, "(2i5,i2)  "},
      {__LINE__, 34, false, {}, idsWith(34, -100), "(2i5,i2)  "},
      {__LINE__, 34, false, {}, idsWith(34, 32767), "(2i6,i2)  "},
      {__LINE__, 150, false, {}, idsWith(150, 32767), "(2i6,i2)  "},
      {__LINE__, 1500, false, {}, idsWith(1500, 32767), "(2i5,i2)  "},  // fits
      {__LINE__, 34, false, {}, idsWith(34, -32768), "(2i7,i2)  "},
      {__LINE__, 150, false, {}, idsWith(150, -32768), "(2i7,i2)  "},
      {__LINE__, 1500, true, {{1, 1, 10}}, idsWith(1500, -32768), "(2i7,f4.0)"},
      // Both at once.
      {__LINE__, 34, false, {{0, 0, -300}}, wideIds, "(2i5,i5)  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove(folder_ / "links.txt");
    const Matrix matrix = DigitsWith(c.nodes, c.cells);
    const std::vector<int> senders = c.ids.empty() ? RowNumbers(c.nodes) : c.ids;
    const int width = 7;
    WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, width, c.ids, c.ids.empty() ? 0 : 7));
    const RunResult result =
        RunZelkova(folder_.path(), Answers(c.nodes, c.floatWeights, c.ids.empty() ? 0 : 7, width));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    const std::string file = ReadWholeFile(folder_ / "links.txt");
    EXPECT_EQ(file.substr(0, 12), c.head + "\r\n");
    EXPECT_EQ(file, ExpectedLinks(matrix, senders, c.floatWeights, false));
    EXPECT_EQ(ReadBack(file), LinksOf(matrix, senders, c.floatWeights));
    if (c.head + "\r\n" == HeadLine(c.nodes, c.floatWeights)) {
      EXPECT_THAT(result.out, Not(HasSubstr(kNote)));
    } else {
      EXPECT_THAT(result.out, HasSubstr(kNote + c.head));
    }
  }
}

TEST_F(WidenedLinksTest, ValuesThatFitKeepTheStandardFields) {
  // At each node-count boundary, the widest values that fit: the bytes of the standard fields,
  // and no note.
  struct Case {
    int line;
    std::size_t nodes;
    bool floatWeights;
    std::vector<Cell> cells;
    int id;  // the third row's ID
  };
  const Case cases[] = {
      {__LINE__, 5, false, {{0, 0, -9}, {1, 1, 99}}, 999},
      {__LINE__, 99, false, {{0, 0, -9}, {1, 1, 99}}, -99},
      {__LINE__, 100, false, {{0, 0, -9}, {1, 1, 99}}, 9999},
      {__LINE__, 999, true, {{0, 0, 9}, {1, 1, 1}}, -999},
      {__LINE__, 1000, false, {{0, 0, -9}, {1, 1, 99}}, -9999},
      {__LINE__, 2000, true, {{0, 0, 9}}, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove(folder_ / "links.txt");
    const Matrix matrix = DigitsWith(c.nodes, c.cells);
    std::vector<int> ids = RowNumbers(c.nodes);
    ids[2] = c.id;
    WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 2, ids, 6));
    const RunResult result = RunZelkova(folder_.path(), Answers(c.nodes, c.floatWeights, 6, 2));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    const std::string file = ReadWholeFile(folder_ / "links.txt");
    EXPECT_EQ(file.substr(0, 12), HeadLine(c.nodes, c.floatWeights));
    EXPECT_EQ(file, ExpectedLinks(matrix, ids, c.floatWeights, false));
    EXPECT_THAT(result.out, Not(HasSubstr(kNote)));
  }
}

TEST_F(WidenedLinksTest, AnIdOfARowWithoutLinksDoesNotCount) {
  Matrix matrix = DigitsWith(10, {});
  matrix[4].assign(10, 0);
  std::vector<int> ids = RowNumbers(10);
  ids[4] = 32767;  // never written: the row has no link
  WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 2, ids, 6));
  const RunResult result = RunZelkova(folder_.path(), Answers(10, false, 6, 2));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"), ExpectedLinks(matrix, ids, false, false));
  EXPECT_EQ(ReadWholeFile(folder_ / "links.txt").substr(0, 12), HeadLine(10, false));
}

TEST_F(WidenedLinksTest, AStopInTheFirstPassLeavesNoAsterisks) {
  // A value that does not fit, then a bad value: the run stops before the fields could widen.
  // The output file holds the head line and the lines of the rows before the row of the value
  // that does not fit, never that value as asterisks.
  Matrix matrix = DigitsWith(6, {{1, 2, 500}});
  std::string lines = MatrixLines(matrix, 4);
  const std::size_t fourthRow = std::size_t{3} * (6 * 4 + 2);
  lines[fourthRow + 5] = 'x';
  WriteWholeFile(folder_ / "data.txt", lines);
  const RunResult result = RunZelkova(folder_.path(), Answers(6, false, 0, 4));
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, HasSubstr("F6101: READ(internal)"));
  EXPECT_THAT(result.err, HasSubstr("row 4, column 6"));
  EXPECT_THAT(result.out, Not(HasSubstr(kNote)));
  const Matrix firstRow(matrix.begin(), matrix.begin() + 1);
  EXPECT_EQ(ReadWholeFile(folder_ / "links.txt"),
            ExpectedLinks(firstRow, RowNumbers(6), false, false));
  EXPECT_THAT(ReadWholeFile(folder_ / "links.txt"), Not(HasSubstr("*")));
}

// A FIFO in the folder, read whole by a thread of its own from before the run starts.
class FifoReader {
 public:
  explicit FifoReader(const std::filesystem::path& path) {
    if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("open of the FIFO failed");
    thread_ = std::thread([this] {
      // Wait until the writer has come and gone: reads of no bytes before it opens are not
      // its end.
      bool opened = false;
      for (int waited = 0; waited < 20000; ++waited) {
        char buffer[4096];
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n > 0) {
          bytes_.append(buffer, static_cast<std::size_t>(n));
          opened = true;
          continue;
        }
        if (n == 0 && opened) break;
        usleep(1000);
      }
    });
  }
  ~FifoReader() {
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  std::string Take() {
    thread_.join();
    return bytes_;
  }

 private:
  int fd_ = -1;
  std::thread thread_;
  std::string bytes_;
};

TEST_F(WidenedLinksTest, AnOutputThatCannotSeekGetsOneLinkList) {
  for (const bool widens : {false, true}) {
    SCOPED_TRACE(widens);
    std::filesystem::remove(folder_ / "links.txt");
    const Matrix matrix =
        DigitsWith(12, widens ? std::vector<Cell>{{11, 0, 250}} : std::vector<Cell>{});
    WriteWholeFile(folder_ / "data.txt", MatrixLines(matrix, 4));
    FifoReader reader(folder_ / "links.txt");
    // The FIFO exists: the overwrite question comes first.
    std::string answers = Answers(12, false, 0, 4);
    answers.insert(answers.find("links.txt\n") + 10, "Y\n");
    const RunResult result = RunZelkova(folder_.path(), answers);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    const std::string file = reader.Take();
    EXPECT_EQ(file, ExpectedLinks(matrix, RowNumbers(12), false, false));
    if (widens) {
      EXPECT_EQ(file.substr(0, 12), "(2i3,i4)  \r\n");
      EXPECT_THAT(result.out, HasSubstr(std::string(kNote) + "(2i3,i4)  "));
    } else {
      EXPECT_THAT(result.out, Not(HasSubstr(kNote)));
    }
  }
}

}  // namespace
}  // namespace zelkova::runs
