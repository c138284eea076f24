// The record format of the matrix rows: the data file's own format line, or one built from
// the answers, shown on screen before the conversion.
#include "run/format-acquisition.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "console/answer.h"
#include "format/check.h"
#include "format/compiled-format.h"
#include "terminal/decimal-digits.h"
#include "format/format-control.h"
#include "format/integer-layout.h"
#include "format/items.h"
#include "format/statements.h"
#include "run/ask-number.h"
#include "run/unit-numbers.h"

namespace zelkova {
namespace {

constexpr int kParenthesisLimit = 50;  // "(" must stand within these positions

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

// The columns of `value` (not negative) in the pieces of a built format: `columns`, or as many
// more as its digits need.
int PieceColumns(std::int16_t value, int columns) {
  return std::max(columns, std::max(DecimalDigits(static_cast<std::uint32_t>(value)), 1));
}

// The format of the pieces of a built format, written into `formatText` by one internal write:
// "(i" and the ID width with ",", the spaces with "x,", the node count, "i", the digits per
// column and ")", each number under I of its columns: 2 for the ID width and the spaces, 3 for
// a node count up to 999 and 4 above, 1 for the digits per column, each widened by the columns
// a larger number needs, so that no answer is written as asterisks.
std::string BuiltRowText(const Answers& answers, const RowFormat& row) {
  const auto descriptor = [](std::int16_t value, int columns) {
    return 'I' + std::to_string(PieceColumns(value, columns));
  };
  std::string text = "('(";
  if (answers.rowsHaveId) {
    text += "i',";
    text += descriptor(answers.idDigits, 2);
    text += ",',',";
  } else {
    text += "',";
  }
  if (row.leadingSpaces >= 1) {
    text += descriptor(row.leadingSpaces, 2);
    text += ",'x,',";
  }
  text += descriptor(answers.nodeCount, answers.nodeCount > 999 ? 4 : 3);
  text += ",'i',";
  text += descriptor(row.columnWidth, 1);
  text += ",')')";
  return text;
}

// Writes the pieces of a built format into `row.text` by one internal write. The text is not
// checked here.
void WriteBuiltFormat(Console& console, const Answers& answers, RowFormat& row) {
  std::array<WriteItem, 4> items{};
  std::size_t itemCount = 0;
  if (answers.rowsHaveId) items[itemCount++] = IntegerItem(answers.idDigits);
  if (row.leadingSpaces >= 1) items[itemCount++] = IntegerItem(row.leadingSpaces);
  items[itemCount++] = IntegerItem(answers.nodeCount);
  items[itemCount++] = IntegerItem(row.columnWidth);
  WriteInternal(console.units(), row.text.data(), row.text.size(),
                CompileFormat(BuiltRowText(answers, row)),
                std::span<const WriteItem>(items.data(), itemCount));
}

// True when the first character of the answer that is not a blank is a digit.
bool StartsWithDigit(const AnswerLine& line) {
  const int first = FirstNotInSet(line.data(), static_cast<int>(line.size()), 1, " ", 1);
  return first != 0 && IsDecimalDigit(line[static_cast<std::size_t>(first - 1)]);
}

// The digits per column, under the hint of what 0 means: asked again until the answer starts
// with a digit, so that an empty line or a letter is never taken as a width of 0.
std::int16_t AskColumnWidth(Console& console) {
  console.PromptAt(5, 16, kDigitsHint);
  for (;;) {
    const std::int16_t width = AskNumber(console, 15, kDigitsQuestion);
    if (StartsWithDigit(console.answerLine())) return width;
    console.NoteRefused();
    console.EraseAt(5, 15);
  }
}

// Turns the format line's F descriptors into I descriptors; false, with the report written,
// when one of them cannot be turned.
bool ConvertFormatLine(Console& console, const RunFormats& formats, FormatText& text) {
  const FormatLineCheck check = ConvertFDescriptors(text);
  if (check.fault == FormatLineFault::None) return true;
  WriteConversionReport(console, formats, text, check);
  return false;
}

// Asks the digits per column and the spaces before the first column, and builds
// `row.text` from the answers. The answer 0 to the digits chooses rows of separated values,
// which need no format: the spaces are not asked and `row.text` stays blank.
void BuildFromAnswers(Console& console, const Answers& answers, RowFormat& row) {
  row.text.fill(' ');
  console.EraseAt(5, 15);
  console.EraseAt(5, 16);
  row.columnWidth = AskColumnWidth(console);
  row.separatedValues = row.columnWidth == 0;
  if (row.separatedValues) return;
  row.leadingSpaces = AskNumber(console, 17, kSpacesQuestion);
  WriteBuiltFormat(console, answers, row);
}

// `kSeparatedShown`, blank-padded as a format text is.
FormatText SeparatedShown() {
  FormatText shown;
  shown.fill(' ');
  kSeparatedShown.copy(shown.data(), kSeparatedShown.size());
  return shown;
}

// The host of a walk of format control over a row format without a record: it hands out the
// data steps that the items of a READ would get, and notes the literal at which the READ would
// stop before any further item.
class ItemWalk final : public FormatHost {
 public:
  void TransferLiteral(const char*, std::size_t) override { stopped_ = true; }
  void EndRecord() override {}
  bool IsTerminal() const override { return false; }
  // A row is decoded from a text variable.
  bool RecordEndsRepeatFreely() const override { return true; }
  std::int64_t Position() const override { return 0; }
  // Format control reports nothing itself but the Error step, which the walk never meets.
  [[noreturn]] void Fail(ReportNumber) override {
    FailCheck("a walk of the row format that fails nothing", __FILE__, __LINE__);
  }
  [[noreturn]] void FailInFormat(FormatError, std::uint32_t) override {
    FailCheck("a walk of the row format without its Error step", __FILE__, __LINE__);
  }

  bool stopped() const { return stopped_; }

 private:
  bool stopped_ = false;
};

// True for the steps that give an item no number of its field: A, and I of width 0.
bool TakesNoNumber(const Step& step) {
  return step.kind == StepKind::Character || (step.kind == StepKind::Integer && step.width == 0);
}

// The index of the data step that the first number of a row (a kept ID or a value) meets when
// that step takes no number, or -1: format control walks the format for the row's items, with
// its reversion, up to the item that a literal, the end of the data steps or an error of the
// notation would stop first.
std::int32_t FirstNumberWithoutNumericStep(const CompiledFormat& format, const Answers& answers) {
  CompiledFormat walked = format;
  // An error of the notation ends the walk as the end of the data steps does.
  if (walked.steps.back().kind == StepKind::Error) walked.steps.back() = Step{};
  ItemWalk host;
  FormatControl control(walked, host, false);
  const bool idFirst = answers.rowsHaveId;
  const int items = answers.nodeCount + (idFirst ? 1 : 0);
  for (int item = 0; item < items; ++item) {
    const Step& step = control.NextDataStep(true);
    if (host.stopped() || !IsDataStep(step.kind)) break;
    const bool skippedId = idFirst && item == 0 && answers.skipIds;
    if (!skippedId && TakesNoNumber(step))
      return static_cast<std::int32_t>(&step - &walked.steps[0]);
  }
  return -1;
}

void ShowFormat(Console& console, const RunFormats& formats, const FormatText& text) {
  console.SetCursor(5, 18);
  Write(console.units(), kConsoleUnit, formats.twoTextsPrompt,
        {TextItem(kFormatUsed), TextItem(std::string_view(text.data(), text.size()))});
  console.PromptAt(5, 20, kDataLineLabel);
}

}  // namespace

CompiledFormat CompileRowFormat(const FormatText& text, const Answers& answers, bool formatLine) {
  CompiledFormat format = CompileFormat(std::string_view(text.data(), text.size()));
  if (!formatLine) return format;
  const std::int32_t refused = FirstNumberWithoutNumericStep(format, answers);
  // An L step takes no number: the item stops the READ there with F6207.
  if (refused >= 0) format.steps[static_cast<std::size_t>(refused)].kind = StepKind::Logical;
  return format;
}

bool HasOpeningParenthesis(const FormatText& text) {
  for (int position = 1; position <= kParenthesisLimit; ++position) {
    if (At(text, position) == '(') return true;
  }
  return false;
}

FormatLineCheck ConvertFDescriptors(FormatText& text) {
  int depth = 0;
  for (int k = 1; k <= kFormatTextLength; ++k) {
    const char c = At(text, k);
    if (c == '(') ++depth;
    // The parenthesis that closes the specification ends it: what follows is not notation.
    if (c == ')' && --depth <= 0) break;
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
    if (m > kFormatTextLength || !IsDecimalDigit(At(text, m))) {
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

std::optional<FormatText> ReadFormatLine(Console& console, const RunFormats& formats) {
  FormatText text;
  text.fill(' ');
  Read(console.units(), kDataUnit, console.formats().line, {TextItem(text.data(), text.size())});
  if (HasOpeningParenthesis(text)) return text;
  WriteFailureScreen(console, formats, text);
  return std::nullopt;
}

std::optional<RowFormat> PrepareFormatText(Console& console, const RunFormats& formats,
                                           const Answers& answers,
                                           const std::optional<FormatText>& formatLine) {
  RowFormat row;
  if (formatLine) {
    row.text = *formatLine;
    // The format line of a UTF-16 file is no text to convert: the first row tells what the
    // file is.
    const bool text = !console.units().BeganWithUtf16Mark(kDataUnit);
    if (text && !ConvertFormatLine(console, formats, row.text)) return std::nullopt;
  } else {
    BuildFromAnswers(console, answers, row);
  }
  row.compiled = CompileRowFormat(row.text, answers, formatLine.has_value());
  ShowFormat(console, formats, row.separatedValues ? SeparatedShown() : row.text);
  return row;
}

}  // namespace zelkova
