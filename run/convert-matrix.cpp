// The conversion of the matrix rows into the link lines of the output file.
#include "run/convert-matrix.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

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

  // A link line's sender, receiver and integer weight, side by side: one item of three.
  std::int16_t link[3] = {};
  std::int16_t& senderNode = link[0];
  std::int16_t& columnNumber = link[1];
  std::int16_t& weight = link[2];
  float realWeight = 0;
  std::array<ReadItem, 2> rowItems{};
  std::size_t rowItemCount = 0;
  if (answers.rowsHaveId) rowItems[rowItemCount++] = IntegerItem(senderNode);
  rowItems[rowItemCount++] = IntegerArray(state.rowValues.data(), nodeCount);
  const std::span<const ReadItem> rowItemList(rowItems.data(), rowItemCount);
  const std::array<WriteItem, 2> linkItems{IntegerArray(link, answers.floatWeights ? 2 : 3),
                                           RealItem(realWeight)};
  const std::span<const WriteItem> linkItemList(linkItems.data(), answers.floatWeights ? 2 : 1);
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

    for (int column = 1; column <= nodeCount; ++column) {
      const std::int16_t value = state.rowValues[static_cast<std::size_t>(column - 1)];
      if (value == 0 && !answers.keepZeroLinks) continue;
      columnNumber = static_cast<std::int16_t>(column);
      weight = value;
      if (answers.floatWeights) realWeight = static_cast<float>(value);
      Write(units, kOutputUnit, outputFormat, linkItemList);
    }
  }
}

}  // namespace zelkova
