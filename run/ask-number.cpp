// Number questions asked at fixed screen positions, each answer read with ReadNumber.
#include "run/ask-number.h"

namespace zelkova {
namespace {

constexpr int kQuestionColumn = 5;

}  // namespace

std::int16_t AskNumber(Console& console, RunState& state, int row, std::string_view prompt,
                       std::string_view above) {
  console.PromptAt(kQuestionColumn, row, prompt);
  // The screen already shows the prompt here; Ask is handed both texts of a two-row question,
  // upper one first.
  console.Ask({above, prompt});
  float value = 0;
  std::int16_t number = 0;
  std::int16_t endPosition = 0;
  // The typed line stays in state.answerLine, where AskColumnWidth checks that it starts with a
  // digit.
  state.numberReader.ReadNumber(console, value, number, endPosition, state.answerLine);
  return number;
}

std::int16_t AskNumberInRange(Console& console, RunState& state, int row, std::string_view prompt,
                              int low, int high, std::string_view above) {
  for (;;) {
    const std::int16_t number = AskNumber(console, state, row, prompt, above);
    // Both bounds are accepted; with low above high no answer would ever pass.
    if (number >= low && number <= high) return number;
    console.NoteRefused();
    // Only this row is cleared, since AskNumber rewrites just the prompt.
    console.EraseAt(kQuestionColumn, row);
  }
}

}  // namespace zelkova
