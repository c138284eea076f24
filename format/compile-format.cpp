// The format compiler: one left-to-right pass over a format text into a CompiledFormat.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "format/compiled-format.h"
#include "format/integer-layout.h"
#include "terminal/decimal-digits.h"

namespace zelkova {
namespace {

constexpr std::int64_t kNumberLimit = 2147483647;
constexpr int kMaxInnerDepth = 16;

enum class TokenKind : std::uint8_t { Number, Char, End };

// One token: a number (blanks and tabs between its digits ignored), one character of the
// notation (letters in upper case), or the end of the text. It begins at `start` (the text's
// length for the end) and stops before `end`.
struct Token {
  TokenKind kind = TokenKind::End;
  char ch = 0;
  std::int64_t value = 0;  // kNumberLimit + 1 for any larger number
  std::size_t start = 0;
  std::size_t end = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The fields of a format made only of I descriptors before its End, which reverts to the
// first of them, or none.
std::vector<PlainField> PlainIntegerFields(const std::vector<Step>& steps) {
  std::vector<PlainField> fields;
  std::int64_t length = 0;
  for (const Step& step : steps) {
    if (step.kind == StepKind::End) return step.target == 0 ? fields : std::vector<PlainField>{};
    if (step.kind != StepKind::Integer || step.repeat < 1 || step.width < 0) return {};
    length += std::int64_t{step.repeat} * step.width;
    if (length > kPlainLineLimit || fields.size() + step.repeat > kPlainLineLimit) return {};
    for (std::int32_t k = 0; k < step.repeat; ++k) {
      const std::int32_t begin = fields.empty() ? 0 : fields.back().End();
      fields.push_back(PlainField{step.width, step.minDigits, begin});
    }
  }
  return {};
}

// Gives each plain field of up to kPlainTextSize columns the offset of its shape's texts, the
// same for every field of the same width and minimum digits; returns the size of them all. The
// texts themselves are made at the first WRITE (PlainTexts).
std::size_t PlaceShapes(std::vector<PlainField>& fields) {
  std::size_t size = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    PlainField& field = fields[i];
    if (field.width > static_cast<std::int32_t>(kPlainTextSize)) continue;
    for (std::size_t j = 0; j < i && field.texts < 0; ++j) {
      if (fields[j].width == field.width && fields[j].minDigits == field.minDigits) {
        field.texts = fields[j].texts;
      }
    }
    if (field.texts >= 0) continue;
    field.texts = static_cast<std::int32_t>(size);
    size += kPlainShapeBytes;
  }
  return size;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The compilation of one text. Every error ends it: the error step goes where the item being
// compiled would have stood, and it keeps the position of the character where that item
// begins (its repeat count, when it has one), counted from 1; when the text ends where an item
// was to begin, the position is one past its last character. So "(i3,q)" gives error 989 at
// 5, "(i2.3)" error 990 at 2, "(i3" error 988 at 4, and a text of blanks only error 981 one
// past its end.
class Compiler {
 public:
  explicit Compiler(std::string_view text) : text_(text) {}

  CompiledFormat Run() {
    // Every step but an error step takes at least one character after the opening
    // parenthesis, so the text length bounds the step count.
    format_.steps.reserve(std::max<std::size_t>(text_.size(), 1));
    Token open = Peek();
    itemStart_ = open.start;
    if (open.kind != TokenKind::Char || open.ch != '(') {
      Error(FormatError::NoOpeningParenthesis);
      return std::move(format_);
    }
    Take(open);
    while (CompileItem()) {
    }
    format_.plainIntegers = PlainIntegerFields(format_.steps);
    format_.plainTextsSize = PlaceShapes(format_.plainIntegers);
    return std::move(format_);
  }

 private:
  Token Peek() {
    std::size_t i = pos_;
    while (i < text_.size() && IsBlank(text_[i])) ++i;
    Token token;
    token.start = i;
    if (i >= text_.size()) {
      token.end = i;
      return token;
    }
    if (!IsDecimalDigit(text_[i])) {
      token.kind = TokenKind::Char;
      token.ch = Upper(text_[i]);
      token.end = i + 1;
      return token;
    }
    token.kind = TokenKind::Number;
    std::int64_t value = 0;
    for (;;) {
      value = std::min(AppendDigit(value, DecimalDigit(text_[i])), kNumberLimit + 1);
      ++i;
      token.end = i;
      while (i < text_.size() && IsBlank(text_[i])) ++i;
      if (i >= text_.size() || !IsDecimalDigit(text_[i])) break;
    }
    token.value = value;
    return token;
  }

  void Take(const Token& token) { pos_ = token.end; }

  bool PeekChar(char c) {
    Token token = Peek();
    if (token.kind == TokenKind::Char && token.ch == c) {
      Take(token);
      return true;
    }
    return false;
  }

  // Takes a required number into `value`; false (with the error step placed) when it is
  // missing or too large.
  bool TakeNumber(std::int32_t& value) {
    Token token = Peek();
    if (token.kind != TokenKind::Number) {
      Error(FormatError::NumberMissing);
      return false;
    }
    Take(token);
    if (token.value > kNumberLimit) {
      Error(FormatError::NumberTooLarge);
      return false;
    }
    value = static_cast<std::int32_t>(token.value);
    return true;
  }

  // The error step of the item that begins at itemStart_.
  void Error(FormatError number) {
    auto position =
        std::min<std::size_t>(itemStart_ + 1, std::numeric_limits<std::uint32_t>::max());
    Step& step = Add(StepKind::Error);
    step.error = number;
    step.errorPosition = static_cast<std::uint32_t>(position);
  }

  // Appends a step of `kind`, made in place, for its operands to be set.
  Step& Add(StepKind kind) {
    Step& step = format_.steps.emplace_back();
    step.kind = kind;
    return step;
  }

  // The characters from the current position on form a literal step: `count` of them, or up
  // to the closing apostrophe when `quoted`.
  bool Literal(bool quoted, std::int64_t count) {
    std::string& literals = format_.literals;
    std::size_t remaining = text_.size() - pos_;
    if (literals.capacity() < literals.size() + remaining) {
      literals.reserve(literals.size() + remaining);  // covers every later literal as well
    }
    std::size_t offset = literals.size();
    if (quoted) {
      for (;;) {
        if (pos_ >= text_.size()) {
          Error(FormatError::TextEnded);
          return false;
        }
        char c = text_[pos_++];
        if (c == '\'') {
          if (pos_ < text_.size() && text_[pos_] == '\'') {
            ++pos_;
          } else {
            break;
          }
        }
        literals.push_back(c);
      }
    } else {
      if (count > static_cast<std::int64_t>(remaining)) {
        Error(FormatError::TextEnded);
        return false;
      }
      literals.append(text_.substr(pos_, static_cast<std::size_t>(count)));
      pos_ += static_cast<std::size_t>(count);
    }
    Step& step = Add(StepKind::Literal);
    step.textOffset = static_cast<std::uint32_t>(offset);
    step.textLength = static_cast<std::uint32_t>(literals.size() - offset);
    return true;
  }

  // Compiles the item that begins at the current position; false when compilation ends.
  bool CompileItem() {
    Token token = Peek();
    Take(token);
    itemStart_ = token.start;
    bool hasNumber = false;
    std::int32_t number = 1;
    if (token.kind == TokenKind::Number) {
      if (token.value > kNumberLimit) {
        Error(FormatError::NumberTooLarge);
        return false;
      }
      Token next = Peek();
      bool isP = next.kind == TokenKind::Char && next.ch == 'P';
      if (token.value == 0 && !isP) {
        Error(FormatError::ZeroOrSignedCount);
        return false;
      }
      constexpr std::string_view kTakesNumber = "IFDEGLAZXHP(";
      if (next.kind != TokenKind::Char || kTakesNumber.find(next.ch) == std::string_view::npos) {
        Error(FormatError::NumberNotAllowed);
        return false;
      }
      Take(next);
      hasNumber = true;
      number = static_cast<std::int32_t>(token.value);
      token = next;
    } else if (token.kind == TokenKind::End) {
      Error(FormatError::TextEnded);
      return false;
    }
    if (!CompileDescriptor(token.ch, hasNumber, number)) return false;
    PeekChar(',');
    return true;
  }

  // Compiles the descriptor that begins with `c`, after its number when `hasNumber`; false when
  // compilation ends (at an error, or at the End step).
  bool CompileDescriptor(char c, bool hasNumber, std::int32_t number) {
    switch (c) {
      case 'I':
        return CompileInteger(number);
      case 'F':
      case 'D':
      case 'E':
      case 'G':
        return CompileReal(c, number);
      case 'L':
        return CompileLogical(number);
      case 'A':
      case 'Z':
        return CompileCharacterOrHex(c, number);
      case 'X':
      case 'H':
      case 'P':
        return CompileCounted(c, hasNumber, number);
      case '+':
      case '-':
        return CompileSignedScale(c);
      case '\'':
        return Literal(true, 0);
      case 'T':
        return CompileTab();
      case 'S':
        return CompilePlusSign();
      case 'B':
        return CompileBlankMode();
      case '/':
        return Mark(StepKind::RecordEnd);
      case ':':
        return Mark(StepKind::Colon);
      case '$':
      case '\\':
        return Mark(StepKind::NoLineEnd);
      case '(':
        return CompileGroupOpen(number);
      case ')':
        return CompileClose();
      default:
        Error(FormatError::CannotBeginItem);
        return false;
    }
  }

  // The data descriptors: each takes its operands and makes one data step with repeat count
  // `repeat`.

  // Iw, Iw.m.
  bool CompileInteger(std::int32_t repeat) {
    Operands operands;
    if (!TakeNumber(operands.width)) return false;
    if (PeekChar('.')) {
      if (!TakeNumber(operands.minDigits)) return false;
      if (operands.minDigits > operands.width) {
        Error(FormatError::MinimumAboveWidth);
        return false;
      }
    }
    return Data(StepKind::Integer, repeat, operands);
  }

  // Fw.d, Dw.d, Ew.d, Ew.dEe, Gw.d, Gw.dEe.
  bool CompileReal(char c, std::int32_t repeat) {
    Operands operands;
    if (!TakeNumber(operands.width)) return false;
    if (!PeekChar('.')) {
      Error(FormatError::PointMissing);
      return false;
    }
    if (!TakeNumber(operands.fractionDigits)) return false;
    if ((c == 'E' || c == 'G') && PeekChar('E')) {
      if (!TakeNumber(operands.exponentDigits)) return false;
    }
    StepKind kind = c == 'F'   ? StepKind::Real
                    : c == 'D' ? StepKind::RealD
                    : c == 'E' ? StepKind::RealE
                               : StepKind::RealG;
    return Data(kind, repeat, operands);
  }

  // Lw.
  bool CompileLogical(std::int32_t repeat) {
    Operands operands;
    if (!TakeNumber(operands.width)) return false;
    return Data(StepKind::Logical, repeat, operands);
  }

  // A, Aw, Z, Zw.
  bool CompileCharacterOrHex(char c, std::int32_t repeat) {
    Operands operands;
    if (Peek().kind == TokenKind::Number && !TakeNumber(operands.width)) return false;
    return Data(c == 'A' ? StepKind::Character : StepKind::Hex, repeat, operands);
  }

  // The descriptors whose number stands before their letter and is required: nX, nH followed
  // by its characters, kP.
  bool CompileCounted(char c, bool hasNumber, std::int32_t number) {
    if (!hasNumber) {
      Error(FormatError::CountMissing);
      return false;
    }
    if (c == 'X') {
      Add(StepKind::TabRight).moveCount = number;
      return true;
    }
    if (c == 'H') return Literal(false, number);
    Add(StepKind::Scale).scale = number;
    return true;
  }

  // +kP, -kP: the sign `c` has been taken.
  bool CompileSignedScale(char c) {
    std::int32_t k = 0;
    if (!TakeNumber(k)) return false;
    if (!PeekChar('P')) {
      Error(FormatError::ZeroOrSignedCount);
      return false;
    }
    Add(StepKind::Scale).scale = c == '-' ? -k : k;
    return true;
  }

  // Tc, TLc, TRc.
  bool CompileTab() {
    StepKind kind = PeekChar('L')   ? StepKind::TabLeft
                    : PeekChar('R') ? StepKind::TabRight
                                    : StepKind::Tab;
    std::int32_t operand = 0;
    if (!TakeNumber(operand)) return false;
    Step& step = Add(kind);
    if (kind == StepKind::Tab) {
      step.column = operand;
    } else {
      step.moveCount = operand;
    }
    return true;
  }

  // The settings that hold for the rest of the statement: S, SS, SP; then BN, BZ.
  bool CompilePlusSign() {
    if (PeekChar('P')) {
      Add(StepKind::PlusOn);
    } else {
      PeekChar('S');
      Add(StepKind::PlusOff);
    }
    return true;
  }

  bool CompileBlankMode() {
    if (PeekChar('N')) {
      Add(StepKind::BlanksNull);
    } else if (PeekChar('Z')) {
      Add(StepKind::BlanksZero);
    } else {
      Error(FormatError::BadBlankMode);
      return false;
    }
    return true;
  }

  // A step of one character and no operand: /, :, $ and backslash.
  bool Mark(StepKind kind) {
    Add(kind);
    return true;
  }

  // The groups: r( opens one, and at the outermost level becomes the reversion target; ) closes
  // the innermost one open, or the specification with the End step.
  bool CompileGroupOpen(std::int32_t repeat) {
    if (depth_ == kMaxInnerDepth) {
      Error(FormatError::NestedTooDeep);
      return false;
    }
    ++depth_;
    if (depth_ == 1) {
      target_ = static_cast<std::int32_t>(format_.steps.size());
      dataSeen_ = false;
    }
    Add(StepKind::GroupOpen).repeat = repeat;
    return true;
  }

  bool CompileClose() {
    if (depth_ > 0) {
      --depth_;
      Add(StepKind::GroupClose);
      return true;
    }
    Add(StepKind::End).target = dataSeen_ ? target_ : kNoReversion;
    return false;
  }

  // The operands of a data step as the descriptor gives them, the defaults for those it lacks.
  struct Operands {
    std::int32_t width = Step{}.width;
    std::int32_t minDigits = Step{}.minDigits;
    std::int32_t fractionDigits = Step{}.fractionDigits;
    std::int32_t exponentDigits = Step{}.exponentDigits;
  };

  bool Data(StepKind kind, std::int32_t repeat, const Operands& operands) {
    Step& step = Add(kind);
    step.repeat = repeat;
    step.width = operands.width;
    step.minDigits = operands.minDigits;
    step.fractionDigits = operands.fractionDigits;
    step.exponentDigits = operands.exponentDigits;
    dataSeen_ = true;
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t itemStart_ = 0;  // where the item being compiled begins in the text
  CompiledFormat format_;
  int depth_ = 0;
  std::int32_t target_ = 0;
  bool dataSeen_ = false;
};

}  // namespace

CompiledFormat CompileFormat(std::string_view text) { return Compiler(text).Run(); }

const char* MakePlainTexts(const CompiledFormat& format) {
  std::vector<char>& texts = format.plainTexts;
  texts.resize(format.plainTextsSize);
  // The shapes' offsets come in order of the fields that first have them.
  std::int32_t next = 0;
  for (const PlainField& field : format.plainIntegers) {
    if (field.texts != next) continue;
    next += static_cast<std::int32_t>(kPlainShapeBytes);
    char* text = texts.data() + field.texts;
    for (std::int32_t value = kPlainTextsLow; value <= kPlainTextsHigh; ++value) {
      PutIntegerField(text, field.width, field.minDigits, static_cast<std::int16_t>(value));
      text += kPlainTextSize;
    }
  }
  return texts.data();
}

}  // namespace zelkova
