// The one UTF-8 rule: the decoding of a sequence, and the format characters and separators that
// a terminal is not given as characters.
#include "terminal/utf8-sequence.h"

#include <algorithm>
#include <iterator>

namespace zelkova {
namespace {

struct CodeRange {
  char32_t first;
  char32_t last;
};

// The code points of the general categories Cf, Zl and Zp, in ascending order without overlap:
// those of Unicode 14, and U+13439 to U+1343F, format characters since Unicode 15. A code point
// added to these categories later is missing until it is added here.
constexpr CodeRange kFormatOrSeparator[]{
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

// The smallest code point that a terminal is given as a character: below it stand the C0 and
// C1 controls.
constexpr char32_t kFirstShown = 0xA0;

}  // namespace

bool IsFormatOrSeparator(char32_t c) {
  const CodeRange* after =
      std::upper_bound(std::begin(kFormatOrSeparator), std::end(kFormatOrSeparator), c,
                       [](char32_t value, const CodeRange& r) { return value < r.first; });
  return after != std::begin(kFormatOrSeparator) && c <= std::prev(after)->last;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool IsShownCode(char32_t c) { return c >= kFirstShown && !IsFormatOrSeparator(c); }

Utf8Decoded DecodeUtf8(const char* data, std::size_t count) {
  const auto byte = [data](std::size_t i) { return static_cast<unsigned char>(data[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {Utf8Status::Complete, 1, lead};
  // The length of the sequence that the lead byte starts and the range of its second byte,
  // which excludes the overlong forms, the surrogates and the code points past U+10FFFF.
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  char32_t c = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {Utf8Status::Invalid, 1, 0};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= count) return {Utf8Status::Unfinished, count, 0};
    const unsigned char b = byte(i);
    if (b < low || b > high) return {Utf8Status::Invalid, 1, 0};
    c = (c << 6) | (b & 0x3Fu);
    low = 0x80;
    high = 0xBF;
  }
  return {Utf8Status::Complete, length, c};
}

Sequence ScanSequence(const char* data, std::size_t count) {
  const Utf8Decoded d = DecodeUtf8(data, count);
  if (d.status == Utf8Status::Unfinished) return {SequenceKind::Unfinished, d.length};
  if (d.status == Utf8Status::Complete && IsShownCode(d.code)) {
    return {SequenceKind::Character, d.length};
  }
  return {SequenceKind::Byte, 1};
}

}  // namespace zelkova
