// Data files and the link files expected from them, computed independently of the program.
#include "tests/link-file.h"

namespace zelkova::runs {
namespace {

// An integer right-justified in `width` columns, or `width` asterisks when it does not fit.
std::string Field(int value, std::size_t width) {
  const std::string digits = std::to_string(value);
  if (digits.size() > width) return std::string(width, '*');
  return std::string(width - digits.size(), ' ') + digits;
}

// A whole number as a two-column F2.0 field: one digit and a point, or two asterisks.
std::string RealField(int value) {
  if (value < 0 || value > 9) return "**";
  return std::to_string(value) + ".";
}

std::size_t NodeWidth(std::size_t nodeCount) {
  if (nodeCount <= 99) return 3;
  if (nodeCount <= 999) return 4;
  return 5;
}

}  // namespace

std::string MatrixLines(const Matrix& matrix, int width, const std::vector<int>& ids, int idWidth) {
  std::string text;
  for (std::size_t r = 0; r < matrix.size(); ++r) {
    if (idWidth > 0) text += Field(ids[r], static_cast<std::size_t>(idWidth));
    for (const int value : matrix[r]) text += Field(value, static_cast<std::size_t>(width));
    text += "\r\n";
  }
  return text;
}

std::string HeadLine(std::size_t nodeCount, bool floatWeights) {
  const std::string width = std::to_string(NodeWidth(nodeCount));
  return "(2i" + width + (floatWeights ? ",f2.0)" : ",i2)  ") + "\r\n";
}

std::string ExpectedLinks(const Matrix& matrix, const std::vector<int>& senders, bool floatWeights,
                          bool keepZeros) {
  const std::size_t width = NodeWidth(matrix.size());
  std::string text = HeadLine(matrix.size(), floatWeights);
  for (std::size_t r = 0; r < matrix.size(); ++r) {
    for (std::size_t c = 0; c < matrix[r].size(); ++c) {
      const int value = matrix[r][c];
      if (value == 0 && !keepZeros) continue;
      text += Field(senders[r], width);
      text += Field(static_cast<int>(c + 1), width);
      text += floatWeights ? RealField(value) : Field(value, 2);
      text += "\r\n";
    }
  }
  return text;
}

std::vector<int> RowNumbers(std::size_t n) {
  std::vector<int> rows;
  for (std::size_t r = 1; r <= n; ++r) rows.push_back(static_cast<int>(r));
  return rows;
}

}  // namespace zelkova::runs
