// The program-wide state of one conversion run: its answers, row format, buffers and formats.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/number-reader.h"
#include "format/compiled-format.h"
#include "run/run-formats.h"

namespace zelkova {

inline constexpr int kFormatTextLength = 70;
inline constexpr std::size_t kDataLineLength = 2000;  // the least `dataLine` holds

// FormatText: the record format of one matrix row, blank-padded; position p is element p - 1.
using FormatText = std::array<char, kFormatTextLength>;

// The answers of the dialogue; all 0 or false until their question is answered.
struct Answers {
  std::int16_t nodeCount = 0;  // 5 to 32767
  bool formatLinePresent = false;
  bool skipLeadingLines = false;
  std::int16_t linesToSkip = 0;  // 0 to 200
  bool floatWeights = false;
  bool keepZeroLinks = false;
  bool rowsHaveId = false;
  std::int16_t idDigits = 0;  // 1 to 20 when asked
  bool skipIds = false;
};

// Everything the run driver, the format acquisition and the matrix conversion share. It lives
// for the whole run; `main` creates it through Program.
struct RunState {
  RunState() {
    formatText.fill(' ');
    dataLine.assign(kDataLineLength, ' ');
    answerLine.fill(' ');
  }

  const RunFormats formats = CompileRunFormats();  // compiled once, when the run is set up
  Answers answers;
  FormatText formatText;
  // `formatText` compiled once it is final, for the decoding of every row.
  CompiledFormat rowFormat;
  std::int16_t columnWidth = 0;    // digits per matrix column, when there is no format line
  std::int16_t leadingSpaces = 0;  // spaces before the first column, when there is no format line
  // The answer 0 to the digits per column: each row is a line of separated values, read
  // without `formatText`.
  bool separatedValues = false;
  // The whole data line of a matrix row as read, however long, blank-padded to at
  // least kDataLineLength characters; its storage follows the longest row.
  std::string dataLine;
  NumberReader numberReader;
  AnswerLine answerLine;
};

}  // namespace zelkova
