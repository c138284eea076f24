// The reading of a row of separated values: quoted sections, the choice of the separator, the
// cut of the fields and the exact reading of a whole number from its digits.
#include "format/separated-row.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "format/decimal-digits.h"
#include "units/error-stop.h"

namespace zelkova {
namespace {

constexpr bool IsBlank(char c) { return c == ' '; }

// A quote at the start of the row or right after one of these opens a quoted section.
constexpr bool OpensAfter(char c) { return c == ' ' || c == '\t' || c == ';' || c == ','; }

constexpr char SeparatorChar(Separator separator) {
  switch (separator) {
    case Separator::Tab:
      return '\t';
    case Separator::Semicolon:
      return ';';
    case Separator::Comma:
      return ',';
    case Separator::Blanks:
      break;
  }
  return ' ';
}

// A whole number has at most this many digits: 32768 has five.
constexpr std::int64_t kMostDigits = 5;
// Exponents saturate here, far beyond what any row's digits can make up for.
constexpr std::int64_t kExponentLimit = 1'000'000'000'000'000;

// The text of one field read as a whole number, a character at a time, so that a field of any
// length needs no copy. Wholeness and range are decided on the digits: the value is
// leading_ * 10^(zeros_ + exponent - fractionDigits_), where leading_ holds the digits from the
// first nonzero one up to the last nonzero one (while there are at most kMostDigits of them).
class WholeNumber {
 public:
  constexpr explicit WholeNumber(Separator separator)
      : decimalComma_(separator == Separator::Semicolon) {}

  constexpr void Take(char c) {
    if (c == ',') {
      if (!decimalComma_) {
        comma_ = true;  // left out of the number, and told at the end
        return;
      }
      c = '.';
    }
    if (const int digit = DecimalDigit(c); digit != kNotADigit) return TakeDigit(digit);
    switch (part_) {
      case Part::Lead:
        if (IsBlank(c)) return;
        if (c == '+' || c == '-') {
          negative_ = c == '-';
          part_ = Part::Sign;
          return;
        }
        [[fallthrough]];
      case Part::Sign:
        part_ = c == '.' ? Part::Point : Part::Bad;
        return;
      case Part::Whole:
        if (c == '.') {
          part_ = Part::Fraction;
          return;
        }
        [[fallthrough]];
      case Part::Fraction:
        if (c == 'e' || c == 'E') {
          part_ = Part::Mark;
          return;
        }
        [[fallthrough]];
      case Part::Exponent:
      case Part::Trail:
        part_ = IsBlank(c) ? Part::Trail : Part::Bad;
        return;
      case Part::Mark:
        if (c == '+' || c == '-') {
          exponentNegative_ = c == '-';
          part_ = Part::ExponentSign;
          return;
        }
        [[fallthrough]];
      case Part::Point:
      case Part::ExponentSign:
      case Part::Bad:
        part_ = Part::Bad;
        return;
    }
  }

  // The value of the text; an empty text (blanks only) is 0.
  constexpr RowFault Value(std::int16_t& out) const {
    if (part_ == Part::Lead) {
      if (comma_) return RowFault::NotANumber;  // nothing but commas
      out = 0;
      return RowFault::None;
    }
    if (part_ != Part::Whole && part_ != Part::Fraction && part_ != Part::Exponent &&
        part_ != Part::Trail) {
      return RowFault::NotANumber;
    }
    if (comma_) return RowFault::CommaInNumber;
    if (significant_ == 0) {
      out = 0;
      return RowFault::None;
    }
    const std::int64_t scale =
        (exponentNegative_ ? -exponent_ : exponent_) - fractionDigits_ + zeros_;
    if (scale < 0) return RowFault::Fraction;
    if (significant_ + scale > kMostDigits) return RowFault::OutOfRange;
    std::int32_t magnitude = leading_;
    for (std::int64_t i = 0; i < scale; ++i) magnitude *= 10;
    if (magnitude > 32767 + (negative_ ? 1 : 0)) return RowFault::OutOfRange;
    out = static_cast<std::int16_t>(negative_ ? -magnitude : magnitude);
    return RowFault::None;
  }

 private:
  // Where the text stands: Lead before anything but blanks, Point after a point without a digit
  // before it, Mark after the exponent letter, Trail in the blanks after a number.
  enum class Part : std::uint8_t {
    Lead,
    Sign,
    Whole,
    Point,
    Fraction,
    Mark,
    ExponentSign,
    Exponent,
    Trail,
    Bad,
  };

  constexpr void TakeDigit(int digit) {
    switch (part_) {
      case Part::Lead:
      case Part::Sign:
      case Part::Whole:
        part_ = Part::Whole;
        return TakeMantissaDigit(digit);
      case Part::Point:
      case Part::Fraction:
        part_ = Part::Fraction;
        ++fractionDigits_;
        return TakeMantissaDigit(digit);
      case Part::Mark:
      case Part::ExponentSign:
      case Part::Exponent:
        part_ = Part::Exponent;
        exponent_ = std::min(AppendDigit(exponent_, digit), kExponentLimit);
        return;
      case Part::Trail:
      case Part::Bad:
        part_ = Part::Bad;
        return;
    }
  }

  constexpr void TakeMantissaDigit(int digit) {
    if (digit == 0) {
      if (significant_ > 0) ++zeros_;  // leading zeros count for nothing
      return;
    }
    significant_ += zeros_ + 1;
    if (significant_ <= kMostDigits) {
      for (std::int64_t i = 0; i < zeros_; ++i) leading_ = AppendDigit(leading_, 0);
      leading_ = AppendDigit(leading_, digit);
    }
    zeros_ = 0;
  }

  bool decimalComma_;
  Part part_ = Part::Lead;
  bool negative_ = false;
  bool exponentNegative_ = false;
  bool comma_ = false;
  std::int32_t leading_ = 0;
  std::int64_t significant_ = 0;  // digits from the first nonzero one to the last nonzero one
  std::int64_t zeros_ = 0;        // zeros after the last nonzero digit
  std::int64_t fractionDigits_ = 0;
  std::int64_t exponent_ = 0;
};

// The value of a field's text as the general reading gives it, or kNotPlain for a fault.
constexpr std::int32_t kNotPlain = -1;

constexpr std::int32_t TextValue(std::string_view text, Separator separator) {
  WholeNumber number(separator);
  for (char c : text) number.Take(c);
  std::int16_t value = 0;
  return number.Value(value) == RowFault::None ? value : kNotPlain;
}

// The one-character fields that the general reading gives a value, by character: the digits.
// The fast loop reads a field of a few such characters as a decimal number, as the general
// reading does (asserted below).
constexpr std::array<std::int8_t, 256> PlainDigitValues(Separator separator) {
  std::array<std::int8_t, 256> values{};
  for (int c = 0; c < 256; ++c) {
    const char text[1] = {static_cast<char>(c)};
    // A blank, a separator or a quote is never a field's only character in a plain row.
    const bool fieldChar = !OpensAfter(text[0]) && text[0] != '"';
    const std::int32_t value = fieldChar ? TextValue({text, 1}, separator) : kNotPlain;
    values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(value);
  }
  return values;
}

constexpr std::array<std::int8_t, 256> kPlainDigitValues = PlainDigitValues(Separator::Blanks);
static_assert(PlainDigitValues(Separator::Tab) == kPlainDigitValues &&
              PlainDigitValues(Separator::Semicolon) == kPlainDigitValues &&
              PlainDigitValues(Separator::Comma) == kPlainDigitValues);

// The fast loop reads fields of up to this many plain digits, which always fit.
constexpr std::ptrdiff_t kPlainDigits = 4;
static_assert(kPlainDigitValues['0'] == 0 && kPlainDigitValues['9'] == 9 &&
              kPlainDigitValues['.'] == kNotPlain && kPlainDigitValues['-'] == kNotPlain &&
              kPlainDigitValues[' '] == kNotPlain && kPlainDigitValues['"'] == kNotPlain);
static_assert(TextValue("9999", Separator::Blanks) == 9999 &&
              TextValue("0000", Separator::Comma) == 0 &&
              TextValue("0120", Separator::Semicolon) == 120 &&
              TextValue("1001", Separator::Tab) == 1001);

// A sink of field characters that keeps none: a skipped ID.
struct PassOver {
  constexpr void Take(char) {}
};

// The characters of a row, with what the quote rule needs to know of them.
class RowText {
 public:
  explicit RowText(std::string_view row)
      : begin_(row.data()),
        end_(row.data() + row.size()),
        hasQuote_(!row.empty() && std::memchr(row.data(), '"', row.size()) != nullptr) {
    if (hasQuote_) FindLastOddRun();
  }

  const char* begin() const { return begin_; }
  const char* end() const { return end_; }
  bool hasQuote() const { return hasQuote_; }
  std::int64_t Column(const char* at) const { return at - begin_ + 1; }

  // True when the quote at `q`, outside quoted sections, opens one.
  bool Opens(const char* q) const { return (q == begin_ || OpensAfter(q[-1])) && Closes(q + 1); }

  // Passes the quoted section that the quote at `q` opens, handing its characters to `sink`;
  // returns the position after its closing quote.
  template <typename Sink>
  const char* TakeQuoted(const char* q, Sink& sink) const {
    const char* p = q + 1;
    for (;;) {
      // Opens has made sure of the closing quote.
      const char* quote = static_cast<const char*>(std::memchr(p, '"', end_ - p));
      for (; p < quote; ++p) sink.Take(*p);
      if (quote + 1 < end_ && quote[1] == '"') {
        sink.Take('"');
        p = quote + 2;
        continue;
      }
      return quote + 1;
    }
  }

 private:
  // Inside a section, quotes pair off from its start: a run of an odd number of quotes closes
  // it at its last one, an even run stands for quotes. So a section whose text starts at `j` is
  // closed by the rest of the run of quotes at `j` when that is odd, or else by a later run of
  // odd length.
  bool Closes(const char* j) const {
    const char* run = j;
    while (run < end_ && *run == '"') ++run;
    if ((run - j) % 2 == 1) return true;
    return lastOddRun_ != nullptr && lastOddRun_ > j;
  }

  void FindLastOddRun() {
    for (const char* p = begin_; p < end_;) {
      p = static_cast<const char*>(std::memchr(p, '"', end_ - p));
      if (p == nullptr) return;
      const char* start = p;
      while (p < end_ && *p == '"') ++p;
      if ((p - start) % 2 == 1) lastOddRun_ = start;
    }
  }

  const char* begin_;
  const char* end_;
  bool hasQuote_;
  const char* lastOddRun_ = nullptr;  // the start of the last run of an odd number of quotes
};

Separator ChooseQuoted(const RowText& row) {
  bool semicolon = false;
  bool comma = false;
  PassOver passOver;
  for (const char* p = row.begin(); p < row.end();) {
    const char c = *p;
    if (c == '\t') return Separator::Tab;
    semicolon = semicolon || c == ';';
    comma = comma || c == ',';
    p = c == '"' && row.Opens(p) ? row.TakeQuoted(p, passOver) : p + 1;
  }
  return semicolon ? Separator::Semicolon : comma ? Separator::Comma : Separator::Blanks;
}

Separator Choose(const RowText& row, RowPath path) {
  if (row.hasQuote() || path == RowPath::General) return ChooseQuoted(row);
  // Without a quote the whole row is outside quoted sections.
  const auto holds = [&](char c) {
    return std::memchr(row.begin(), c, static_cast<std::size_t>(row.end() - row.begin()));
  };
  if (row.begin() == row.end()) return Separator::Blanks;
  if (holds('\t')) return Separator::Tab;
  if (holds(';')) return Separator::Semicolon;
  if (holds(',')) return Separator::Comma;
  return Separator::Blanks;
}

// Hands the characters of the field at `p` to `sink`, without its quotes; returns where it
// ends: at the separator after it, or the row's end.
template <Separator kSeparator, typename Sink>
const char* CutField(const RowText& row, const char* p, Sink& sink) {
  constexpr char kEnds = SeparatorChar(kSeparator);
  while (p < row.end()) {
    const char c = *p;
    if (c == kEnds) return p;
    if (c == '"' && row.hasQuote() && row.Opens(p)) {
      p = row.TakeQuoted(p, sink);
      continue;
    }
    sink.Take(c);
    ++p;
  }
  return p;
}

// The fields from `p` on that are plain digits followed by the separator, as long as there are
// values to fill; returns where the first other field's area starts.
template <Separator kSeparator>
const char* TakePlainFields(const char* p, const char* end, std::span<std::int16_t> values,
                            std::size_t& index) {
  constexpr char kEnds = SeparatorChar(kSeparator);
  const std::size_t count = values.size();
  while (index < count && end - p > kPlainDigits) {
    std::int32_t value = kPlainDigitValues[static_cast<unsigned char>(p[0])];
    if (value < 0) break;
    const char* q = p + 1;
    for (; *q != kEnds && q - p < kPlainDigits; ++q) {
      const std::int32_t digit = kPlainDigitValues[static_cast<unsigned char>(*q)];
      if (digit < 0) break;
      value = AppendDigit(value, digit);
    }
    if (*q != kEnds) break;
    values[index++] = static_cast<std::int16_t>(value);
    p = q + 1;
    if constexpr (kSeparator == Separator::Blanks) {
      while (p < end && IsBlank(*p)) ++p;
    }
  }
  return p;
}

template <Separator kSeparator>
RowStop ReadFields(const RowText& row, IdField idField, std::int16_t& id,
                   std::span<std::int16_t> values, RowPath path) {
  const char* p = row.begin();
  const char* const end = row.end();
  const auto skipBlanks = [end](const char* at) {
    while (at < end && IsBlank(*at)) ++at;
    return at;
  };
  std::size_t index = 0;
  bool idPending = idField != IdField::None;
  for (;;) {
    p = skipBlanks(p);
    if (path == RowPath::Fast && !idPending) {
      p = skipBlanks(TakePlainFields<kSeparator>(p, end, values, index));
    }
    if (p == end) break;  // also a separator followed by nothing but blanks
    const char* const start = p;
    RowFault fault = RowFault::None;
    if (idPending && idField == IdField::Skipped) {
      PassOver passOver;
      p = CutField<kSeparator>(row, p, passOver);
    } else {
      if (!idPending && index == values.size()) return {RowFault::MoreValues, row.Column(start)};
      WholeNumber number(kSeparator);
      p = CutField<kSeparator>(row, p, number);
      fault = number.Value(idPending ? id : values[index]);
      if (!idPending) ++index;
    }
    if (fault != RowFault::None) return {fault, row.Column(start)};
    idPending = false;
    if constexpr (kSeparator != Separator::Blanks) {
      if (p < end) ++p;  // the separator after the field
    }
  }
  // What the row does not hold is 0, a kept ID too.
  if (idPending && idField == IdField::Kept) id = 0;
  std::fill(values.begin() + static_cast<std::ptrdiff_t>(index), values.end(), std::int16_t{0});
  return {};
}

}  // namespace

ReportNumber ReportFor(RowFault fault) {
  return fault == RowFault::OutOfRange ? ReportNumber::IntegerOverflow
                                       : ReportNumber::IntegerBadChar;
}

std::string_view FaultReason(RowFault fault) {
  switch (fault) {
    case RowFault::None:
      break;
    case RowFault::Fraction:
      return "a fraction where a whole number is expected";
    case RowFault::NotANumber:
      return "not a number";
    case RowFault::CommaInNumber:
      return "a comma in a number";
    case RowFault::MoreValues:
      return "more values than nodes";
    case RowFault::OutOfRange:
      return "outside -32768 to 32767";
  }
  return {};
}

Separator ChooseSeparator(std::string_view row, RowPath path) { return Choose(RowText(row), path); }

RowStop ReadSeparatedRow(std::string_view row, IdField idField, std::int16_t& id,
                         std::span<std::int16_t> values, RowPath path) {
  const RowText text(row);
  switch (Choose(text, path)) {
    case Separator::Tab:
      return ReadFields<Separator::Tab>(text, idField, id, values, path);
    case Separator::Semicolon:
      return ReadFields<Separator::Semicolon>(text, idField, id, values, path);
    case Separator::Comma:
      return ReadFields<Separator::Comma>(text, idField, id, values, path);
    case Separator::Blanks:
      break;
  }
  return ReadFields<Separator::Blanks>(text, idField, id, values, path);
}

}  // namespace zelkova
