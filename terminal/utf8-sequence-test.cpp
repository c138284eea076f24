// Tests of the UTF-8 sequences that a terminal is given as characters.
#include "terminal/utf8-sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zelkova {
namespace {

using namespace std::string_view_literals;

// Checks the UTF-8 rule through ScanSequence, DecodeUtf8, AppendUtf8 and IsFormatOrSeparator, with
// one table of cases per test and no state shared between tests. Each row records its own
// __LINE__, which SCOPED_TRACE adds to a failure message, so a failing row can be found although
// the expectations stand in a common loop. The expectations are EXPECT, not ASSERT, so the rows
// after a failing one still run. IsShownCode is reached only through ScanSequence, whose Character
// rows depend on it.
TEST(Utf8SequenceTest, KindsAndLengths) {
  struct Case {
    int line;
    std::string_view bytes;
    SequenceKind kind;
    std::size_t length;
  };
  // The rows stand in pairs around the limits that the decoder sets on the second byte. After the
  // lead E0 that byte must be at least A0, so E0 A0 80 is a Character and E0 9F BF is not; after
  // ED it may be at most 9F, which shuts out the surrogates. The limit is tested as soon as the
  // second byte is present: E0 80 is already a Byte, while E0 alone is Unfinished. The "!" after
  // C3 A9 shows that the scan ends with the first sequence.
  const Case cases[] = {
      {__LINE__, "\xC2\xA0"sv, SequenceKind::Character, 2},          // U+00A0, the first shown
      {__LINE__, "\xC2\x9F"sv, SequenceKind::Byte, 1},               // U+009F, a C1 control
      {__LINE__, "\xC3\xA9!"sv, SequenceKind::Character, 2},         // é
      {__LINE__, "\xDF\xBF"sv, SequenceKind::Character, 2},          // U+07FF
      {__LINE__, "\xE0\xA0\x80"sv, SequenceKind::Character, 3},      // U+0800
      {__LINE__, "\xE0\x9F\xBF"sv, SequenceKind::Byte, 1},           // overlong U+07FF
      {__LINE__, "\xED\x9F\xBF"sv, SequenceKind::Character, 3},      // U+D7FF
      {__LINE__, "\xED\xA0\x80"sv, SequenceKind::Byte, 1},           // U+D800, a surrogate
      {__LINE__, "\xED\xBF\xBF"sv, SequenceKind::Byte, 1},           // U+DFFF
      {__LINE__, "\xEE\x80\x80"sv, SequenceKind::Character, 3},      // U+E000
      {__LINE__, "\xEF\xBF\xBD"sv, SequenceKind::Character, 3},      // U+FFFD
      {__LINE__, "\xF0\x90\x80\x80"sv, SequenceKind::Character, 4},  // U+10000
      {__LINE__, "\xF0\x8F\xBF\xBF"sv, SequenceKind::Byte, 1},       // overlong U+FFFF
      {__LINE__, "\xF4\x8F\xBF\xBF"sv, SequenceKind::Character, 4},  // U+10FFFF
      {__LINE__, "\xF4\x90\x80\x80"sv, SequenceKind::Byte, 1},       // U+110000
      {__LINE__, "\xF5\x80\x80\x80"sv, SequenceKind::Byte, 1},
      {__LINE__, "\xC0\x80"sv, SequenceKind::Byte, 1},
      {__LINE__, "\xC1\xBF"sv, SequenceKind::Byte, 1},
      {__LINE__, "\x80"sv, SequenceKind::Byte, 1},
      {__LINE__, "\xBF\xBF"sv, SequenceKind::Byte, 1},
      {__LINE__, "\xFF"sv, SequenceKind::Byte, 1},
      {__LINE__, "\xE2\x80\x8B"sv, SequenceKind::Byte, 1},       // U+200B, a format character
      {__LINE__, "\xE2\x80\x8A"sv, SequenceKind::Character, 3},  // U+200A, a space
      {__LINE__, "\xE2\x80\xA8"sv, SequenceKind::Byte, 1},       // U+2028, a line separator
      {__LINE__, "\xE2\x80\xAF"sv, SequenceKind::Character, 3},  // U+202F
      // Cut short: further bytes could still finish it.
      {__LINE__, "\xC3"sv, SequenceKind::Unfinished, 1},
      {__LINE__, "\xE4\xB8"sv, SequenceKind::Unfinished, 2},
      {__LINE__, "\xE0"sv, SequenceKind::Unfinished, 1},
      {__LINE__, "\xF0\x9F\x98"sv, SequenceKind::Unfinished, 3},
      {__LINE__, "\xF4\x8F"sv, SequenceKind::Unfinished, 2},
      // Cut short, but no further byte could make it well-formed.
      {__LINE__, "\xE0\x80"sv, SequenceKind::Byte, 1},
      {__LINE__, "\xED\xA0"sv, SequenceKind::Byte, 1},
      {__LINE__, "\xF4\x90"sv, SequenceKind::Byte, 1},
      {__LINE__, "\xF0\x9F\x41"sv, SequenceKind::Byte, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Sequence s = ScanSequence(c.bytes.data(), c.bytes.size());
    // Byte has two sources: a malformed start, and a well-formed sequence whose code point is not
    // shown. C2 9F decodes to U+009F, below the first shown U+00A0, so it gives Byte just as the
    // stray 80 does.
    EXPECT_EQ(s.kind, c.kind);
    // For a Byte the length is 1 even where DecodeUtf8 took more: E2 80 8B decodes with length 3
    // but scans with length 1, which leaves 80 and 8B to be scanned on their own.
    EXPECT_EQ(s.length, c.length);
  }
}

// DecodeUtf8 judges only the form, so code points that ScanSequence turns into a Byte, such as
// U+0085 and U+200B, are Complete here with their full length.
TEST(Utf8SequenceTest, DecodesWellFormedSequencesOnly) {
  struct Case {
    int line;
    std::string_view bytes;
    Utf8Status status;
    std::size_t length;
    char32_t code;
  };
  // For F0 9F 98 80 the lead leaves 0, and each further byte shifts in six bits: 0x1F, then 0x7D8,
  // then 0x1F600. The cut F0 9F has gathered 0x1F by the time the bytes run out, yet its code must
  // be 0, so that no partial value gets out.
  const Case cases[] = {
      {__LINE__, "a"sv, Utf8Status::Complete, 1, 'a'},
      {__LINE__, "\x1b["sv, Utf8Status::Complete, 1, 0x1B},
      {__LINE__, "\xC2\x85"sv, Utf8Status::Complete, 2, 0x85},  // a C1 control, yet well-formed
      {__LINE__, "\xC3\xA9"sv, Utf8Status::Complete, 2, 0xE9},
      {__LINE__, "\xCC\x81"sv, Utf8Status::Complete, 2, 0x301},  // a combining mark
      {__LINE__, "\xE2\x80\x8B"sv, Utf8Status::Complete, 3, 0x200B},
      {__LINE__, "\xF0\x9F\x98\x80"sv, Utf8Status::Complete, 4, 0x1F600},
      {__LINE__, "\xED\xA0\x80"sv, Utf8Status::Invalid, 1, 0},  // a surrogate
      {__LINE__, "\xC0\xAF"sv, Utf8Status::Invalid, 1, 0},
      {__LINE__, "\xBF"sv, Utf8Status::Invalid, 1, 0},
      {__LINE__, "\xF0\x9F"sv, Utf8Status::Unfinished, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Utf8Decoded d = DecodeUtf8(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(d.status, c.status);
    EXPECT_EQ(d.length, c.length);
    EXPECT_EQ(d.code, c.code);
  }
}

// The encoding of a code point at each length's edges is the sequence the decoder takes back.
TEST(Utf8SequenceTest, AppendUtf8WritesTheSequenceOfACodePoint) {
  struct Case {
    int line;
    char32_t code;
    std::string_view bytes;
  };
  const Case cases[] = {
      {__LINE__, U'A', "A"sv},
      {__LINE__, 0x7F, "\x7F"sv},
      {__LINE__, 0x80, "\xC2\x80"sv},
      {__LINE__, 0xE9, "\xC3\xA9"sv},
      {__LINE__, 0x7FF, "\xDF\xBF"sv},
      {__LINE__, 0x800, "\xE0\xA0\x80"sv},
      {__LINE__, 0xFFFD, "\xEF\xBF\xBD"sv},
      {__LINE__, 0x10000, "\xF0\x90\x80\x80"sv},
      {__LINE__, 0x10FFFF, "\xF4\x8F\xBF\xBF"sv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The text already in the string shows that AppendUtf8 adds to it: were the string replaced,
    // substr(1) would lack the first byte of the sequence and the comparison would fail.
    std::string out = "x";
    AppendUtf8(out, c.code);
    EXPECT_EQ(out.substr(1), c.bytes);
    // Decoding starts past the "x". DecodeUtf8 needs at least one byte, which holds because
    // AppendUtf8 writes one to four for any code.
    const Utf8Decoded back = DecodeUtf8(out.data() + 1, out.size() - 1);
    EXPECT_EQ(back.status, Utf8Status::Complete);
    EXPECT_EQ(back.length, c.bytes.size());
    EXPECT_EQ(back.code, c.code);
  }
}

TEST(Utf8SequenceTest, FormatCharactersAndSeparators) {
  struct Case {
    int line;
    char32_t c;
    bool invisible;
  };
  // Both ends of every range in kFormatOrSeparator have a row, and many neighbours just outside
  // have one too. U+2065 lies in a gap of one: the search finds the range from U+2066, steps back
  // to the one ending at U+2064, and gives false. U+00A0 comes before the first range, where there
  // is nothing to step back to. A range added to the table needs rows for its ends here.
  const Case cases[] = {
      {__LINE__, 0xA0, false},     {__LINE__, 0xAC, false},    {__LINE__, 0xAD, true},
      {__LINE__, 0xAE, false},     {__LINE__, 0x5FF, false},   {__LINE__, 0x600, true},
      {__LINE__, 0x605, true},     {__LINE__, 0x606, false},   {__LINE__, 0x61C, true},
      {__LINE__, 0x6DD, true},     {__LINE__, 0x70F, true},    {__LINE__, 0x890, true},
      {__LINE__, 0x891, true},     {__LINE__, 0x8E2, true},    {__LINE__, 0x180E, true},
      {__LINE__, 0x200A, false},   {__LINE__, 0x200B, true},   {__LINE__, 0x200F, true},
      {__LINE__, 0x2010, false},   {__LINE__, 0x2027, false},  {__LINE__, 0x2028, true},
      {__LINE__, 0x2029, true},    {__LINE__, 0x202A, true},   {__LINE__, 0x202E, true},
      {__LINE__, 0x202F, false},   {__LINE__, 0x205F, false},  {__LINE__, 0x2060, true},
      {__LINE__, 0x2064, true},    {__LINE__, 0x2065, false},  {__LINE__, 0x2066, true},
      {__LINE__, 0x206F, true},    {__LINE__, 0x2070, false},  {__LINE__, 0xFEFE, false},
      {__LINE__, 0xFEFF, true},    {__LINE__, 0xFF00, false},  {__LINE__, 0xFFF9, true},
      {__LINE__, 0xFFFB, true},    {__LINE__, 0xFFFC, false},  {__LINE__, 0x110BD, true},
      {__LINE__, 0x110CD, true},   {__LINE__, 0x1342F, false}, {__LINE__, 0x13430, true},
      {__LINE__, 0x13439, true},   {__LINE__, 0x1343F, true},  {__LINE__, 0x13440, false},
      {__LINE__, 0x1BCA0, true},   {__LINE__, 0x1BCA3, true},  {__LINE__, 0x1D173, true},
      {__LINE__, 0x1D17A, true},   {__LINE__, 0x1D17B, false}, {__LINE__, 0x1F600, false},
      {__LINE__, 0xE0000, false},  {__LINE__, 0xE0001, true},  {__LINE__, 0xE0002, false},
      {__LINE__, 0xE0020, true},   {__LINE__, 0xE007F, true},  {__LINE__, 0xE0080, false},
      {__LINE__, 0x10FFFF, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(IsFormatOrSeparator(c.c), c.invisible);
  }
}

}  // namespace
}  // namespace zelkova
