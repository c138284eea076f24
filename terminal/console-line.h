// The size of a console line, which the line editor and the console unit share.
#pragma once

#include <cstddef>

namespace zelkova {

// The most bytes of data in one line typed at the console, the longest answer of the dialogue:
// the line editor takes no more, and the console unit's record holds them and the line end.
inline constexpr std::size_t kConsoleLineBytes = 131;

}  // namespace zelkova
