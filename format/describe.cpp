// The canonical text dump of a compiled format.
#include "format/describe.h"

#include <cstdint>
#include <string>

namespace zelkova {
namespace {

// Appends the pieces in order (plain appends, so that no temporary strings are joined).
template <typename... Pieces>
void Append(std::string& out, const Pieces&... pieces) {
  ((out += pieces), ...);
}

std::string N(std::int32_t value) { return std::to_string(value); }

// Writes repeat, letter and operands of a data step. A repeat of 1 and an m of 1 are left out, so
// repeat 3, width 5 and m 1 give "3*I5", and m 2 gives "3*I5.2". An I5.1 can therefore not be told
// from an I5 in the dump.
void AppendData(std::string& out, const Step& step, const char* letter) {
  if (step.repeat != 1) Append(out, N(step.repeat), "*");
  out += letter;
  switch (step.kind) {
    case StepKind::Integer:
      out += N(step.width);
      if (step.minDigits != 1) Append(out, ".", N(step.minDigits));
      break;
    case StepKind::Real:
    case StepKind::RealD:
      Append(out, N(step.width), ".", N(step.fractionDigits));
      break;
    case StepKind::RealE:
    case StepKind::RealG:
      // The exponent width is written even when it is the default 2: E10.3 comes out as "E10.3E2".
      Append(out, N(step.width), ".", N(step.fractionDigits), "E", N(step.exponentDigits));
      break;
    default:
      // Logical, Character and Hex arrive here. Width 0 stands for an absent width in A and Z and
      // is dropped, while L shows its width even when it is 0.
      if (step.width != 0 || step.kind == StepKind::Logical) out += N(step.width);
      break;
  }
}

}  // namespace

// Writes the steps in their stored order, so the target in End(target) can be looked up by
// counting the steps from 0. The switch has no default: a new StepKind needs a case of its own
// here, or it would leave nothing but a blank in the dump.
std::string Describe(const CompiledFormat& format) {
  std::string out;
  for (const Step& step : format.steps) {
    // Each case below appends at least one character, so `out` is empty only before the first step
    // and no blank leads or trails.
    if (!out.empty()) out += ' ';
    switch (step.kind) {
      case StepKind::Integer:
        AppendData(out, step, "I");
        break;
      case StepKind::Real:
        AppendData(out, step, "F");
        break;
      case StepKind::RealD:
        AppendData(out, step, "D");
        break;
      case StepKind::RealE:
        AppendData(out, step, "E");
        break;
      case StepKind::RealG:
        AppendData(out, step, "G");
        break;
      case StepKind::Logical:
        AppendData(out, step, "L");
        break;
      case StepKind::Character:
        AppendData(out, step, "A");
        break;
      case StepKind::Hex:
        AppendData(out, step, "Z");
        break;
      case StepKind::Literal: {
        out += '\'';
        for (char c : format.literals.substr(step.textOffset, step.textLength)) {
          out += c;
          // A quote inside the text is doubled, as in the format notation, so that it can't be
          // taken for the closing one: it's becomes 'it''s'.
          if (c == '\'') out += c;
        }
        out += '\'';
        break;
      }
      case StepKind::Scale:
        Append(out, N(step.scale), "P");
        break;
      case StepKind::Tab:
        Append(out, "T", N(step.column));
        break;
      case StepKind::TabLeft:
        Append(out, "TL", N(step.moveCount));
        break;
      case StepKind::TabRight:
        // The notation nX has no step of its own, so 3X comes out as "TR3".
        Append(out, "TR", N(step.moveCount));
        break;
      case StepKind::RecordEnd:
        out += "/";
        break;
      case StepKind::Colon:
        out += ":";
        break;
      case StepKind::PlusOn:
        out += "SP";
        break;
      case StepKind::PlusOff:
        // S and SS compile to the same step; both are shown as "SS".
        out += "SS";
        break;
      case StepKind::BlanksNull:
        out += "BN";
        break;
      case StepKind::BlanksZero:
        out += "BZ";
        break;
      case StepKind::NoLineEnd:
        out += "$";
        break;
      case StepKind::GroupOpen:
        // A group's count stands directly before the parenthesis, "3(", without the star that data
        // steps use.
        if (step.repeat != 1) out += N(step.repeat);
        out += "(";
        break;
      case StepKind::GroupClose:
        out += ")";
        break;
      case StepKind::End:
        if (step.target == kNoReversion) {
          out += "End(-)";
        } else {
          Append(out, "End(", N(step.target), ")");
        }
        break;
      case StepKind::Error:
        Append(out, "Error(", N(static_cast<std::int32_t>(step.error)), "@",
               std::to_string(step.errorPosition), ")");
        break;
    }
  }
  return out;
}

}  // namespace zelkova
