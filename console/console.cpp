// The prompt conventions of the dialogue's screens on top of console records.
#include "console/console.h"

#include <string>

#include "format/items.h"
#include "format/statements.h"

namespace zelkova {
namespace {

// Turns the prompts, answers and erasures of the screens into formatted reads and writes on the
// console unit, with formats compiled once in the constructor. Positioned writes move the cursor
// and then send one record; reads fill the caller's storage or the answer buffers. Ask keeps the
// question in `question_` and passes it to the units, and NoteRefused quotes that same text, so
// Ask has to come before the read it describes.
constexpr std::size_t kBlankLineLength = 70;

// The prompt of an implicit open that has no file name: two lines, the second asking for the
// unit's name.
FileNamePrompt FileNamePromptFor(int unit) {
  constexpr std::string_view kMissing = "File name missing or blank - please enter file name";
  const std::string ask = "UNIT " + std::to_string(unit) + '?';
  FileNamePrompt texts;
  // The same two parts are joined twice: with a line break for the screen, and with a blank as a
  // one-line question. Unit 2 gives "UNIT 2?" in both.
  texts.prompt = kMissing;
  texts.prompt += "\r\n";
  texts.prompt += ask;
  texts.prompt += ' ';
  texts.question = kMissing;
  texts.question += ' ';
  texts.question += ask;
  return texts;
}

}  // namespace

Console::Console(Units& units)
    : units_(units), blankLine_(kBlankLineLength, ' '), formats_(CompileFixedFormats()) {
  units_.set_fileNamePromptTexts(FileNamePromptFor);
}

void Console::WritePrompt(std::string_view text) {
  Write(units_, kConsoleUnit, formats_.prompt, {TextItem(text)});
}

void Console::WriteLine(std::string_view text) {
  Write(units_, kConsoleUnit, formats_.line, {TextItem(text)});
}

void Console::EraseAt(int column, int row) {
  SetCursor(column, row);
  // A long answer reaches past the blanks.
  terminal().EraseToRowEnd();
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

void Console::ShowDataAt(int column, int row, const CompiledFormat& format, std::string_view text) {
  SetCursor(column, row);
  // The statement is a named local because both ShowBytes and the edit work on its output, and the
  // byte mode must be set before any text is edited.
  WriteStatement statement = units_.StartWrite(kConsoleUnit);
  statement.output().ShowBytes();
  const WriteItem items[] = {TextItem(text)};
  EditWrite(statement.output(), format, items);
}

void Console::WaitForEnter() {
  static constexpr std::string_view kPrompt = "  press Enter to continue";
  PromptAt(5, 23, kPrompt);
  Ask({kPrompt});
  ReadLetter();
  EraseAt(5, 23);
}

void Console::Ask(std::span<const std::string_view> promptTexts) {
  question_.clear();
  for (std::string_view text : promptTexts) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) continue;
    // Blanks inside the text stay: " Enter name of data file:   " becomes "Enter name of data
    // file:".
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (!question_.empty()) question_ += ' ';
    question_ += text;
  }
  units_.set_question(question_);
}

void Console::NoteRefused(std::string_view cause) {
  units_.NoteRefused(units_.lastConsoleLine(), question_, cause);
}

void Console::ReadNumber(float& value, std::int16_t& number, std::int16_t& endPosition) {
  answerLine_.fill(' ');
  numberText_.fill(' ');
  // Announced before the read, so that the units know a number is expected when the line arrives.
  units_.ExpectAnswer(AnswerKind::Number);
  Read(units_, kConsoleUnit, formats_.answerLine,
       {TextArray(answerLine_.data(), 1, static_cast<std::int32_t>(answerLine_.size()))});
  const NumberAnswer answer = ParseNumberAnswer(answerLine_, numberText_);
  value = answer.value;
  number = answer.number;
  endPosition = answer.endPosition;
}

}  // namespace zelkova
