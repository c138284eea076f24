// The dialogue that connects unit 1 to the data file and unit 2 to the output file.
#include "console/file-selection.h"

#include <array>
#include <string_view>

#include "format/items.h"
#include "format/statements.h"

namespace zelkova {
namespace {

// FileName: the first 16 characters of the typed line, blank-padded.
using FileName = std::array<char, 16>;

std::string_view View(const FileName& name) { return {name.data(), name.size()}; }

void ReadFileName(Console& console, FileName& name) {
  name.fill(' ');
  console.ReadText(name.data(), name.size());
}

// Writes `text` and the file name as one record with (A,A).
void WriteWithName(Console& console, std::string_view text, const FileName& name) {
  Write(console.units(), kConsoleUnit, console.formats().twoTexts,
        {TextItem(text), TextItem(View(name))});
}

}  // namespace

void SelectFiles(Console& console) {
  Units& units = console.units();
  const ScreenFormats& formats = console.formats();
  FileName fileName;

  for (;;) {
    Write(units, kConsoleUnit, formats.firstPrompt, {TextItem(" Enter name of data file:   ")});
    ReadFileName(console, fileName);
    const bool fileExists = units.InquireExists(View(fileName));
    if (fileExists) break;
    WriteWithName(console, "  File not found: ", fileName);
  }
  units.OpenUnit(kDataUnit, View(fileName), OpenStatus::Old);

  console.WritePrompt(" Enter name of output file:   ");
  ReadFileName(console, fileName);
  const bool fileExists = units.InquireExists(View(fileName));
  if (!fileExists) {
    WriteWithName(console, "  File will be created: ", fileName);
    units.OpenUnit(kOutputUnit, View(fileName), OpenStatus::New);
    return;
  }
  Write(units, kConsoleUnit, formats.overwrite, {TextItem(View(fileName))});
  const char answer = console.ReadLetter();
  if (answer == 'Y' || answer == 'y') units.OpenUnit(kOutputUnit, View(fileName), OpenStatus::Old);
}

}  // namespace zelkova
