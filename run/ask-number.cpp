// Number questions asked at fixed screen positions, each answer read with ReadNumber.
#include "run/ask-number.h"

namespace zelkova {
namespace {

constexpr int kQuestionColumn = 5;

// The answer to a number question: the value of the digits typed and its 16-bit number.
struct TypedNumber {
  float value = 0;
  std::int16_t number = 0;
};

TypedNumber AskTyped(Console& console, int row, std::string_view prompt, std::string_view above) {
  console.PromptAt(kQuestionColumn, row, prompt);
  console.Ask({above, prompt});
  TypedNumber typed;
  std::int16_t endPosition = 0;
  console.ReadNumber(typed.value, typed.number, endPosition);
  return typed;
}

}  // namespace

std::int16_t AskNumber(Console& console, int row, std::string_view prompt, std::string_view above) {
  return AskTyped(console, row, prompt, above).number;
}

std::int16_t AskNumberInRange(Console& console, int row, const NumberQuestion& question,
                              std::string_view above) {
  const NumberRange range = question.range;
  for (;;) {
    // The digits typed are a whole number, or one too large for a single-precision value.
    const TypedNumber typed = AskTyped(console, row, question.prompt, above);
    if (typed.value >= static_cast<float>(range.low) &&
        typed.value <= static_cast<float>(range.high)) {
      return typed.number;
    }
    console.NoteRefused();
    console.EraseAt(kQuestionColumn, row);
  }
}

}  // namespace zelkova
