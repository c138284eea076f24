// The kinds of question whose answers the line editor keeps apart.
#pragma once

#include <cstdint>

namespace zelkova {

// What a line typed at the console answers: Up and Down go through the answers of its kind
// alone, and a name is completed with Tab.
enum class AnswerKind : std::uint8_t {
  Letter,  // a one-letter question (y/n, i/f, Y or N), and any line of no other kind
  Number,  // a numeric question
  Name,    // the data file's and the output file's name, and the name at "UNIT 2?"
};

inline constexpr int kAnswerKinds = 3;

}  // namespace zelkova
