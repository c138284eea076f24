// UTF-8 sequences in record bytes, and which of them a terminal shows as characters.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zelkova {

// What starts at a position of record bytes.
enum class SequenceKind : std::uint8_t {
  Byte,        // one byte shown as its glyph: it starts no character that is shown as such
  Character,   // a well-formed sequence of a character that is shown as such
  Unfinished,  // the bytes end inside what further bytes could still make well-formed
};

struct Sequence {
  SequenceKind kind;
  std::size_t length;  // the bytes it takes: 1 for Byte, all those present for Unfinished
};

// Classifies the bytes at data[0, count), count > 0. A Character is a well-formed sequence (the
// shortest form, no surrogate, at most U+10FFFF) of a code point of U+00A0 or above that is not
// a format character or a separator: C0 and C1 controls, format characters such as the
// byte-order mark and the direction marks, line and paragraph separators and every malformed
// byte stay visible as glyphs, one per byte.
Sequence ScanSequence(const char* data, std::size_t count);

// True for the code points of Unicode's general categories Cf (format characters), Zl and Zp
// (line and paragraph separators).
bool IsFormatOrSeparator(char32_t c);

}  // namespace zelkova
