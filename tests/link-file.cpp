// Data files and the link files expected from them, computed independently of the program.
#include "tests/link-file.h"

#include <algorithm>

namespace zelkova::runs {
namespace {

// An integer right-justified in `width` columns, or `width` asterisks when it does not fit.
std::string Field(int value, std::size_t width) {
  const std::string digits = std::to_string(value);
  if (digits.size() > width) return std::string(width, '*');
  return std::string(width - digits.size(), ' ') + digits;
}

std::size_t NodeWidth(std::size_t nodeCount) {
  if (nodeCount <= 99) return 3;
  if (nodeCount <= 999) return 4;
  if (nodeCount <= 9999) return 5;
  return 6;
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
  struct Link {
    int sender;
    int receiver;
    std::string weight;  // as the weight field shows it, before the blanks that justify it
  };
  std::vector<Link> links;
  for (std::size_t r = 0; r < matrix.size(); ++r) {
    for (std::size_t c = 0; c < matrix[r].size(); ++c) {
      const int value = matrix[r][c];
      if (value == 0 && !keepZeros) continue;
      links.push_back(
          {senders[r], static_cast<int>(c + 1), std::to_string(value) + (floatWeights ? "." : "")});
    }
  }
  // The fields widen when a sender or a weight does not fit: to one column more than the
  // widest one takes.
  std::size_t width = NodeWidth(matrix.size());
  std::size_t senderColumns = 0;
  std::size_t weightColumns = 0;
  for (const Link& link : links) {
    senderColumns = std::max(senderColumns, std::to_string(link.sender).size());
    weightColumns = std::max(weightColumns, link.weight.size());
  }
  if (senderColumns > width) width = senderColumns + 1;
  const std::size_t weightWidth = weightColumns > 2 ? weightColumns + 1 : 2;

  std::string head = "(2i" + std::to_string(width) + (floatWeights ? ",f" : ",i") +
                     std::to_string(weightWidth) + (floatWeights ? ".0)" : ")");
  head.resize(10, ' ');
  std::string text = head + "\r\n";
  for (const Link& link : links) {
    text += Field(link.sender, width);
    text += Field(link.receiver, width);
    text += std::string(weightWidth - link.weight.size(), ' ') + link.weight;
    text += "\r\n";
  }
  return text;
}

std::vector<int> RowNumbers(std::size_t n) {
  std::vector<int> rows;
  for (std::size_t r = 1; r <= n; ++r) rows.push_back(static_cast<int>(r));
  return rows;
}

}  // namespace zelkova::runs
