// The record format of the matrix rows: the data file's own format line, or one built from
// the answers, shown on screen before the conversion.
#include "run/format-acquisition.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "console/answer.h"
#include "format/compiled-format.h"
#include "format/decimal-digits.h"
#include "format/items.h"
#include "format/statements.h"
#include "run/ask-number.h"
#include "run/unit-numbers.h"

namespace zelkova {
namespace {

constexpr int kParenthesisLimit = 50;  // "(" must stand within these positions
constexpr int kConversionLimit = 50;   // F descriptors are converted up to this position

constexpr std::string_view kDigitsQuestion =
    " How many digits per column of the matrix? (including spaces) ";
constexpr std::string_view kSpacesQuestion =
    " How many spaces before the start of the first column? ";
constexpr std::string_view kDigitsHint =
    " (0 if the values are separated by blanks, tabs, commas or semicolons)";
constexpr std::string_view kFormatUsed = " Format used: ";
// What row 18 shows in place of a format for rows of separated values.
constexpr std::string_view kSeparatedShown =
    "values separated by blanks, tabs, commas or semicolons";
constexpr std::string_view kDataLineLabel = " \x19 last line of data read";

// Position p (from 1) of the text; positions past its end read as blanks.
char At(const FormatText& text, int position) {
  if (position < 1 || position > kFormatTextLength) return ' ';
  return text[static_cast<std::size_t>(position - 1)];
}

void Put(FormatText& text, int position, char c) {
  text[static_cast<std::size_t>(position - 1)] = c;
}

void WriteFailureScreen(Console& console, const RunFormats& formats, const FormatText& text) {
  Write(console.units(), kConsoleUnit, formats.formatLineFailure,
        {TextItem(" Either you skipped too namy lines, or there"), TextItem(" is a problem "),
         TextItem(" with your format specification."), TextItem(" Here is the format read:"),
         TextItem(std::string_view(text.data(), text.size()))});
}

void WriteConversionReport(Console& console, const RunFormats& formats, const FormatText& text,
                           const FormatLineCheck& check) {
  const std::string_view label = check.fault == FormatLineFault::NoPoint ? " j:" : " two  k:";
  const auto position = static_cast<std::int16_t>(check.position);
  Write(console.units(), kConsoleUnit, formats.conversionReport,
        {TextItem(label), IntegerItem(position),
         TextItem(std::string_view(text.data(), text.size()))});
  console.WriteLine(" zelkova is unable to process format specification. ");
  console.WriteLine(" re-run the program and make it bypass the format spec.");
}

// Writes the pieces of a built format into `state.formatText` by one internal write, each number
// with the descriptor that stands for it. A number that does not fit its columns is written as
// asterisks; the text is not checked here.
void WriteBuiltFormat(Console& console, RunState& state) {
  const Answers& answers = state.answers;
  const BuiltRowForm form{answers.rowsHaveId, state.leadingSpaces >= 1, answers.nodeCount > 999};
  std::array<WriteItem, 4> items{};
  std::size_t itemCount = 0;
  if (form.id) items[itemCount++] = IntegerItem(answers.idDigits);
  if (form.leadingSpaces) items[itemCount++] = IntegerItem(state.leadingSpaces);
  items[itemCount++] = IntegerItem(answers.nodeCount);
  items[itemCount++] = IntegerItem(state.columnWidth);
  WriteInternal(console.units(), state.formatText.data(), state.formatText.size(),
                state.formats.BuiltRow(form), std::span<const WriteItem>(items.data(), itemCount));
}

// True when the first character of the answer that is not a blank is a digit.
bool StartsWithDigit(const AnswerLine& line) {
  const int first = FirstNotInSet(line.data(), static_cast<int>(line.size()), 1, " ", 1);
  return first != 0 && IsDecimalDigit(line[static_cast<std::size_t>(first - 1)]);
}

// The digits per column, under the hint of what 0 means: asked again until the answer starts
// with a digit, so that an empty line or a letter is never taken as a width of 0.
std::int16_t AskColumnWidth(Console& console, RunState& state) {
  console.PromptAt(5, 16, kDigitsHint);
  for (;;) {
    const std::int16_t width = AskNumber(console, state, 15, kDigitsQuestion);
    if (StartsWithDigit(state.answerLine)) return width;
    console.NoteRefused();
    console.EraseAt(5, 15);
  }
}

// Turns the format line's F descriptors into I descriptors; false, with the report written,
// when one of them cannot be turned.
bool ConvertFormatLine(Console& console, RunState& state) {
  const FormatLineCheck check = ConvertFDescriptors(state.formatText);
  if (check.fault == FormatLineFault::None) return true;
  WriteConversionReport(console, state.formats, state.formatText, check);
  return false;
}

// Asks the digits per column and the spaces before the first column, and builds
// `state.formatText` from the answers. The answer 0 to the digits chooses rows of separated
// values, which need no format: the spaces are not asked and `state.formatText` stays blank.
void BuildFromAnswers(Console& console, RunState& state) {
  state.formatText.fill(' ');
  console.EraseAt(5, 15);
  console.EraseAt(5, 16);
  state.columnWidth = AskColumnWidth(console, state);
  state.separatedValues = state.columnWidth == 0;
  if (state.separatedValues) return;
  state.leadingSpaces = AskNumber(console, state, 17, kSpacesQuestion);
  WriteBuiltFormat(console, state);
}

// `kSeparatedShown`, blank-padded as a format text is.
FormatText SeparatedShown() {
  FormatText shown;
  shown.fill(' ');
  kSeparatedShown.copy(shown.data(), kSeparatedShown.size());
  return shown;
}

void ShowFormat(Console& console, const RunFormats& formats, const FormatText& text) {
  console.SetCursor(5, 18);
  Write(console.units(), kConsoleUnit, formats.twoTextsPrompt,
        {TextItem(kFormatUsed), TextItem(std::string_view(text.data(), text.size()))});
  console.PromptAt(5, 20, kDataLineLabel);
}

}  // namespace

bool HasOpeningParenthesis(const FormatText& text) {
  for (int position = 1; position <= kParenthesisLimit; ++position) {
    if (At(text, position) == '(') return true;
  }
  return false;
}

FormatLineCheck ConvertFDescriptors(FormatText& text) {
  for (int k = 1; k <= kConversionLimit; ++k) {
    const char c = At(text, k);
    if (c == ')') break;
    if (c != 'F' && c != 'f') continue;
    Put(text, k, 'i');
    // The first width digit, right after the letter, is passed over unseen.
    int j = k + 2;
    for (;;) {
      if (At(text, j) == ')') return {FormatLineFault::NoPoint, j};
      if (At(text, j) == '.') break;
      // The search ends at the last position: a descriptor that reaches it has no point.
      if (j >= kFormatTextLength) return {FormatLineFault::NoPoint, kFormatTextLength};
      ++j;
    }
    Put(text, j, ' ');
    const int m = j + 1;
    const char digit = At(text, m);
    if (m > kFormatTextLength || digit < '0' || digit > '9') {
      return {FormatLineFault::BadDigit, m};
    }
    Put(text, m, ' ');
  }
  return {};
}

void SkipDataLines(Console& console, int count) {
  char ignored = ' ';
  for (int line = 0; line < count; ++line) {
    Read(console.units(), kDataUnit, console.formats().line, {TextItem(&ignored, 1)});
  }
}

bool ReadFormatLine(Console& console, RunState& state) {
  Read(console.units(), kDataUnit, console.formats().line,
       {TextItem(state.formatText.data(), state.formatText.size())});
  if (HasOpeningParenthesis(state.formatText)) return true;
  WriteFailureScreen(console, state.formats, state.formatText);
  return false;
}

bool PrepareFormatText(Console& console, RunState& state) {
  if (state.answers.formatLinePresent) {
    if (!ConvertFormatLine(console, state)) return false;
  } else {
    BuildFromAnswers(console, state);
  }
  ShowFormat(console, state.formats, state.separatedValues ? SeparatedShown() : state.formatText);
  return true;
}

}  // namespace zelkova
