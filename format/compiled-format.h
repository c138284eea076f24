// A format specification compiled into a flat sequence of steps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/integer-layout.h"

namespace zelkova {

// The data steps come first, Integer to Hex, and IsDataStep relies on that order: a new data
// step goes among them, any other step after them.
enum class StepKind : std::uint8_t {
  Integer,     // Iw, Iw.m
  Real,        // Fw.d
  RealD,       // Dw.d
  RealE,       // Ew.d, Ew.dEe
  RealG,       // Gw.d, Gw.dEe
  Logical,     // Lw
  Character,   // A, Aw
  Hex,         // Z, Zw
  Literal,     // 'text', nH
  Scale,       // kP
  Tab,         // Tc
  TabLeft,     // TLc
  TabRight,    // TRc, cX
  RecordEnd,   // /
  Colon,       // :
  PlusOn,      // SP
  PlusOff,     // S, SS
  BlanksNull,  // BN
  BlanksZero,  // BZ
  NoLineEnd,   // $ and backslash
  GroupOpen,   // (  r(
  GroupClose,  // )
  End,         // the ) that closes the specification
  Error,       // the first syntax error, 980 to 991
};

// True for the steps that edit an item: I, F, D, E, G, L, A and Z.
constexpr bool IsDataStep(StepKind kind) { return kind <= StepKind::Hex; }

// The format errors, the numbers of Error steps: reaching one stops the run with F6 and the
// number (ReportNumber::FormatFirst to ReportNumber::FormatLast).
enum class FormatError : std::int32_t {
  None = 0,                    // the step is no Error step
  NumberMissing = 980,         // after a sign, I, L, F, D, E, G, '.', T
  NoOpeningParenthesis = 981,  // the text does not begin with '('
  ZeroOrSignedCount = 982,     // 0, or a signed number, not before P
  NumberNotAllowed = 983,      // a number before what takes no number
  CountMissing = 984,          // X, H or P without its number
  BadBlankMode = 985,          // B not followed by N or Z
  NestedTooDeep = 986,         // more than 16 inner group levels
  PointMissing = 987,          // F, D, E or G: no point after the width
  TextEnded = 988,             // no ')', an open literal, H past the end
  CannotBeginItem = 989,       // a character that cannot begin an item
  MinimumAboveWidth = 990,     // Iw.m with m greater than w
  NumberTooLarge = 991,        // a number above 2147483647
};
inline constexpr FormatError kFirstFormatError = FormatError::NumberMissing;
inline constexpr FormatError kLastFormatError = FormatError::NumberTooLarge;

// The End step's target when the format cannot revert.
inline constexpr std::int32_t kNoReversion = -1;

// One step: a kind and the operands of that kind, each in a field of its own; the fields a
// kind does not use keep their initial values.
struct Step {
  StepKind kind = StepKind::End;
  std::int32_t repeat = 1;          // data steps and GroupOpen: the repeat count r (1 when absent)
  std::int32_t width = 0;           // data steps: w (0 when absent)
  std::int32_t minDigits = 1;       // Integer: m (1 when absent)
  std::int32_t fractionDigits = 0;  // Real, RealD, RealE, RealG: d
  std::int32_t exponentDigits = 2;  // RealE, RealG: e (2 when absent)
  std::int32_t column = 0;          // Tab: the column c, counted from 1
  std::int32_t moveCount = 0;       // TabLeft, TabRight: the columns c (n of nX) to move
  std::int32_t scale = 0;           // Scale: the factor k
  std::int32_t target = kNoReversion;     // End: the step that reversion goes to
  FormatError error = FormatError::None;  // Error: its number
  // Error: where the item in error begins in the text, counted from 1 at the text's first
  // character; one past the last character when the text ended where an item was to begin.
  std::uint32_t errorPosition = 0;
  std::uint32_t textOffset = 0;  // Literal: its characters in CompiledFormat::literals
  std::uint32_t textLength = 0;
};

// One field of a plain list of I descriptors.
struct PlainField {
  std::int32_t width = 0;
  std::int32_t minDigits = 1;
  std::int32_t begin = 0;  // the column where the field starts
  // Where CompiledFormat::plainTexts holds (once prepared) the field's text for every value from
  // kPlainTextsLow to kPlainTextsHigh, kPlainTextSize characters each; -1 when it holds none.
  std::int32_t texts = -1;

  // The column after the field: the line's length when it is the last field.
  std::int32_t End() const { return begin + width; }
};

// The values whose texts a plain field of up to kPlainTextSize columns has made in advance:
// every node number and every weight that fits two columns.
inline constexpr std::int32_t kPlainTextsLow = -128;
inline constexpr std::int32_t kPlainTextsHigh = 2047;
inline constexpr std::size_t kPlainTextSize = 8;
// Each text is made by PutIntegerField, whose store of a narrow field it must hold.
static_assert(kPlainTextSize >= kFieldStoreWidth);

// The texts of one field shape's values.
inline constexpr std::size_t kPlainShapeBytes =
    (kPlainTextsHigh - kPlainTextsLow + 1) * kPlainTextSize;

// What a compiled format holds: a Step (about 60 bytes) for each item, the literals' characters,
// and for a plain list of I descriptors a PlainField (16 bytes) for each field. The texts of
// the plain fields' values, kPlainShapeBytes (17408) for each field shape of up to
// kPlainTextSize columns, are made at the first WRITE that edits its plain lines, never by the
// compilation: the head line "(2i5,i2)  " compiles into about 740 bytes (format_bench's
// CompileLinkFormat counts them: room for a step for each character of the text, three fields),
// and takes 34816 bytes more for the texts of its two shapes when the first link line is
// written.
struct CompiledFormat {
  std::vector<Step> steps;  // ends in exactly one End or one Error step
  std::string literals;     // the characters of every literal step
  // When the format is nothing but I descriptors (such as "(2i5,i2)"), its fields in turn, the
  // repeat counts written out, at most kPlainLineLimit characters in all; otherwise empty. A
  // WRITE of integers makes lines of them, a new line for each further pass of the format.
  std::vector<PlainField> plainIntegers;
  // The texts of the plain fields' values by field shape, plainTextsSize bytes once made; made
  // by PlainTexts at the first WRITE that needs them.
  std::size_t plainTextsSize = 0;
  mutable std::vector<char> plainTexts;
};

// Makes the texts of the plain fields' values of `format` by the very routine that writes a
// field; PlainTexts calls it once.
const char* MakePlainTexts(const CompiledFormat& format);

// The texts of the plain fields' values of `format`, made at the first call. The test of every
// further call is inline: a WRITE of a few link lines asks for them each time.
inline const char* PlainTexts(const CompiledFormat& format) {
  if (format.plainTexts.size() == format.plainTextsSize) [[likely]] {
    return format.plainTexts.data();
  }
  return MakePlainTexts(format);
}

// The most characters a plain list of I descriptors may take.
inline constexpr std::int64_t kPlainLineLimit = 256;

// Compiles `text` read once from left to right. Never reports a syntax error itself: the first
// error becomes an Error step where its item would have stood.
CompiledFormat CompileFormat(std::string_view text);

}  // namespace zelkova
