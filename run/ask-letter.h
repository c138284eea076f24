// One-letter questions asked at fixed screen positions until an accepted letter is typed.
#pragma once

#include <span>
#include <string_view>

#include "console/console.h"

namespace zelkova {

// One prompt record: its text written with (A,$) at (column, row).
struct PromptRecord {
  int column = 5;
  int row = 0;
  std::string_view text;
};

// A question as the screen shows it. Each erased row is erased from column 5 (Console::EraseAt).
struct LetterQuestion {
  std::span<const int> eraseFirst;             // rows erased before the first asking
  std::span<const PromptRecord> prompts;       // written before the first reading
  std::span<const int> eraseAgain;             // rows erased after a refused answer
  std::span<const PromptRecord> promptsAgain;  // written after those erases
  std::string_view accepted;                   // letters compared exactly, case included
  std::string_view yes;                        // the accepted letters that mean yes
};

// Asks `question` until the first character of a typed line is an accepted letter; true when it
// is a yes letter. A refused answer is never reported: the question is simply asked again.
bool AskLetter(Console& console, const LetterQuestion& question);

}  // namespace zelkova
