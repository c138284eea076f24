// Fuzz target of the values of fixed columns and of the writing of real weights.
//
// Reading: one field read by a READ of one item (a 16-bit whole number, or a double) under I, or
// a double under F, in either blank mode, against a reference written here on its own: the
// field's characters with the blanks dropped (or zeros under BZ), read as the I rules' decimal
// number when they are one, and otherwise by the value grammar checked by hand, its value by
// std::from_chars on the text with `e` for its exponent letter and no leading `+`, which must
// take the text whole. Fields with a comma or a `#` are left to the I rules and not compared.
//
// Writing: a double (from eight bytes) written under F with its own decimals and under E with
// its own significant digits, against the fixed and exponent texts made by hand from the digits
// of std::to_chars' shortest form; each text must read back as the same double.
//
// The first byte chooses: bit 0 the writing (the next eight bytes are the double) or the
// reading; for the reading, bits 1-2 the item and descriptor (whole under I, double under I,
// double under F), bit 3 blank zero, bits 4-7 the width less 1 (15: the whole text). The rest is
// the field.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "format/compiled-format.h"
#include "format/edit-input.h"
#include "format/edit-output.h"
#include "format/items.h"
#include "format/record-double.h"
#include "fuzz/reference-number.h"
#include "units/units.h"

namespace {

using namespace zelkova;

enum class Reading { WholeUnderI, RealUnderI, RealUnderF };

// What a READ gave: the value, or the report number of its stop.
struct Outcome {
  ReportNumber stop = ReportNumber::None;
  double value = 0;
  bool operator==(const Outcome& other) const {
    return stop == other.stop &&
           (stop != ReportNumber::None ||
            std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(other.value));
  }
};

Outcome ReadField(std::string_view field, Reading reading, bool blankZero, int width) {
  std::string format = blankZero ? "(bz," : "(";
  format += reading == Reading::RealUnderF ? "f" : "i";
  format += std::to_string(width);
  format += reading == Reading::RealUnderF ? ".0)" : ")";
  std::int16_t whole = -999;
  double real = -999;
  const ReadItem items[] = {reading == Reading::WholeUnderI ? WholeArray(&whole, 1)
                                                            : DoubleItem(real)};
  FakeInputRecord record = FakeInputRecord::Internal(field);
  try {
    EditRead(record, CompileFormat(format), items);
  } catch (const ErrorStop& stop) {
    return {stop.number(), 0};
  }
  return {ReportNumber::None, reading == Reading::WholeUnderI ? static_cast<double>(whole) : real};
}

using reference::IsDigit;

// The reference outcome of the field's text `t` (blanks handled), or false when it is not
// compared.
bool Reference(const std::string& t, Reading reading, Outcome& out) {
  if (t.find(',') != std::string::npos || t.find('#') != std::string::npos) return false;
  // The I rules' decimal number: a sign and digits, any of them absent.
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  const std::size_t digitsFrom = i;
  while (i < t.size() && IsDigit(t[i])) ++i;
  if (i == t.size() && (reading != Reading::RealUnderF || t.empty())) {
    std::string digits = t.substr(digitsFrom);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.size() <= 5) {
      int magnitude = 0;
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
      const int value = negative ? -magnitude : magnitude;
      if (value >= -32768 && value <= 32767) {
        out = {ReportNumber::None, value == 0 ? 0.0 : static_cast<double>(value)};
        return true;
      }
    }
    if (reading == Reading::WholeUnderI) {
      out = {ReportNumber::IntegerOverflow, 0};
      return true;
    }
  }
  // The value grammar.
  reference::Number number;
  if (!reference::TakeApart(t, number)) {
    out = {ReportNumber::IntegerBadChar, 0};
    return true;
  }
  if (reading == Reading::WholeUnderI) {
    std::int16_t whole = 0;
    switch (reference::WholeValue(number, whole)) {
      case reference::WholeFault::None:
        out = {ReportNumber::None, static_cast<double>(whole)};
        break;
      case reference::WholeFault::Fraction:
        out = {ReportNumber::IntegerBadChar, 0};
        break;
      case reference::WholeFault::OutOfRange:
        out = {ReportNumber::IntegerOverflow, 0};
        break;
    }
    return true;
  }
  double real = 0;
  out = reference::RealValue(t, number, real) ? Outcome{ReportNumber::None, real}
                                              : Outcome{ReportNumber::IntegerOverflow, 0};
  return true;
}

void FuzzReading(std::uint8_t control, std::string_view text) {
  const int mode = (control >> 1) & 3;
  if (mode == 3) return;
  const auto reading = static_cast<Reading>(mode);
  const bool blankZero = (control & 8) != 0;
  // Widths 1 to 15, or the whole text (up to 4095 characters) for the long texts of digits.
  const int width = (control >> 4) == 15 ? static_cast<int>(std::max<std::size_t>(text.size(), 1))
                                         : 1 + (control >> 4);
  // The field: its first `width` characters, blanks past the text's end.
  std::string field(text.substr(0, static_cast<std::size_t>(width)));
  field.resize(static_cast<std::size_t>(width), ' ');
  std::string t;
  for (const char c : field) {
    if (c == ' ' || c == '\t') {
      if (blankZero) t += '0';
    } else {
      t += c;
    }
  }
  Outcome expected;
  if (!Reference(t, reading, expected)) return;
  // A field that the grammar refuses stops the run, as the I rules' own refusals do; which of
  // their reports it gives is theirs.
  const Outcome got = ReadField(text, reading, blankZero, width);
  if (expected.stop == ReportNumber::IntegerBadChar && got.stop != ReportNumber::None) return;
  if (!(got == expected)) std::abort();
}

// The texts of `value` made by hand from std::to_chars' shortest digits: the fixed text with
// the value's own decimals, and the exponent text with its own digits and three exponent digits.
void ReferenceTexts(double value, std::string& fixed, std::string& exponent, int& decimals,
                    int& digits) {
  char text[64];
  const char* end =
      std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific).ptr;
  const std::string s(text, static_cast<std::size_t>(end - text));
  const std::size_t e = s.find('e');
  std::string d = s.substr(0, 1) + (e > 1 ? s.substr(2, e - 2) : "");
  const int power = std::stoi(s.substr(e + 1));
  const bool negative = value < 0;
  const bool zero = value == 0;
  if (zero) d = "0";
  digits = static_cast<int>(d.size());
  decimals = std::max(0, digits - 1 - (zero ? 0 : power));
  // Fixed: the digits placed around the point.
  std::string integer;
  std::string fraction;
  if (zero || power < 0) {
    integer = "0";
    fraction = zero ? "" : std::string(static_cast<std::size_t>(-power - 1), '0') + d;
  } else if (power + 1 >= digits) {
    integer = d + std::string(static_cast<std::size_t>(power + 1 - digits), '0');
  } else {
    // power is 0 or more here.
    const std::size_t whole = static_cast<std::size_t>(power) + 1;
    integer = d.substr(0, whole);
    fraction = d.substr(whole);
  }
  fraction.resize(static_cast<std::size_t>(decimals), '0');
  fixed = (negative ? "-" : "") + integer + "." + fraction;
  const int shown = zero ? 0 : power + 1;
  char exponentDigits[16];
  std::snprintf(exponentDigits, sizeof exponentDigits, "%03d", shown < 0 ? -shown : shown);
  exponent = (negative ? "-0." : "0.") + d + "E" + (shown < 0 ? "-" : "+") + exponentDigits;
}

// The record one WRITE of `value` under `format` gives.
std::string Written(const std::string& format, double value) {
  FakeOutputRecord record = FakeOutputRecord::Internal(400);
  const WriteItem items[] = {DoubleItem(value)};
  EditWrite(record, CompileFormat(format), items);
  std::string text = record.records().at(0);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

void FuzzWriting(const std::uint8_t* bytes) {
  double value = 0;
  std::memcpy(&value, bytes, sizeof value);
  if (!std::isfinite(value)) return;
  std::string fixed, exponent;
  int decimals = 0;
  int digits = 0;
  ReferenceTexts(value, fixed, exponent, decimals, digits);
  const std::string fixedFormat =
      "(f" + std::to_string(fixed.size() + 1) + "." + std::to_string(decimals) + ")";
  const std::string exponentFormat =
      "(e" + std::to_string(exponent.size() + 1) + "." + std::to_string(digits) + "e3)";
  if (Written(fixedFormat, value) != " " + fixed) std::abort();
  if (Written(exponentFormat, value) != " " + exponent) std::abort();
  for (const std::string& text : {fixed, exponent}) {
    std::string normal = text;
    for (char& c : normal) {
      if (c == 'E') c = 'e';
    }
    double back = 0;
    std::from_chars(normal.data(), normal.data() + normal.size(), back);
    if (back != value) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  if ((data[0] & 1) != 0) {
    if (size >= 9) FuzzWriting(data + 1);
    return 0;
  }
  FuzzReading(data[0], std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  return 0;
}
