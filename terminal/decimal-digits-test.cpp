// The rule for decimal digits against the C library's digits and conversions.
#include "terminal/decimal-digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace zelkova {
namespace {

// Holds the digit helpers against results found another way: strchr for which codes are digits,
// stoll for a run that is read, to_string for digits that are written. The first test goes through
// all 256 codes; the others draw from generators with fixed seeds, so a failure can be repeated.
TEST(DecimalDigitsTest, TheDigitsAreZeroToNineAndNothingElse) {
  static constexpr char kDigits[] = "0123456789";
  for (int c = 0; c < 256; ++c) {
    // strchr also finds the string's closing null, so code 0 would pass as a digit worth 10
    // without this case.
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
    // 1 to 18 digits, so the value stays below 10^18 and fits 64 bits.
    const auto length = 1 + random() % 18;
    for (std::uint32_t i = 0; i < length; ++i) run += static_cast<char>('0' + random() % 10);
    std::int64_t value = 0;
    for (char c : run) value = AppendDigit(value, DecimalDigit(c));
    EXPECT_EQ(value, std::stoll(run)) << run;
  }
}

TEST(DecimalDigitsTest, WrittenDigitsAreTheLastOfTheValueZeroFilled) {
  std::mt19937 random(20261231);
  for (int n = 0; n < 2000; ++n) {
    const std::uint32_t value =
        n < 20 ? static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(random());
    // Twelve zeros in front cover the largest count: value 7 with count 3 gives "007".
    const std::string all = std::string(12, '0') + std::to_string(value);
    for (std::int64_t count = 0; count <= 12; ++count) {
      // The '#' at each end shows a write outside the range.
      std::string written(static_cast<std::size_t>(count) + 2, '#');
      WriteDigits(value, count, written.data() + 1 + count);
      const std::string want = '#' + all.substr(all.size() - static_cast<std::size_t>(count)) + '#';
      EXPECT_EQ(written, want) << value << " in " << count;
    }
  }
}

}  // namespace
}  // namespace zelkova
