// The rendering of record bytes on a terminal: UTF-8 text as such, other bytes as glyphs.
#pragma once

#include <cstddef>

namespace zelkova {

// The most bytes that one record byte becomes.
inline constexpr std::size_t kGlyphBytes = 3;

// The most bytes at the end of a piece of a record that can be held back for the next piece:
// the start of a UTF-8 sequence that the next piece may finish.
inline constexpr std::size_t kHeldBytesMost = 3;

// Copies `count` bytes to `out` (room for kGlyphBytes * count), each printable ASCII byte as
// itself and every other byte as its glyph in UTF-8: one screen cell per byte. Returns the
// bytes written.
std::size_t RenderGlyphs(const char* data, std::size_t count, char* out);

// Copies `count` bytes to `out` (room for kGlyphBytes * count) as text in UTF-8: each sequence
// that ScanSequence finds a Character as itself, every other byte as with RenderGlyphs. With
// `moreFollow` (the record goes on in another piece), rendering stops before a tail of at most
// kHeldBytesMost bytes that the following bytes could still make a shown character; otherwise such
// a tail is rendered as glyphs. Sets `taken` to the bytes rendered and returns the bytes written.
std::size_t RenderText(const char* data, std::size_t count, bool moreFollow, char* out,
                       std::size_t& taken);

}  // namespace zelkova
