// The real reading of a number's text and the reports of the values that cannot be read.
#include "format/decimal-number.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace zelkova {
namespace {

// Decimal exponents are cut here before they are written out: with at most kKeptDigits + 1
// digits, a value this far from 1 is 0 or infinity either way.
constexpr std::int64_t kExponentCut = 100'000;

// The powers of ten that a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// Digits whose value a double holds exactly.
constexpr std::int32_t kExactDigits = 15;

}  // namespace

RowFault DecimalNumber::Real(double& out) const {
  if (!IsNumber()) return RowFault::NotANumber;
  if (kept_ == 0) {
    out = 0.0;
    return RowFault::None;
  }
  // A few digits times or by an exact power of ten: both are exact, and the one operation rounds
  // to the nearest double, as the conversion of the text would.
  const std::int64_t scale = Exponent() - fractionDigits_ + dropped_;
  if (kept_ <= kExactDigits && !sticky_ && scale >= -22 && scale <= 22) {
    std::int64_t m = 0;
    for (std::int32_t i = 0; i < kept_; ++i) m = AppendDigit(m, digits_[i] - '0');
    const auto whole = static_cast<double>(m);
    const double value = scale >= 0 ? whole * kExactPowers[scale] : whole / kExactPowers[-scale];
    if (std::isfinite(value)) {
      out = negative_ ? -value : value;
      return RowFault::None;
    }
  }
  // The kept digits, a 1 for the dropped ones when any of them is nonzero, and the exponent.
  char text[kKeptDigits + 1 + 1 + 24];
  std::memcpy(text, digits_, static_cast<std::size_t>(kept_));
  char* end = text + kept_;
  std::int64_t exponent = Exponent() - fractionDigits_ + dropped_;
  if (sticky_) {
    *end++ = '1';
    --exponent;
  }
  exponent = std::clamp(exponent, -kExponentCut, kExponentCut);
  *end++ = 'e';
  end = std::to_chars(end, text + sizeof text, exponent).ptr;
  double value = 0.0;
  const std::from_chars_result result = std::from_chars(text, end, value);
  if (result.ec != std::errc{} || value == 0.0 || !std::isfinite(value)) {
    return RowFault::OutOfRealRange;
  }
  out = negative_ ? -value : value;
  return RowFault::None;
}

ReportNumber ReportFor(RowFault fault) {
  return fault == RowFault::OutOfRange || fault == RowFault::OutOfRealRange
             ? ReportNumber::IntegerOverflow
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
    case RowFault::PointInNumber:
      return "a point in a number of a row with decimal commas";
    case RowFault::MoreValues:
      return "more values than nodes";
    case RowFault::OutOfRange:
      return "outside -32768 to 32767";
    case RowFault::OutOfRealRange:
      return "a value outside the range of real numbers";
    case RowFault::Utf16File:
      return "a UTF-16 file: save it as UTF-8";
  }
  return {};
}

}  // namespace zelkova
