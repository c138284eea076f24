// Fuzz target of the separated-row reading: an arbitrary row read by the fast loop, by the general
// reading alone, and by a plain reference reading written here on its own (a split on the chosen
// separator, the quotes taken off, the decimal commas of a row of semicolons looked for in its
// fields, the blanks trimmed, the grammar checked by hand, wholeness by arithmetic on the digit
// string and the value by std::from_chars), into 16-bit whole numbers and into doubles. Any
// difference in the separator, the values, the ID or the stop (fault and column) aborts.
//
// The input's first byte gives the node count (its low six bits, 0 to 63) and the ID field (its
// top two bits: 0 none, 1 kept, 2 skipped, 3 none); the rest is the row.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "format/separated-row-internal.h"
#include "fuzz/reference-number.h"

namespace {

using namespace zelkova;

// Rows longer than this add nothing but time to the reference's quadratic quote search.
constexpr std::size_t kLongestRow = 4096;
constexpr std::int16_t kUnset = -999;

template <typename Value>
struct Outcome {
  RowFault fault = RowFault::None;
  std::int64_t column = 0;
  std::int16_t id = kUnset;
  std::vector<Value> values;
  // Doubles compare by their bits, so that a -0 for a 0 is a difference.
  bool operator==(const Outcome& other) const {
    if (fault != other.fault || column != other.column || id != other.id ||
        values.size() != other.values.size()) {
      return false;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Bit for bit: a NaN equals itself and -0 is not 0.
      if constexpr (std::is_floating_point_v<Value>) {
        if (std::bit_cast<std::uint64_t>(values[i]) !=
            std::bit_cast<std::uint64_t>(other.values[i])) {
          return false;
        }
      } else if (values[i] != other.values[i]) {
        return false;
      }
    }
    return true;
  }
};

template <typename Value>
Outcome<Value> ReadWith(std::string_view row, IdField idField, std::size_t nodes, RowPath path) {
  Outcome<Value> outcome;
  outcome.values.assign(nodes, kUnset);
  const RowStop stop = ReadSeparatedRowBy(row, idField, outcome.id, outcome.values, path);
  outcome.fault = stop.fault;
  outcome.column = stop.fault == RowFault::None ? 0 : stop.column;
  return outcome;
}

// What each byte of the row is to the quote rule.
enum class Role : std::uint8_t { Plain, Mark, Quoted };

std::vector<Role> QuoteRoles(std::string_view row) {
  std::vector<Role> roles(row.size(), Role::Plain);
  std::size_t i = 0;
  while (i < row.size()) {
    const bool opener = row[i] == '"' && (i == 0 || row[i - 1] == ' ' || row[i - 1] == '\t' ||
                                          row[i - 1] == ';' || row[i - 1] == ',');
    if (!opener) {
      ++i;
      continue;
    }
    // Look for the lone quote that closes it, pairs of quotes standing for one quote each.
    std::size_t j = i + 1;
    bool closed = false;
    while (j < row.size()) {
      if (row[j] == '"') {
        if (j + 1 < row.size() && row[j + 1] == '"') {
          j += 2;
          continue;
        }
        closed = true;
        break;
      }
      ++j;
    }
    if (!closed) {
      ++i;  // an ordinary character
      continue;
    }
    roles[i] = Role::Mark;
    for (std::size_t k = i + 1; k < j; ++k) {
      if (row[k] == '"') {
        roles[k++] = Role::Mark;  // the first of a pair is dropped, the second kept
      }
      roles[k] = Role::Quoted;
    }
    roles[j] = Role::Mark;
    i = j + 1;
  }
  return roles;
}

Separator ReferenceSeparator(std::string_view row, const std::vector<Role>& roles) {
  const auto plainHolds = [&](char c) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (roles[i] == Role::Plain && row[i] == c) return true;
    }
    return false;
  };
  if (plainHolds('\t')) return Separator::Tab;
  if (plainHolds(';')) return Separator::Semicolon;
  if (plainHolds(',')) return Separator::Comma;
  return Separator::Blanks;
}

struct Field {
  std::int64_t column;
  std::string text;  // without its quotes, not trimmed
};

std::vector<Field> SplitFields(std::string_view row, const std::vector<Role>& roles,
                               Separator separator) {
  const auto plainBlank = [&](std::size_t i) { return roles[i] == Role::Plain && row[i] == ' '; };
  const auto textOf = [&](std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
      if (roles[i] != Role::Mark) text += row[i];
    }
    return text;
  };
  std::vector<Field> fields;
  if (separator == Separator::Blanks) {
    std::size_t i = 0;
    while (i < row.size()) {
      if (plainBlank(i)) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < row.size() && !plainBlank(end)) ++end;
      fields.push_back({static_cast<std::int64_t>(i) + 1, textOf(i, end)});
      i = end;
    }
    return fields;
  }
  const char sep = separator == Separator::Tab         ? '\t'
                   : separator == Separator::Semicolon ? ';'
                                                       : ',';
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < row.size() && !(roles[end] == Role::Plain && row[end] == sep)) ++end;
    std::size_t first = start;
    while (first < end && plainBlank(first)) ++first;
    const bool last = end == row.size();
    // The last piece is a field only when it holds more than blanks.
    if (last && first == end) break;
    fields.push_back({static_cast<std::int64_t>(first) + 1, textOf(start, end)});
    if (last) break;
    start = end + 1;
  }
  return fields;
}

using reference::IsDigit;

// True when `text` holds a digit, a comma and a digit, one after another.
bool HoldsDecimalComma(const std::string& text) {
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] == ',' && IsDigit(text[i - 1]) && IsDigit(text[i + 1])) return true;
  }
  return false;
}

template <typename Value>
RowFault ReferenceValue(const std::string& text, Separator separator, Value& out);

// The fault of a field's text with a point in a row of semicolons with decimal commas: the text
// without its points is a number (a point in one), or it is not.
RowFault PointFault(const std::string& text) {
  std::string rest;
  for (char c : text) {
    if (c != '.') rest += c;
  }
  double ignored = 0;
  const bool blank = rest.find_first_not_of(' ') == std::string::npos;
  if (blank || ReferenceValue(rest, Separator::Semicolon, ignored) == RowFault::NotANumber) {
    return RowFault::NotANumber;
  }
  return RowFault::PointInNumber;
}

// The value of a field's text, or the fault: a whole number by arithmetic on its digits, a real
// by std::from_chars on the text with its comma as the point, `e` for its exponent letter and no
// leading `+`, which must take the text whole.
template <typename Value>
RowFault ReferenceValue(const std::string& text, Separator separator, Value& out) {
  bool comma = false;
  std::string cleaned;
  for (char c : text) {
    if (c == ',') {
      if (separator == Separator::Semicolon) {
        cleaned += '.';
      } else {
        comma = true;
      }
      continue;
    }
    cleaned += c;
  }
  const std::size_t from = cleaned.find_first_not_of(' ');
  if (from == std::string::npos) {
    if (comma) return RowFault::NotANumber;
    out = 0;
    return RowFault::None;
  }
  const std::string t = cleaned.substr(from, cleaned.find_last_not_of(' ') - from + 1);
  reference::Number number;
  if (!reference::TakeApart(t, number)) return RowFault::NotANumber;
  if (comma) return RowFault::CommaInNumber;
  if constexpr (std::is_same_v<Value, double>) {
    return reference::RealValue(t, number, out) ? RowFault::None : RowFault::OutOfRealRange;
  } else {
    switch (reference::WholeValue(number, out)) {
      case reference::WholeFault::None:
        return RowFault::None;
      case reference::WholeFault::Fraction:
        return RowFault::Fraction;
      case reference::WholeFault::OutOfRange:
        break;
    }
    return RowFault::OutOfRange;
  }
}

template <typename Value>
Outcome<Value> ReferenceRead(std::string_view row, Separator separator,
                             const std::vector<Role>& roles, IdField idField, std::size_t nodes) {
  Outcome<Value> outcome;
  outcome.values.assign(nodes, kUnset);
  const std::vector<Field> fields = SplitFields(row, roles, separator);
  // Every field but a skipped ID can make a row of semicolons one with decimal commas.
  bool decimalCommas = false;
  for (std::size_t k = idField == IdField::Skipped ? 1 : 0; k < fields.size(); ++k) {
    decimalCommas = decimalCommas || HoldsDecimalComma(fields[k].text);
  }
  decimalCommas = decimalCommas && separator == Separator::Semicolon;
  const auto valueOf = [&](const std::string& text, auto& out) {
    if (decimalCommas && text.find('.') != std::string::npos) return PointFault(text);
    return ReferenceValue(text, separator, out);
  };
  std::size_t next = 0;
  if (idField != IdField::None) {
    if (fields.empty()) {
      if (idField == IdField::Kept) outcome.id = 0;
    } else {
      ++next;
      if (idField == IdField::Kept) {
        std::int16_t id = 0;
        const RowFault fault = valueOf(fields[0].text, id);
        if (fault != RowFault::None) {
          outcome.fault = fault;
          outcome.column = fields[0].column;
          return outcome;
        }
        outcome.id = id;
      }
    }
  }
  for (std::size_t k = 0; next + k < fields.size(); ++k) {
    const Field& field = fields[next + k];
    if (k >= nodes) {
      outcome.fault = RowFault::MoreValues;
      outcome.column = field.column;
      return outcome;
    }
    const RowFault fault = valueOf(field.text, outcome.values[k]);
    if (fault != RowFault::None) {
      outcome.fault = fault;
      outcome.column = field.column;
      return outcome;
    }
  }
  for (std::size_t k = fields.size() > next ? fields.size() - next : 0; k < nodes; ++k) {
    outcome.values[k] = Value{0};
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > kLongestRow + 1) return 0;
  const std::size_t nodes = data[0] & 0x3F;
  const int idBits = data[0] >> 6;
  const IdField idField = idBits == 1   ? IdField::Kept
                          : idBits == 2 ? IdField::Skipped
                                        : IdField::None;
  const std::string_view row(reinterpret_cast<const char*>(data) + 1, size - 1);

  const std::vector<Role> roles = QuoteRoles(row);
  const Separator separator = ReferenceSeparator(row, roles);
  if (ChooseSeparator(row) != separator || ChooseSeparator(row, RowPath::General) != separator) {
    std::abort();
  }
  const auto whole = ReferenceRead<std::int16_t>(row, separator, roles, idField, nodes);
  if (ReadWith<std::int16_t>(row, idField, nodes, RowPath::Fast) != whole) std::abort();
  if (ReadWith<std::int16_t>(row, idField, nodes, RowPath::General) != whole) std::abort();
  const auto reals = ReferenceRead<double>(row, separator, roles, idField, nodes);
  if (ReadWith<double>(row, idField, nodes, RowPath::Fast) != reals) std::abort();
  if (ReadWith<double>(row, idField, nodes, RowPath::General) != reals) std::abort();
  return 0;
}
