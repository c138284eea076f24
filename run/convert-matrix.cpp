// The conversion of the matrix rows into the link lines of the output file.
#include "run/convert-matrix.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "console/file-selection.h"
#include "format/compiled-format.h"
#include "format/items.h"
#include "format/statements.h"

namespace zelkova {
namespace {

constexpr std::size_t kShownLength = 75;  // characters of a data line shown on row 21

}  // namespace

std::string_view ChooseOutputFormat(int nodeCount, bool floatWeights) {
  if (nodeCount <= 99) return floatWeights ? "(2i3,f2.0)" : "(2i3,i2)  ";
  if (nodeCount <= 999) return floatWeights ? "(2i4,f2.0)" : "(2i4,i2)  ";
  return floatWeights ? "(2i5,f2.0)" : "(2i5,i2)  ";
}

// Both formats are compiled once for the whole conversion. A notation error in FormatText is
// an error step in the compiled row format, raised when the decoding of the first row reaches
// it, after the head line has been written, as if the text were compiled for every row.
void ConvertMatrix(Console& console, RunState& state) {
  Units& units = console.units();
  const Answers& answers = state.answers;
  const int nodeCount = answers.nodeCount;

  const std::string_view outputFormatText = ChooseOutputFormat(nodeCount, answers.floatWeights);
  const CompiledFormat& lineFormat = console.formats().line;
  const CompiledFormat outputFormat = CompileFormat(outputFormatText);
  const CompiledFormat rowFormat =
      CompileFormat(std::string_view(state.formatText.data(), state.formatText.size()));

  Write(units, kOutputUnit, lineFormat, {TextItem(outputFormatText)});

  // A row's link lines go out in one WRITE: its items are the links of the row, and the
  // output format, which ends after one link, reverts to a new line for each further link.
  // A link is its sender, receiver and integer weight side by side, or its sender and
  // receiver and, as an item of its own, its real weight.
  std::int16_t senderNode = 0;
  std::vector<std::int16_t> links(3 * static_cast<std::size_t>(nodeCount));
  std::vector<float> realWeights(answers.floatWeights ? static_cast<std::size_t>(nodeCount) : 0);
  std::vector<WriteItem> realLinkItems;
  realLinkItems.reserve(2 * realWeights.size());
  std::array<ReadItem, 2> rowItems{};
  std::size_t rowItemCount = 0;
  if (answers.rowsHaveId) rowItems[rowItemCount++] = IntegerItem(senderNode);
  rowItems[rowItemCount++] = IntegerArray(state.rowValues.data(), nodeCount);
  const std::span<const ReadItem> rowItemList(rowItems.data(), rowItemCount);
  std::string& dataLine = state.dataLine;
  const ReadItem lineItems[] = {LineItem(dataLine)};

  const std::string ofRows = " of " + std::to_string(nodeCount);
  for (int rowNumber = 1; rowNumber <= nodeCount; ++rowNumber) {
    const std::string row = "row " + std::to_string(rowNumber);
    Read(units, kDataUnit, lineFormat, lineItems, row + ofRows);
    if (dataLine.size() < kDataLineLength) dataLine.resize(kDataLineLength, ' ');
    console.ShowDataAt(2, 21, console.formats().prompt,
                       std::string_view(dataLine.data(), kShownLength));

    senderNode = static_cast<std::int16_t>(rowNumber);
    ReadInternal(units, dataLine.data(), dataLine.size(), rowFormat, rowItemList, row);
    if (answers.rowsHaveId && answers.skipIds) senderNode = static_cast<std::int16_t>(rowNumber);

    std::int16_t* link = links.data();
    realLinkItems.clear();
    for (int column = 1; column <= nodeCount; ++column) {
      const std::int16_t value = state.rowValues[static_cast<std::size_t>(column - 1)];
      if (value == 0 && !answers.keepZeroLinks) continue;
      link[0] = senderNode;
      link[1] = static_cast<std::int16_t>(column);
      link[2] = value;
      if (answers.floatWeights) {
        float& realWeight = realWeights[realLinkItems.size() / 2];
        realWeight = static_cast<float>(value);
        realLinkItems.push_back(IntegerArray(link, 2));
        realLinkItems.push_back(RealItem(realWeight));
      }
      link += 3;
    }
    const auto linkCount = static_cast<std::int32_t>((link - links.data()) / 3);
    if (linkCount == 0) continue;
    if (answers.floatWeights) {
      Write(units, kOutputUnit, outputFormat, realLinkItems);
    } else {
      Write(units, kOutputUnit, outputFormat, {IntegerArray(links.data(), 3 * linkCount)});
    }
  }
}

}  // namespace zelkova
