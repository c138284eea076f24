// One run of zelkova (`Program`): the whole dialogue, from the banner to the conversion.
#include "run/program.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "console/file-selection.h"
#include "console/preview.h"
#include "format/compiled-format.h"
#include "format/items.h"
#include "format/statements.h"
#include "run/ask-letter.h"
#include "run/ask-number.h"
#include "run/convert-matrix.h"
#include "run/format-acquisition.h"
#include "run/number-questions.h"
#include "run/unit-numbers.h"

namespace zelkova {
namespace {

// Leads one run through a fixed dialogue: title screen, file selection, preview, questions, and at
// last the conversion of the matrix. The letter questions are tables of rows to erase, prompts and
// accepted letters, which RunProgram hands to AskLetter in turn; the numeric ones go through small
// methods of their own. Each answer is stored in answers_, where later steps find it, so the order
// counts: the answer about the format line picks the wording of the question on skipped lines, and
// the row format is prepared after the last question.
constexpr std::string_view kYesNo = "ynYN";
constexpr std::string_view kYes = "yY";

// Question 6: is there a format line.
constexpr std::string_view kFormatLineSecond =
    " file? Choose \"n\" if there is one you won't use. (y/n) ";
// The pairs are column and row: the question takes rows 11 and 12, and only its second half is
// written anew when it is asked again.
constexpr std::array<PromptRecord, 2> kFormatLinePrompts{{
    {5, 11, "  Is there a format specification at the beginning of the"},
    {5, 12, kFormatLineSecond},
}};
constexpr std::array<int, 1> kFormatLineErase{12};
constexpr std::array<PromptRecord, 1> kFormatLineAgain{{{5, 12, kFormatLineSecond}}};
// Asking again erases row 12 alone, so the first half of the question on row 11 has to stay
// untouched in between.
constexpr LetterQuestion kFormatLineQuestion{.eraseFirst = {},
                                             .prompts = kFormatLinePrompts,
                                             .eraseAgain = kFormatLineErase,
                                             .promptsAgain = kFormatLineAgain,
                                             .accepted = kYesNo,
                                             .yes = kYes};

// Question 7: skip leading lines (the lines to skip are asked by AskLinesToSkip).
constexpr std::array<int, 2> kSkipFirstErase{12, 11};
constexpr std::array<PromptRecord, 1> kSkipPrompts{
    {{5, 11, " Should lines at the beginning of your file be skipped? (y/n) "}}};

// Questions 8 (weight style) and 9 (zero weights) share their erases.
constexpr std::array<int, 1> kRow11{11};
constexpr std::array<PromptRecord, 1> kWeightPrompts{
    {{5, 11, " Do you want floating-point or integer format in output? (f/i) "}}};
constexpr std::array<PromptRecord, 1> kZeroPrompts{
    {{5, 11, " Do you want to keep links with weight=0 in the output? (y/n) "}}};

// The first asking clears rows 12 and 11 because the format line question filled both; a repeat
// needs only row 11, the one row of this prompt.
constexpr LetterQuestion kSkipLinesQuestion{.eraseFirst = kSkipFirstErase,
                                            .prompts = kSkipPrompts,
                                            .eraseAgain = kRow11,
                                            .promptsAgain = kSkipPrompts,
                                            .accepted = kYesNo,
                                            .yes = kYes};
constexpr LetterQuestion kWeightQuestion{.eraseFirst = kRow11,
                                         .prompts = kWeightPrompts,
                                         .eraseAgain = kRow11,
                                         .promptsAgain = kWeightPrompts,
                                         .accepted = "fiFI",
                                         .yes = "fF"};
constexpr LetterQuestion kZeroQuestion{.eraseFirst = kRow11,
                                       .prompts = kZeroPrompts,
                                       .eraseAgain = kRow11,
                                       .promptsAgain = kZeroPrompts,
                                       .accepted = kYesNo,
                                       .yes = kYes};

// Question 10: ID numbers.
constexpr std::array<int, 1> kRow13{13};
constexpr std::array<PromptRecord, 1> kIdPrompts{
    {{5, 13, "  Does each row begin with an ID number? (y/n) "}}};
constexpr LetterQuestion kIdQuestion{.eraseFirst = {},
                                     .prompts = kIdPrompts,
                                     .eraseAgain = kRow13,
                                     .promptsAgain = kIdPrompts,
                                     .accepted = kYesNo,
                                     .yes = kYes};

// Question 10, after the ID width: skip IDs; rows 14 and 15 are erased before every asking.
constexpr std::array<int, 2> kSkipIdsErase{14, 15};
constexpr std::array<int, 3> kSkipIdsEraseAgain{14, 14, 15};
constexpr std::array<PromptRecord, 1> kSkipIdsPrompts{
    {{5, 14, " Should the ID numbers in the file be skipped? (y/n) "}}};
// The question on the ID width uses rows 14 and 15, which is why both are cleared although this
// prompt fills only row 14.
constexpr LetterQuestion kSkipIdsQuestion{.eraseFirst = kSkipIdsErase,
                                          .prompts = kSkipIdsPrompts,
                                          .eraseAgain = kSkipIdsEraseAgain,
                                          .promptsAgain = kSkipIdsPrompts,
                                          .accepted = kYesNo,
                                          .yes = kYes};

}  // namespace

// Goes through the dialogue once, with no way back to an earlier question. Both early returns lie
// before ConvertMatrix, so a format that cannot be used ends the run with no row converted.
void Program::RunProgram() {
  Console& console = console_;
  Answers& answers = answers_;

  console.ClearScreen();
  console.SetCursor(5, 10);
  WriteBanner();
  console.WaitForEnter();

  console.ClearScreen();
  // Has to come before the preview, which works on the data unit selected here.
  SelectFiles(console, kDataUnit, kOutputUnit, replaceExisting_);
  console.ClearScreen();
  PreviewData(console, kDataUnit);

  AskNodeCount();
  // Asked well before the line itself is read, because AskLinesToSkip chooses its wording by this
  // answer.
  answers.formatLinePresent = AskLetter(console, kFormatLineQuestion);
  answers.skipLeadingLines = AskLetter(console, kSkipLinesQuestion);
  answers.linesToSkip = 0;
  if (answers.skipLeadingLines) {
    // The count has to be stored before SkipLeadingLines uses it, and the lines are passed over
    // before ReadFormatLine runs.
    AskLinesToSkip();
    SkipLeadingLines();
  }
  answers.floatWeights = AskLetter(console, kWeightQuestion);
  answers.keepZeroLinks = AskLetter(console, kZeroQuestion);
  // Empty here means that there is no format line, which is a valid case for PrepareFormatText.
  // Empty after ReadFormatLine means that the line cannot be used, and ends the run.
  std::optional<FormatText> formatLine;
  if (answers.formatLinePresent) {
    formatLine = ReadFormatLine(console, formats_);
    if (!formatLine) return;
  }

  // Without IDs the two questions below are left out, and idDigits and skipIds keep their initial
  // 0 and false.
  answers.rowsHaveId = AskLetter(console, kIdQuestion);
  if (answers.rowsHaveId) {
    AskIdDigits();
    answers.skipIds = AskLetter(console, kSkipIdsQuestion);
  }
  // From here on the answers are final.
  const std::optional<RowFormat> rowFormat =
      PrepareFormatText(console, formats_, answers_, formatLine);
  if (!rowFormat) return;
  ConvertMatrix(console, formats_, answers_, *rowFormat);
}

// The item list is empty because the banner's format holds all its text as literals. The records
// start at the cursor, so RunProgram places it first.
void Program::WriteBanner() {
  Write(console_.units(), kConsoleUnit, formats_.banner, std::span<const WriteItem>{});
}

void Program::AskNodeCount() {
  console_.EraseAt(5, 9);
  answers_.nodeCount = AskNumberInRange(console_, 9, kNodeCountQuestion);
}

// Relies on formatLinePresent being answered already, and is called only after a yes to skipping.
void Program::AskLinesToSkip() {
  const NumberQuestion& question =
      answers_.formatLinePresent ? kSkipWithFormatQuestion : kSkipQuestion;
  answers_.linesToSkip = AskNumberInRange(console_, 12, question);
}

// Each skipped line is read as one whole record, whatever it holds; only the count matters.
void Program::SkipLeadingLines() { SkipDataLines(console_, answers_.linesToSkip); }

// The prompt stands on row 14 and the number is asked on row 15; the question on skipping IDs then
// erases both rows.
void Program::AskIdDigits() {
  console_.PromptAt(5, 14, kIdDigitsFirst);
  answers_.idDigits = AskNumberInRange(console_, 15, kIdDigitsQuestion, kIdDigitsFirst);
}

}  // namespace zelkova
