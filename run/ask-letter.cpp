// One-letter questions asked at fixed screen positions until an accepted letter is typed.
#include "run/ask-letter.h"

namespace zelkova {
namespace {

constexpr int kEraseColumn = 5;

void EraseRows(Console& console, std::span<const int> rows) {
  for (const int row : rows) console.EraseAt(kEraseColumn, row);
}

void WritePrompts(Console& console, std::span<const PromptRecord> prompts) {
  for (const PromptRecord& prompt : prompts)
    console.PromptAt(prompt.column, prompt.row, prompt.text);
}

}  // namespace

bool AskLetter(Console& console, const LetterQuestion& question) {
  EraseRows(console, question.eraseFirst);
  WritePrompts(console, question.prompts);
  for (;;) {
    const char answer = console.ReadLetter();
    if (question.accepted.find(answer) != std::string_view::npos) {
      return question.yes.find(answer) != std::string_view::npos;
    }
    EraseRows(console, question.eraseAgain);
    WritePrompts(console, question.promptsAgain);
  }
}

}  // namespace zelkova
