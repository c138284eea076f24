// The dialogue that connects unit 1 to the data file and unit 2 to the output file.
#include "console/file-selection.h"

#include <string>
#include <string_view>

#include "format/items.h"
#include "format/statements.h"

namespace zelkova {
namespace {

// The name's field on the screen: a name of 16 characters or fewer stands in 16 columns; a
// longer one is shown whole.
constexpr std::size_t kNameField = 16;

// Reads `name`: the typed line as typed, less its trailing blanks, never cut. The existence
// test and the open remove its leading blanks too.
void ReadFileName(Console& console, std::string& name) {
  console.units().ExpectAnswer(AnswerKind::Name);
  console.ReadLine(name);
  const std::size_t last = name.find_last_not_of(' ');
  name.resize(last == std::string::npos ? 0 : last + 1);
}

// The name as the screen shows it, blank-padded to its field.
std::string Shown(const std::string& name) {
  std::string shown = name;
  if (shown.size() < kNameField) shown.resize(kNameField, ' ');
  return shown;
}

// Writes `text` and the file name as one record with (A,A).
void WriteWithName(Console& console, std::string_view text, const std::string& name) {
  const std::string shown = Shown(name);
  Write(console.units(), kConsoleUnit, console.formats().twoTexts,
        {TextItem(text), TextItem(shown)});
}

// Shows the refusal of `fileName` under its question, "  File not found: NAME", and notes it
// on standard error as a refused answer with its cause.
void RefuseName(Console& console, NameCheck check, const std::string& fileName) {
  console.NoteRefused(RefusalText(check));
  std::string text = "  ";
  text += RefusalText(check);
  text += ": ";
  WriteWithName(console, text, fileName);
}

// Asks for the data file until a name that exists and may be read is typed, and opens
// `dataUnit` on it for reading.
void SelectDataFile(Console& console, int dataUnit) {
  static constexpr std::string_view kDataPrompt = " Enter name of data file:   ";
  Units& units = console.units();
  std::string fileName;
  for (;;) {
    Write(units, kConsoleUnit, console.formats().firstPrompt, {TextItem(kDataPrompt)});
    console.Ask({kDataPrompt});
    ReadFileName(console, fileName);
    const NameCheck check = units.CheckDataName(fileName);
    if (check == NameCheck::Found) break;
    RefuseName(console, check, fileName);
  }
  units.OpenDataFile(dataUnit, fileName);
}

// Asks for the output file and opens `outputUnit` on it: a new file at once, an existing one
// when `replaceExisting` or when the user confirms that its contents will be lost.
void SelectOutputFile(Console& console, int outputUnit, bool replaceExisting) {
  static constexpr std::string_view kOutputPrompt = " Enter name of output file:   ";
  Units& units = console.units();
  std::string fileName;
  NameCheck check = NameCheck::Found;
  for (;;) {
    console.WritePrompt(kOutputPrompt);
    console.Ask({kOutputPrompt});
    ReadFileName(console, fileName);
    check = units.CheckOutputName(fileName);
    if (check == NameCheck::Found || check == NameCheck::NotFound) break;
    RefuseName(console, check, fileName);
  }
  if (check == NameCheck::NotFound) {
    WriteWithName(console, "  File will be created: ", fileName);
    units.OpenOutputFile(outputUnit, fileName, OpenStatus::New);
    return;
  }
  if (replaceExisting) return units.OpenOutputFile(outputUnit, fileName, OpenStatus::Old);
  const std::string shown = Shown(fileName);
  Write(units, kConsoleUnit, console.formats().overwrite, {TextItem(shown)});
  console.Ask({"Okay? (Y or N):"});
  const char answer = console.ReadLetter();
  if (answer == 'Y' || answer == 'y') units.OpenOutputFile(outputUnit, fileName, OpenStatus::Old);
}

}  // namespace

void SelectFiles(Console& console, int dataUnit, int outputUnit, bool replaceExisting) {
  SelectDataFile(console, dataUnit);
  SelectOutputFile(console, outputUnit, replaceExisting);
}

}  // namespace zelkova
