// Whole runs of large networks: the node counts a run accepts, with the head line of each, a
// sparse network of 10000 nodes, and rows far shorter than the node count.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/link-file.h"
#include "tests/program-runner.h"

namespace zelkova::runs {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

constexpr char kNodesAsked[] = "How many nodes in the matrix? (5-32767)";

// The answers of a run of packed one-digit columns, zeros dropped, no IDs, with `counts` typed
// at the node-count question (each a line, the last the one accepted).
std::string Answers(const std::vector<std::string>& counts) {
  std::vector<std::string> lines{"", "data.txt", "links.txt"};
  lines.insert(lines.end(), counts.begin(), counts.end());
  lines.insert(lines.end(), {"n", "n", "i", "n", "n", "1", "0"});
  return AnswerLines(lines);
}

class LargeNetworksTest : public ::testing::Test {
 protected:
  std::string Output() { return ReadWholeFile(folder_ / "links.txt"); }
  TempFolder folder_;
};

TEST_F(LargeNetworksTest, NodeCountsFrom5To32767) {
  struct Case {
    int line;
    std::string typed;
    bool accepted;
    std::string head;  // of the count accepted: the one typed, or else the 5 typed after it
  };
  const Case cases[] = {
      {__LINE__, "4", false, "(2i3,i2)  "},
      {__LINE__, "5", true, "(2i3,i2)  "},
      {__LINE__, "99", true, "(2i3,i2)  "},
      {__LINE__, "100", true, "(2i4,i2)  "},
      {__LINE__, "2000", true, "(2i5,i2)  "},
      {__LINE__, "2001", true, "(2i5,i2)  "},
      {__LINE__, "9999", true, "(2i5,i2)  "},
      {__LINE__, "10000", true, "(2i6,i2)  "},
      {__LINE__, "32767", true, "(2i6,i2)  "},
      // Judged by the number typed, not by its 16-bit reading.
      {__LINE__, "32768", false, "(2i3,i2)  "},
      {__LINE__, "40000", false, "(2i3,i2)  "},
      {__LINE__, "65548", false, "(2i3,i2)  "},
      {__LINE__, std::string(40, '9'), false, "(2i3,i2)  "},
  };
  // Four rows, the four the preview shows: every run stops at the fifth row.
  WriteWholeFile(folder_ / "data.txt", "1\r\n0\r\n01\r\n1\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove(folder_ / "links.txt");
    const RunResult result =
        RunZelkova(folder_.path(), Answers(c.accepted ? std::vector<std::string>{c.typed}
                                                      : std::vector<std::string>{c.typed, "5"}));
    EXPECT_EQ(result.status, 1);
    const std::string count = c.accepted ? c.typed : "5";
    EXPECT_THAT(result.err, EndsWith("end of file encountered: row 5 of " + count + "\r\n"));
    if (c.accepted) {
      EXPECT_THAT(result.err, ::testing::Not(HasSubstr("refused")));
    } else {
      EXPECT_THAT(result.err,
                  HasSubstr("zelkova: \"" + c.typed + "\" refused at \"" + kNodesAsked + "\"\n"));
    }
    const std::string width = c.head.substr(3, 1);
    const auto field = [&](int value) {
      const std::string digits = std::to_string(value);
      return std::string(std::stoul(width) - digits.size(), ' ') + digits;
    };
    EXPECT_EQ(Output(), c.head + "\r\n" + field(1) + field(1) + " 1\r\n" + field(3) + field(2) +
                            " 1\r\n" + field(4) + field(1) + " 1\r\n");
  }
}

TEST_F(LargeNetworksTest, ASparseNetworkOf10000Nodes) {
  // Each row ends at its last value that is not 0, as sparse exports write it.
  const std::size_t n = 10000;
  Matrix matrix(n, std::vector<int>(n, 0));
  std::string data;
  std::uint32_t seed = 1;
  for (std::size_t r = 0; r < n; ++r) {
    std::size_t last = 0;
    for (int k = 0; k < 3; ++k) {
      seed = seed * 1664525u + 1013904223u;
      const std::size_t c = (seed >> 8) % n;
      matrix[r][c] = 1 + static_cast<int>((seed >> 4) % 9);
      last = std::max(last, c + 1);
    }
    for (std::size_t c = 0; c < last; ++c) data += static_cast<char>('0' + matrix[r][c]);
    data += "\r\n";
  }
  WriteWholeFile(folder_ / "data.txt", data);
  const RunResult result = RunZelkova(folder_.path(), Answers({"10000"}));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Output(), ExpectedLinks(matrix, RowNumbers(n), false, false));
  EXPECT_EQ(Output().substr(0, 12), "(2i6,i2)  \r\n");
}

TEST_F(LargeNetworksTest, FourOneCharacterRowsOf32767Nodes) {
  WriteWholeFile(folder_ / "data.txt", "7\r\n\r\n0\r\n3\r\n");
  const RunResult result = RunZelkova(folder_.path(), Answers({"32767"}));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "\r\nrun-time error F6501: READ(data.txt)\r\n"
            "- end of file encountered: row 5 of 32767\r\n");
  EXPECT_EQ(Output(), "(2i6,i2)  \r\n     1     1 7\r\n     4     1 3\r\n");
}

}  // namespace
}  // namespace zelkova::runs
