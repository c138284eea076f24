// The reading of a row of separated values: quoted sections, the choice of the separator, the
// cut of the fields and the exact reading of a whole number from its digits.
#include "format/separated-row.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "format/decimal-number.h"
#include "format/separated-row-internal.h"
#include "terminal/decimal-digits.h"
#include "units/units.h"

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

// The text of one field as a number: the blanks around it are no part of it, and a comma is
// the decimal point of a row separated by semicolons; in any other row it is left out of the
// number and told at the end. In a row of semicolons that holds decimal commas a point may be a
// thousands separator: it is left out too, and a field that is a number without it is told.
class FieldNumber {
 public:
  constexpr FieldNumber(Separator separator, bool decimalCommas)
      : decimalComma_(separator == Separator::Semicolon), pointsRefused_(decimalCommas) {}

  constexpr void Take(char c) {
    if (c == '.' && pointsRefused_) {
      point_ = true;
      return;
    }
    if (c == ',') {
      if (!decimalComma_) {
        comma_ = true;
        return;
      }
      c = '.';
    }
    if (IsBlank(c)) {
      trail_ = !number_.Empty();
      return;
    }
    // A character after the blanks that follow a number makes it none.
    if (trail_) c = ' ';
    number_.Take(c);
  }

  // The value of the text as a whole number or as a real; an empty text (blanks only) is 0.
  template <typename Out>
  constexpr RowFault Value(Out& out) const {
    if (point_) return number_.IsNumber() ? RowFault::PointInNumber : RowFault::NotANumber;
    if (number_.Empty()) {
      if (comma_) return RowFault::NotANumber;  // nothing but commas
      out = 0;
      return RowFault::None;
    }
    if (!number_.IsNumber()) return RowFault::NotANumber;
    if (comma_) return RowFault::CommaInNumber;
    if constexpr (std::is_same_v<Out, double>) {
      return number_.Real(out);
    } else {
      return number_.Whole(out);
    }
  }

 private:
  bool decimalComma_;
  bool pointsRefused_;
  bool comma_ = false;
  bool point_ = false;  // a point left out
  bool trail_ = false;  // a blank after the number
  DecimalNumber number_;
};

// The value of a field's text as the general reading gives it, or kNotPlain for a fault.
constexpr std::int32_t kNotPlain = -1;

constexpr std::int32_t TextValue(std::string_view text, Separator separator) {
  FieldNumber number(separator, false);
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

// A sink of field characters that looks for a decimal comma: a digit, a comma and a digit.
class DecimalCommaSearch {
 public:
  constexpr void Take(char c) {
    found_ = found_ || (IsDecimalDigit(c) && last_ == ',' && digitBeforeLast_);
    digitBeforeLast_ = IsDecimalDigit(last_);
    last_ = c;
  }
  constexpr bool found() const { return found_; }

 private:
  char last_ = ' ';
  bool digitBeforeLast_ = false;
  bool found_ = false;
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
template <Separator kSeparator, typename Value>
const char* TakePlainFields(const char* p, const char* end, std::span<Value> values,
                            std::size_t& index) {
  constexpr char kEnds = SeparatorChar(kSeparator);
  const std::size_t count = values.size();
  while (index < count && end - p > kPlainDigits) {
    auto value = std::int32_t{kPlainDigitValues[static_cast<unsigned char>(p[0])]};
    if (value < 0) break;
    const char* q = p + 1;
    for (; *q != kEnds && q - p < kPlainDigits; ++q) {
      const auto digit = std::int32_t{kPlainDigitValues[static_cast<unsigned char>(*q)]};
      if (digit < 0) break;
      value = AppendDigit(value, digit);
    }
    if (*q != kEnds) break;
    values[index++] = static_cast<Value>(value);
    p = q + 1;
    if constexpr (kSeparator == Separator::Blanks) {
      while (p < end && IsBlank(*p)) ++p;
    }
  }
  return p;
}

// True when a field of a row of semicolons that is read as a number (a value or a kept ID, not
// a skipped ID, which is any text) holds a decimal comma.
bool HoldsDecimalComma(const RowText& row, IdField idField) {
  const char* p = row.begin();
  const char* const end = row.end();
  if (p == end || std::memchr(p, ',', static_cast<std::size_t>(end - p)) == nullptr) return false;
  if (idField == IdField::Skipped) {
    PassOver passOver;
    p = CutField<Separator::Semicolon>(row, p, passOver);
    if (p < end) ++p;
  }
  while (p < end) {
    DecimalCommaSearch search;
    p = CutField<Separator::Semicolon>(row, p, search);
    if (search.found()) return true;
    if (p < end) ++p;
  }
  return false;
}

// `decimalCommas`: the row, of semicolons, holds a decimal comma.
template <Separator kSeparator, typename Value>
RowStop ReadFields(const RowText& row, IdField idField, std::int16_t& id, std::span<Value> values,
                   RowPath path, bool decimalCommas = false) {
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
      FieldNumber number(kSeparator, decimalCommas);
      p = CutField<kSeparator>(row, p, number);
      fault = idPending ? number.Value(id) : number.Value(values[index++]);
    }
    if (fault != RowFault::None) return {fault, row.Column(start)};
    idPending = false;
    if constexpr (kSeparator != Separator::Blanks) {
      if (p < end) ++p;  // the separator after the field
    }
  }
  // What the row does not hold is 0, a kept ID too.
  if (idPending && idField == IdField::Kept) id = 0;
  std::fill(values.begin() + static_cast<std::ptrdiff_t>(index), values.end(), Value{0});
  return {};
}

template <typename Value>
RowStop ReadRow(std::string_view row, IdField idField, std::int16_t& id, std::span<Value> values,
                RowPath path) {
  const RowText text(row);
  switch (Choose(text, path)) {
    case Separator::Tab:
      return ReadFields<Separator::Tab>(text, idField, id, values, path);
    case Separator::Semicolon:
      return ReadFields<Separator::Semicolon>(text, idField, id, values, path,
                                              HoldsDecimalComma(text, idField));
    case Separator::Comma:
      return ReadFields<Separator::Comma>(text, idField, id, values, path);
    case Separator::Blanks:
      break;
  }
  return ReadFields<Separator::Blanks>(text, idField, id, values, path);
}

}  // namespace

Separator ChooseSeparator(std::string_view row, RowPath path) { return Choose(RowText(row), path); }

RowStop ReadSeparatedRow(std::string_view row, IdField idField, std::int16_t& id,
                         std::span<std::int16_t> values) {
  return ReadRow(row, idField, id, values, RowPath::Fast);
}

RowStop ReadSeparatedRow(std::string_view row, IdField idField, std::int16_t& id,
                         std::span<double> values) {
  return ReadRow(row, idField, id, values, RowPath::Fast);
}

RowStop ReadSeparatedRowBy(std::string_view row, IdField idField, std::int16_t& id,
                           std::span<std::int16_t> values, RowPath path) {
  return ReadRow(row, idField, id, values, path);
}

RowStop ReadSeparatedRowBy(std::string_view row, IdField idField, std::int16_t& id,
                           std::span<double> values, RowPath path) {
  return ReadRow(row, idField, id, values, path);
}

}  // namespace zelkova
