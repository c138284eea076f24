// The console of a run (`Console`): the conventions every screen of the dialogue follows.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "console/answer.h"
#include "console/fixed-formats.h"
#include "format/compiled-format.h"
#include "terminal/terminal.h"
#include "units/units.h"

namespace zelkova {

// The console side of a run: the units, the terminal and the fixed formats of the screens.
// `main` creates one and hands it to the run driver.
class Console {
 public:
  explicit Console(Units& units);

  Units& units() { return units_; }
  Terminal& terminal() { return units_.terminal(); }

  // Clears the screen and puts the cursor at the top left; the console unit's state (a line
  // end owed, a prompt open) stays as it was.
  void ClearScreen() { terminal().ClearScreen(); }
  void SetCursor(int column, int row) { terminal().SetCursor(column, row); }

  const FixedFormats& formats() const { return formats_; }

  // Writes `text` to the console with the format (A,$): a record without line end.
  void WritePrompt(std::string_view text);
  // Writes `text` to the console with the format (A): a record with its line end owed.
  void WriteLine(std::string_view text);
  // SetCursor(column, row), then `blankLine_` with (A,$): 69 or 70 cells from there erased; at
  // a terminal that takes cursor sequences the row is erased to its end first.
  void EraseAt(int column, int row);
  // SetCursor(column, row), then `text` with (A,$).
  void PromptAt(int column, int row, std::string_view text);
  // Reads one console line with (A) into one character: its first character, or a blank.
  char ReadLetter();
  // Reads one console line with (A) into `length` characters, blank-padded.
  void ReadText(char* text, std::size_t length);
  // Reads one whole console line with (A): a line longer than the console record holds stops
  // the run (F6407) rather than being cut.
  void ReadLine(std::string& line);
  // SetCursor(column, row), then `format` with `text`, every byte of it shown as one cell (the
  // data lines, whose bytes the ruler counts).
  void ShowDataAt(int column, int row, const CompiledFormat& format, std::string_view text);
  // "  press Enter to continue" at (5, 23), one line read and ignored, the row erased.
  void WaitForEnter();
  // The numeric answer reader: reads one console line with (80A1) into answerLine() and returns
  // the value of the run of digits that begins at its first non-blank character, in `value`,
  // its rounded low 16 bits in `number` (a value above 32767 gives 32767) and the position
  // that ends the run in `endPosition` (0 for a blank line).
  void ReadNumber(float& value, std::int16_t& number, std::int16_t& endPosition);
  // The first 80 characters of the line ReadNumber read last, blank-padded.
  const AnswerLine& answerLine() const { return answerLine_; }

  // Names the question that the next console READs answer: the texts of its prompt records,
  // each less the blanks around it, joined by one blank. An end of the answers stops the run
  // with a report that names it.
  void Ask(std::span<const std::string_view> promptTexts);
  void Ask(std::initializer_list<std::string_view> promptTexts) {
    Ask(std::span<const std::string_view>(promptTexts.begin(), promptTexts.size()));
  }
  // Tells of an answer just refused: with piped answers, one line on standard error that
  // quotes the answer line and the question; at a terminal nothing, as the screen asks again.
  void NoteRefused(std::string_view cause = {});

 private:
  Units& units_;
  std::string blankLine_;  // 70 blanks, written to erase a row
  std::string question_;   // the question being asked (Ask)
  FixedFormats formats_;
  AnswerLine answerLine_{};            // blanked and refilled by every ReadNumber
  std::array<char, 80> numberText_{};  // the text handed to TextToReal, blanked every call
};

}  // namespace zelkova
