// How many cells of a terminal a character shown as such takes.
#pragma once

#include <cstddef>

namespace zelkova {

// The cells that the well-formed UTF-8 sequence data[0, length) takes on a terminal: 0 for a
// combining mark, which joins the character before it; 2 for the wide characters of East Asian
// scripts and the emoji shown wide; 1 for every other.
int CellWidth(const char* data, std::size_t length);

}  // namespace zelkova
