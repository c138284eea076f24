// The one routine that writes an I field, against the C library's own integer conversion.
#include "format/integer-layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace zelkova {
namespace {

// What an I field of `width` with at least `minDigits` digits shows, by printf: right-justified
// digits with zeros up to the minimum and a minus sign, or asterisks when that does not fit.
std::string Expected(int value, int width, int minDigits) {
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%*.*d", width, minDigits, value);
  if (length > width) return std::string(static_cast<std::size_t>(width), '*');
  return text;
}

TEST(IntegerLayoutTest, EveryValueInEveryShapeAsTheCLibraryWritesIt) {
  struct Shape {
    int width;
    int minDigits;
  };
  const Shape shapes[] = {{1, 1}, {2, 1}, {2, 0}, {3, 0}, {5, 1}, {5, 0}, {6, 5}, {8, 3}, {8, 8}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.width) + "." + std::to_string(shape.minDigits));
    for (int value = -32768; value <= 32767; ++value) {
      char field[16];
      PutIntegerField(field, shape.width, shape.minDigits, static_cast<std::int16_t>(value));
      const std::string got(field, static_cast<std::size_t>(shape.width));
      const std::string want = Expected(value, shape.width, shape.minDigits);
      if (got != want) {
        ADD_FAILURE() << value << ": '" << got << "' instead of '" << want << "'";
        break;
      }
      // Past a narrow field that fits, the store of eight blanks leaves blanks for the next
      // field to replace.
      if (want[0] != '*') {
        EXPECT_EQ(std::string(field + shape.width, field + 8), std::string(8 - shape.width, ' '));
      }
    }
  }
}

TEST(IntegerLayoutTest, DigitCountsAndPlusSign) {
  for (std::uint32_t magnitude = 0; magnitude <= 65535; ++magnitude) {
    const int want = magnitude == 0 ? 0 : static_cast<int>(std::to_string(magnitude).size());
    ASSERT_EQ(DecimalDigits(magnitude), want) << magnitude;
  }
  // The whole numbers of F editing reach 32 bits: each power of ten and its neighbours.
  for (std::uint64_t power = 10; power <= 0xFFFFFFFF; power *= 10) {
    for (std::uint64_t magnitude : {power - 1, power, power + 1}) {
      const auto digits = static_cast<int>(std::to_string(magnitude).size());
      EXPECT_EQ(DecimalDigits(static_cast<std::uint32_t>(magnitude)), digits) << magnitude;
    }
  }
  EXPECT_EQ(DecimalDigits(0xFFFFFFFF), 10);
  struct Case {
    int line;
    std::int16_t value;
    int width;
    int minDigits;
    char sign;
    bool fits;
  };
  const Case cases[] = {
      {__LINE__, 5, 2, 1, '+', true},  {__LINE__, 5, 1, 1, '+', false},
      {__LINE__, 0, 2, 0, 0, true},    {__LINE__, 0, 2, 1, '+', true},
      {__LINE__, -5, 2, 1, '-', true}, {__LINE__, 32767, 6, 1, '+', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const IntegerLayout field = LayOutInteger(c.value, c.width, c.minDigits, true);
    EXPECT_EQ(field.sign, c.sign);
    EXPECT_EQ(field.fits, c.fits);
  }
}

}  // namespace
}  // namespace zelkova
