// The preview of the data file's first four lines under a two-line column ruler.
#include "console/preview.h"

#include <array>
#include <string_view>

#include "format/items.h"
#include "format/statements.h"

namespace zelkova {
namespace {

// Draws the two rulers, then takes each data line through one pass: read, erase the row, show the
// text, add the label. Because the read comes first, one that ends the run leaves its row as it
// was.
constexpr int kLeftColumn = 3;
constexpr int kLabelColumn = 55;
constexpr int kFirstLineRow = 4;

constexpr std::string_view kRulerOfTens = "          1         2         3         4         5";
// The leading blank matches the 1X of the previewLine format, so byte j of a data line stands
// under ruler column j: byte 10 falls on screen column 13.
constexpr std::string_view kRulerOfUnits = " 12345678901234567890123456789012345678901234567890";
constexpr std::array<std::string_view, 4> kLabels = {"<- First four lines", "<- of your data file",
                                                     "<- ", "<- "};

}  // namespace

void PreviewData(Console& console, int dataUnit) {
  Units& units = console.units();
  const FixedFormats& formats = console.formats();

  console.EraseAt(kLeftColumn, 2);
  console.EraseAt(kLeftColumn, 3);
  console.PromptAt(kLeftColumn, 2, kRulerOfTens);
  console.PromptAt(kLeftColumn, 3, kRulerOfUnits);

  std::array<char, 50> previewLine;  // a line's first 50 characters, blank-padded
  for (std::size_t i = 0; i < kLabels.size(); ++i) {
    const int row = kFirstLineRow + static_cast<int>(i);
    // Blanked each time so that no text of a longer line before it remains.
    previewLine.fill(' ');
    Read(units, dataUnit, formats.line, {TextItem(previewLine.data(), previewLine.size())});
    console.EraseAt(kLeftColumn, row);
    console.ShowDataAt(kLeftColumn, row, formats.previewLine,
                       std::string_view(previewLine.data(), previewLine.size()));
    console.PromptAt(kLabelColumn, row, kLabels[i]);
  }
  units.RewindUnit(dataUnit);
}

}  // namespace zelkova
