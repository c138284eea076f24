// The record format of the matrix rows: the data file's own format line, or one built from
// the answers, shown on screen before the conversion.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "console/console.h"
#include "format/compiled-format.h"
#include "run/answers.h"
#include "run/run-formats.h"

namespace zelkova {

inline constexpr int kFormatTextLength = 70;

// FormatText: the record format of one matrix row, blank-padded; position p is element p - 1.
using FormatText = std::array<char, kFormatTextLength>;

// The record format of the rows as the format acquisition leaves it for the conversion.
struct RowFormat {
  // The format as row 18 shows it: the converted format line, or the one built from the
  // answers; blank for rows of separated values.
  FormatText text{};
  CompiledFormat compiled;  // `text` compiled once, for the decoding of every row
  // The answer 0 to the digits per column: each row is a line of separated values, read
  // without `text`.
  bool separatedValues = false;
  std::int16_t columnWidth = 0;    // digits per matrix column, when there is no format line
  std::int16_t leadingSpaces = 0;  // spaces before the first column, when there is no format line
};

// What the conversion of a format line's F descriptors found.
enum class FormatLineFault : std::uint8_t {
  None,
  NoPoint,   // an F descriptor met ")" (or the end of the text) before a "."
  BadDigit,  // the character after the point is not a digit
};

struct FormatLineCheck {
  FormatLineFault fault = FormatLineFault::None;
  int position = 0;  // the position (from 1) that the report names
};

// True when one of positions 1 to 50 of `text` holds "(".
bool HasOpeningParenthesis(const FormatText& text);

// Turns every Fw.d (or fw.d) of the specification, in groups at any depth and at any position,
// into iw followed by two blanks: the letter becomes "i", the point and the one digit after it
// become blanks. The ")" that closes the specification ends the conversion, as does a ")" before
// any "(". Stops at the first fault, leaving the text as changed so far.
FormatLineCheck ConvertFDescriptors(FormatText& text);

// `text` compiled as the format of the rows, whose items are the ID when rows have one and then
// the node count of values. For a format line, the data step that format control hands the
// first number of a row (a kept ID, or a value) when that step is A, or I of width 0, which
// would give the number of the field's bytes or of no characters at all, is made an L step: the
// decoding of the first row then stops the run where an item meets it, with F6207, as an E, D or
// G step stops it in the integer style. A skipped ID takes any descriptor, unless the step that
// edits it also edits such a number.
CompiledFormat CompileRowFormat(const FormatText& text, const Answers& answers, bool formatLine);

// Reads and drops the next `count` lines of unit 1, each one whole record whatever it holds: the
// leading lines of the data file's head, and on a second reading its format line too.
void SkipDataLines(Console& console, int count);

// Reads the format line of unit 1. When it has no "(" in positions 1 to 50, writes the failure
// screen and returns nothing: the run then ends normally.
std::optional<FormatText> ReadFormatLine(Console& console, const RunFormats& formats);

// The final row format: the format line that was read, `formatLine`, converted (unless the data
// file is UTF-16 text, whose first row stops the run), or, without one, a format built from
// the answers (asking the two questions it needs); compiled, and shown on rows 18 and 20.
// Nothing when the format line cannot be converted; its report has then been written and the
// run ends normally.
std::optional<RowFormat> PrepareFormatText(Console& console, const RunFormats& formats,
                                           const Answers& answers,
                                           const std::optional<FormatText>& formatLine);

}  // namespace zelkova
