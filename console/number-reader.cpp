// The numeric answer read from the console.
#include "console/number-reader.h"

#include "format/items.h"
#include "format/statements.h"

namespace zelkova {

// Blanks both buffers, has the 80A1 read fill `line` one character per element, and leaves the
// parsing to ParseNumberAnswer, whose three results go out through the reference parameters.
void NumberReader::ReadNumber(Console& console, float& value, std::int16_t& number,
                              std::int16_t& endPosition, AnswerLine& line) {
  line.fill(' ');
  numberText_.fill(' ');
  Read(console.units(), kConsoleUnit, console.formats().answerLine,
       {TextArray(line.data(), 1, static_cast<std::int32_t>(line.size()))});
  const NumberAnswer answer = ParseNumberAnswer(line, numberText_);
  value = answer.value;
  number = answer.number;
  endPosition = answer.endPosition;
}

}  // namespace zelkova
