// One-letter questions asked at fixed screen positions until an accepted letter is typed.
#include "run/ask-letter.h"

#include <algorithm>
#include <array>

namespace zelkova {
namespace {

constexpr int kEraseColumn = 5;
constexpr std::size_t kMostPromptRecords = 2;  // the rows a question's prompt takes at most

void EraseRows(Console& console, std::span<const int> rows) {
  for (const int row : rows) console.EraseAt(kEraseColumn, row);
}

void WritePrompts(Console& console, std::span<const PromptRecord> prompts) {
  for (const PromptRecord& prompt : prompts)
    console.PromptAt(prompt.column, prompt.row, prompt.text);
}

}  // namespace

// Returns true when the accepted letter is also in `yes`, false for any other accepted one: with
// accepted "YN" and yes "Y", N gives false and X asks again. A letter in `yes` alone is refused,
// so `yes` must be a subset of `accepted`.
bool AskLetter(Console& console, const LetterQuestion& question) {
  EraseRows(console, question.eraseFirst);
  WritePrompts(console, question.prompts);
  std::array<std::string_view, kMostPromptRecords> texts;
  // Prompts past the array's size are still drawn above, but their text is not passed to Ask.
  const std::size_t count = std::min(question.prompts.size(), texts.size());
  for (std::size_t i = 0; i < count; ++i) texts[i] = question.prompts[i].text;
  console.Ask(std::span<const std::string_view>(texts.data(), count));
  for (;;) {
    const char answer = console.ReadLetter();
    if (question.accepted.find(answer) != std::string_view::npos) {
      return question.yes.find(answer) != std::string_view::npos;
    }
    console.NoteRefused();
    // A retry redraws from its own rows and prompts, which may differ from the first; Ask is not
    // repeated.
    EraseRows(console, question.eraseAgain);
    WritePrompts(console, question.promptsAgain);
  }
}

}  // namespace zelkova
