// How many cells of a terminal a character shown as such takes.
#pragma once

#include <cstddef>

namespace zelkova {

// The cells that the code point `c` takes on a terminal when shown as a character: 0 for a
// combining mark, which joins the character before it; 2 for the wide characters of East Asian
// scripts and the emoji shown wide; 1 for every other.
int CodeWidth(char32_t c);

// CodeWidth of the well-formed UTF-8 sequence data[0, length), decoded by DecodeUtf8.
int CellWidth(const char* data, std::size_t length);

}  // namespace zelkova
