// Tests of the texts of doubles: their shortest forms, the fixed and exponent texts written from
// them, and the F and E editing of a double item by a WRITE.
#include "format/real-text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "format/compiled-format.h"
#include "format/edit-output.h"
#include "format/items.h"
#include "format/real-text-internal.h"
#include "format/record-double.h"

namespace zelkova {
namespace {

// Collects what the renderers hand out.
struct TextOut {
  std::string text;
  void Fill(char c, std::int64_t count) {
    if (count > 0) text.append(static_cast<std::size_t>(count), c);
  }
  void Put(const char* chars, std::int64_t count) {
    text.append(chars, static_cast<std::size_t>(count));
  }
};

std::string Digits(const DecimalForm& form) {
  return std::string(form.digits.data(), static_cast<std::size_t>(form.count)) + " e" +
         std::to_string(form.exponent) + (form.negative ? " -" : "");
}

TEST(RealTextTest, ShortestForms) {
  struct Case {
    int line;
    double value;
    std::string digits;
    int decimals;
  };
  const Case cases[] = {
      {__LINE__, 0.0, "0 e0", 0},
      {__LINE__, -0.0, "0 e0", 0},
      {__LINE__, 7.0, "7 e0", 0},
      {__LINE__, -31.0, "31 e1 -", 0},
      {__LINE__, 0.1, "1 e-1", 1},
      {__LINE__, 0.374, "374 e-1", 3},
      {__LINE__, 0.30000000000000004, "30000000000000004 e-1", 17},
      {__LINE__, 1e23, "1 e23", 0},
      {__LINE__, 1.2e-30, "12 e-30", 31},
      {__LINE__, 123456.75, "12345675 e5", 2},
      {__LINE__, std::numeric_limits<double>::max(), "17976931348623157 e308", 0},
      {__LINE__, std::numeric_limits<double>::denorm_min(), "5 e-324", 324},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const DecimalForm form = ShortestForm(c.value);
    EXPECT_EQ(Digits(form), c.digits);
    EXPECT_EQ(form.Decimals(), c.decimals);
  }
}

// The short decimals that files hold, and values near the ends of the short form's range: the
// short form gives the general conversion's digits wherever it gives any.
TEST(RealTextTest, TheShortFormIsTheGeneralOne) {
  std::vector<double> values;
  for (int k = 0; k <= 200000; ++k) values.push_back(k / 1000.0);
  for (int k = 1; k <= 100000; k += 7) values.push_back(k * 0.1);
  std::uint64_t seed = 2026;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    return seed >> 11;
  };
  for (int i = 0; i < 200000; ++i) {
    // A whole number of up to 16 digits, divided by a power of ten up to 10^17.
    const auto digits = static_cast<double>(next() % 10000000000000000u);
    const double power = std::pow(10.0, static_cast<double>(next() % 18));
    values.push_back(digits / power);
    // Any double from about 1e-16 to 2^51, of every binary pattern there.
    double any = 0;
    const std::uint64_t bits = 0x3C90000000000000u + next() % 0x0690000000000000u;
    std::memcpy(&any, &bits, sizeof any);
    values.push_back(any);
  }
  values.insert(values.end(), {1125899906842623.0, 1125899906842624.0, 1125899906842625.0, 1e-15,
                               1.5e-15, 9.999999999999999e14, 0.1 + 0.2, 1e15});
  int shortForms = 0;
  for (const double value : values) {
    DecimalForm fast;
    if (!ShortDecimalForm(value, fast)) continue;
    ++shortForms;
    const DecimalForm general = ShortestFormByChars(value);
    ASSERT_EQ(Digits(fast), Digits(general)) << value;
  }
  EXPECT_GT(shortForms, 200000);
}

TEST(RealTextTest, FixedAndExponentTexts) {
  struct Case {
    int line;
    double value;
    int decimals;     // of the fixed text
    int significant;  // of the exponent text, with three exponent digits
    std::string fixed;
    std::string exponent;
  };
  const Case cases[] = {
      {__LINE__, 0.0, 0, 2, "0.", "0.00E+000"},
      {__LINE__, 3.0, 0, 1, "3.", "0.3E+001"},
      {__LINE__, 3.0, 2, 3, "3.00", "0.300E+001"},
      {__LINE__, 0.1, 17, 1, "0.10000000000000000", "0.1E+000"},
      {__LINE__, 0.30000000000000004, 17, 17, "0.30000000000000004", "0.30000000000000004E+000"},
      {__LINE__, 1e23, 0, 1, "100000000000000000000000.", "0.1E+024"},
      {__LINE__, 0.5, 1, 2, "0.5", "0.50E+000"},
      {__LINE__, 1.2e-30, 31, 2, "0.0000000000000000000000000000012", "0.12E-029"},
      {__LINE__, -0.005, 3, 1, "-0.005", "-0.5E-002"},
      {__LINE__, -123.25, 4, 6, "-123.2500", "-0.123250E+003"},
      {__LINE__, 1e-100, 100, 1, "0." + std::string(99, '0') + "1", "0.1E-099"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const DecimalForm form = ShortestForm(c.value);
    TextOut fixed;
    RenderFixed(form, c.decimals, true, fixed);
    EXPECT_EQ(fixed.text, c.fixed);
    EXPECT_EQ(static_cast<std::size_t>(FixedColumns(form, c.decimals)), c.fixed.size());
    TextOut exponent;
    RenderExponent(form, c.significant, 3, true, exponent);
    EXPECT_EQ(exponent.text, c.exponent);
    EXPECT_EQ(static_cast<std::size_t>(ExponentColumns(form, c.significant, 3)), c.exponent.size());
  }
}

TEST(RealTextTest, RoundingTheShortestDigits) {
  struct Case {
    int line;
    double value;
    int decimals;
    std::string digits;
  };
  const Case cases[] = {
      {__LINE__, 0.374, 2, "37 e-1"},
      {__LINE__, 0.375, 2, "38 e-1"},  // halves away from zero, on the decimal digits
      {__LINE__, -0.375, 2, "38 e-1 -"},
      {__LINE__, 9.96, 1, "1 e1"},     // the carry makes a new digit
      {__LINE__, 0.0096, 2, "1 e-2"},  // the first digit dropped alone decides
      {__LINE__, 0.004, 2, "0 e0"},
      {__LINE__, -0.004, 2, "0 e0 -"},  // the sign stays
      {__LINE__, 0.0004, 2, "0 e0"},
      {__LINE__, 125.0, 0, "125 e2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Digits(RoundedToDecimals(ShortestForm(c.value), c.decimals)), c.digits);
  }
  EXPECT_EQ(Digits(RoundedToDigits(ShortestForm(0.374), 2)), "37 e-1");
  EXPECT_EQ(Digits(RoundedToDigits(ShortestForm(999.5), 3)), "1 e3");
}

// The record one WRITE of `values` under `format` gives, or "F6206".
std::string Written(const std::string& format, const std::vector<double>& values) {
  FakeOutputRecord record = FakeOutputRecord::Internal(200);
  const WriteItem items[] = {DoubleArray(values.data(), static_cast<std::int32_t>(values.size()))};
  try {
    EditWrite(record, CompileFormat(format), items);
  } catch (const ErrorStop& stop) {
    return "F" + std::to_string(static_cast<int>(stop.number()));
  }
  std::string text = record.records().at(0);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(RealTextTest, FAndEEditingOfDoubles) {
  struct Case {
    int line;
    std::string format;
    std::vector<double> values;
    std::string record;
  };
  const Case cases[] = {
      {__LINE__, "(f2.0)", {3}, "3."},
      {__LINE__, "(f2.0)", {12}, "**"},
      {__LINE__, "(f20.17)", {0.1}, " 0.10000000000000000"},
      {__LINE__, "(f20.17)", {0.30000000000000004}, " 0.30000000000000004"},
      {__LINE__, "(2f6.3)", {0.374, -0.05}, " 0.374-0.050"},
      {__LINE__, "(f4.1)", {-0.04}, "-0.0"},  // the minus sign stays, as for single precision
      {__LINE__, "(f3.2)", {0.5}, ".50"},     // no room for the 0
      {__LINE__, "(f6.1)", {0.25}, "   0.3"},
      {__LINE__, "(sp,f5.1)", {2}, " +2.0"},
      {__LINE__, "(2p,f6.1)", {1.5}, " 150.0"},
      {__LINE__, "(f26.0)", {1e23}, " 100000000000000000000000."},
      {__LINE__, "(2e10.2e3)", {0.5, 1.2e-30}, " 0.50E+000 0.12E-029"},
      {__LINE__, "(e10.2e3)", {0}, " 0.00E+000"},
      {__LINE__, "(e9.2)", {-12345}, "-0.12E+05"},
      {__LINE__, "(e8.2)", {-12345}, "-.12E+05"},
      {__LINE__, "(e9.2)", {1e100}, "*********"},
      {__LINE__, "(f5.1)", {std::numeric_limits<double>::infinity()}, "*****"},
      {__LINE__, "(z16)", {1}, "3FF0000000000000"},
      {__LINE__, "(i3)", {1}, "F6206"},
      {__LINE__, "(d9.2)", {1}, "F6206"},
      {__LINE__, "(g9.2)", {1}, "F6206"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Written(c.format, c.values), c.record) << c.format;
  }
}

}  // namespace
}  // namespace zelkova
