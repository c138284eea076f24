// The rendering of record bytes on a terminal as the console's glyphs.
#pragma once

#include <cstddef>

namespace zelkova {

// The most bytes that one record byte becomes.
inline constexpr std::size_t kGlyphBytes = 3;

// Copies `count` bytes to `out` (room for kGlyphBytes * count), each printable ASCII byte as
// itself and every other byte as its glyph in UTF-8; returns the bytes written.
std::size_t RenderGlyphs(const char* data, std::size_t count, char* out);

}  // namespace zelkova
