// A format specification compiled into a flat sequence of steps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelkova {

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

// One step. Data steps use repeat, width (0 when absent), second (m for I, 1 when absent; d for
// F, D, E, G) and third (e, 2 when absent). Other steps use `width` as their one operand: the
// column of a tab, the scale factor, the error number, the reversion target of End (-1 for
// none); a group open keeps its repeat count in `repeat`. Literals point into the literal text.
struct Step {
  StepKind kind = StepKind::End;
  std::int32_t repeat = 1;
  std::int32_t width = 0;
  std::int32_t second = 1;
  std::int32_t third = 2;
  std::uint32_t textOffset = 0;
  std::uint32_t textLength = 0;
};

struct CompiledFormat {
  std::vector<Step> steps;  // ends in exactly one End or one Error step
  std::string literals;     // the characters of every literal step
};

// Compiles `text` read once from left to right. Never reports a syntax error itself: the first
// error becomes an Error step where its item would have stood.
CompiledFormat CompileFormat(std::string_view text);

// A canonical dump for tests, such as "I3 20*I3 End(0)".
std::string Describe(const CompiledFormat& format);

}  // namespace zelkova
