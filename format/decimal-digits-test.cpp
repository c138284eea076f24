// The rule for a run of decimal digits against the C library's digits and conversion.
#include "format/decimal-digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace zelkova {
namespace {

// Checks the digit rule against the C library: strchr gives the expected worth of all 256
// character codes, and stoll the value of 2000 random runs.
TEST(DecimalDigitsTest, TheDigitsAreZeroToNineAndNothingElse) {
  static constexpr char kDigits[] = "0123456789";
  for (int c = 0; c < 256; ++c) {
    // Code 0 is kept from strchr, which would find the terminating null and give the worth 10.
    const char* at = c == 0 ? nullptr : std::strchr(kDigits, c);
    const int want = at == nullptr ? kNotADigit : static_cast<int>(at - kDigits);
    EXPECT_EQ(DecimalDigit(c), want) << c;
    EXPECT_EQ(DecimalDigit(static_cast<char>(c)), want) << c;
    EXPECT_EQ(IsDecimalDigit(static_cast<char>(c)), want != kNotADigit) << c;
  }
}

TEST(DecimalDigitsTest, ARunReadFromTheLeftIsItsDecimalValue) {
  std::mt19937 random(20240611);
  for (int n = 0; n < 2000; ++n) {
    std::string run;
    // A run has 1 to 18 digits, so its value stays below 10^18 and fits std::int64_t; leading
    // zeros can occur.
    const auto length = 1 + random() % 18;
    for (std::uint32_t i = 0; i < length; ++i) run += static_cast<char>('0' + random() % 10);
    std::int64_t value = 0;
    for (char c : run) value = AppendDigit(value, DecimalDigit(c));
    EXPECT_EQ(value, std::stoll(run)) << run;
  }
}

}  // namespace
}  // namespace zelkova
