// The prompt conventions of the dialogue's screens on top of console records.
#include "console/screen.h"

#include "format/items.h"
#include "format/statements.h"

namespace zelkova {
namespace {

// Seventy blanks fit the 80 columns for an erasure that starts at column 10 or before: from column
// 10 they end exactly at column 79.
constexpr std::size_t kBlankLineLength = 70;

}  // namespace

Console::Console(Units& units)
    : units_(units),
      terminal_(units.os()),
      blankLine_(kBlankLineLength, ' '),
      formats_(CompileFixedFormats()) {}

void Console::WritePrompt(std::string_view text) {
  Write(units_, kConsoleUnit, formats_.prompt, {TextItem(text)});
}

void Console::WriteLine(std::string_view text) {
  Write(units_, kConsoleUnit, formats_.line, {TextItem(text)});
}

// Overwrites with blanks instead of sending a clearing sequence, so whatever stands more than 70
// columns from `column` stays on the screen.
void Console::EraseAt(int column, int row) {
  SetCursor(column, row);
  WritePrompt(blankLine_);
}

void Console::PromptAt(int column, int row, std::string_view text) {
  SetCursor(column, row);
  WritePrompt(text);
}

char Console::ReadLetter() {
  char letter = ' ';
  ReadText(&letter, 1);
  return letter;
}

void Console::ReadText(char* text, std::size_t length) {
  Read(units_, kConsoleUnit, formats_.line, {TextItem(text, length)});
}

void Console::ReadLine(std::string& line) {
  Read(units_, kConsoleUnit, formats_.line, {LineItem(line)});
}

// The statement is opened here, not through Write, because ShowBytes has to be set on its output
// before EditWrite puts the text there.
void Console::ShowDataAt(int column, int row, const CompiledFormat& format, std::string_view text) {
  SetCursor(column, row);
  Statement statement = units_.StartWrite(kConsoleUnit);
  statement.output().ShowBytes();
  const WriteItem items[] = {TextItem(text)};
  EditWrite(statement.output(), format, items);
}

// The prompt fills columns 5 to 29 and the erasure covers 5 to 74. The letter read is dropped,
// whatever it is.
void Console::WaitForEnter() {
  PromptAt(5, 23, "  press Enter to continue");
  ReadLetter();
  EraseAt(5, 23);
}

}  // namespace zelkova
