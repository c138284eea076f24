// A reference reading of the value grammar for the fuzz targets, written apart from the
// runtime's: the number taken apart character by character, a whole value by arithmetic on its
// digits, a real by std::from_chars.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace zelkova::reference {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number of the grammar: an optional sign, digits with an optional point (at least one
// digit), then optionally an exponent letter (e, E, d, D) and a signed or unsigned exponent.
struct Number {
  bool negative = false;
  std::string whole;
  std::string fraction;
  bool exponentNegative = false;
  std::string exponent;
  std::size_t mark = 0;  // where the exponent letter stands, or the text's size
};

// Takes the text `t`, with no blank around it, apart; false when it is no number.
inline bool TakeApart(const std::string& t, Number& n) {
  n = {};
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) n.negative = t[i++] == '-';
  while (i < t.size() && IsDigit(t[i])) n.whole += t[i++];
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) n.fraction += t[i++];
  }
  if (n.whole.empty() && n.fraction.empty()) return false;
  n.mark = i;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) n.exponentNegative = t[i++] == '-';
    while (i < t.size() && IsDigit(t[i])) n.exponent += t[i++];
    if (n.exponent.empty()) return false;
  }
  return i == t.size();
}

enum class WholeFault { None, Fraction, OutOfRange };

// The value of `n` as a 16-bit whole number; `out` is left as it was at a fault.
inline WholeFault WholeValue(const Number& n, std::int16_t& out) {
  std::string digits = n.whole + n.fraction;
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.empty()) {
    out = 0;
    return WholeFault::None;
  }
  std::int64_t power = 0;
  std::string exponent = n.exponent;
  exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size()));
  if (exponent.size() > 17) {
    power = 100'000'000'000'000'000;  // beyond any field's digits
  } else if (!exponent.empty()) {
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), power);
  }
  if (n.exponentNegative) power = -power;
  power -= static_cast<std::int64_t>(n.fraction.size());
  while (digits.back() == '0') {
    digits.pop_back();
    ++power;
  }
  if (power < 0) return WholeFault::Fraction;
  if (static_cast<std::int64_t>(digits.size()) + power > 5) return WholeFault::OutOfRange;
  digits.append(static_cast<std::size_t>(power), '0');
  int magnitude = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  const int value = n.negative ? -magnitude : magnitude;
  if (value < -32768 || value > 32767) return WholeFault::OutOfRange;
  out = static_cast<std::int16_t>(value);
  return WholeFault::None;
}

// The double nearest to the number `t`, taken apart as `n`, every zero as +0; false when a
// number that is not zero rounds to 0 or lies beyond the doubles, `out` left as it was.
inline bool RealValue(const std::string& t, const Number& n, double& out) {
  // std::from_chars takes no leading '+' and no exponent letter but e.
  const std::size_t skip = t[0] == '+' ? 1 : 0;
  std::string normal = t.substr(skip);
  if (n.mark < t.size()) normal[n.mark - skip] = 'e';
  double value = 0;
  const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (end != normal.data() + normal.size()) std::abort();  // the grammar is from_chars' own
  const bool zeroDigits = (n.whole + n.fraction).find_first_not_of('0') == std::string::npos;
  if (error == std::errc::result_out_of_range || (value == 0 && !zeroDigits) ||
      !std::isfinite(value)) {
    return false;
  }
  out = value == 0 ? 0.0 : value;  // -0 is 0
  return true;
}

}  // namespace zelkova::reference
