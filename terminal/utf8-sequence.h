// The one UTF-8 rule of the terminal layer: what a well-formed sequence is, and which of them a
// terminal shows as characters. The key decoder, the display of records and of the edited line,
// and the cell widths all decode by it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zelkova {

// What DecodeUtf8 finds at a position.
enum class Utf8Status : std::uint8_t {
  Invalid,     // the byte starts no well-formed sequence: it stands alone
  Complete,    // a well-formed sequence, of `length` bytes
  Unfinished,  // the bytes end inside what further bytes could still make well-formed
};

struct Utf8Decoded {
  Utf8Status status;
  std::size_t length;  // 1 for Invalid, all the bytes present for Unfinished
  char32_t code;       // the code point of a Complete sequence; otherwise 0
};

// Decodes the sequence at data[0, count), count > 0. Well-formed is the shortest form of a code
// point up to U+10FFFF that is no surrogate; an ASCII byte is a Complete sequence of its own.
Utf8Decoded DecodeUtf8(const char* data, std::size_t count);

// Appends the UTF-8 sequence of `code`, a code point up to U+10FFFF: the inverse of DecodeUtf8,
// for the cells that a terminal emulator gives back as code points.
void AppendUtf8(std::string& out, char32_t code);

// True for the code points that a terminal is given as characters: U+00A0 and above, less the
// format characters and separators (IsFormatOrSeparator).
bool IsShownCode(char32_t c);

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

// Classifies the bytes at data[0, count), count > 0. A Character is a Complete sequence of
// DecodeUtf8 whose code point IsShownCode: C0 and C1 controls, format characters such as the
// byte-order mark and the direction marks, line and paragraph separators and every malformed
// byte stay visible as glyphs, one per byte.
Sequence ScanSequence(const char* data, std::size_t count);

// True for the code points of Unicode's general categories Cf (format characters), Zl and Zp
// (line and paragraph separators).
bool IsFormatOrSeparator(char32_t c);

}  // namespace zelkova
