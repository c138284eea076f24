// Tests of the value grammar: which texts are numbers, the whole reading decided on the digits,
// the real reading against the nearest double, and long texts of many digits or zeros.
#include "format/decimal-number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <string>

namespace zelkova {
namespace {

// The reason of `fault` as a report gives it, in parentheses.
std::string Reason(RowFault fault) {
  std::string text = "(";
  text += FaultReason(fault);
  return text += ')';
}

// `count` times `c` between `before` and `after`.
std::string Repeated(std::string_view before, std::size_t count, char c, std::string_view after) {
  std::string text(before);
  text.append(count, c);
  return text += after;
}

DecimalNumber Parse(std::string_view text) {
  DecimalNumber number;
  for (char c : text) number.Take(c);
  return number;
}

// The reason of a fault, else the value: the whole number, or the shortest form of the double.
std::string Whole(std::string_view text) {
  std::int16_t value = -999;
  const RowFault fault = Parse(text).Whole(value);
  if (fault != RowFault::None) return Reason(fault);
  return std::to_string(value);
}

std::string Real(std::string_view text) {
  double value = -999;
  const RowFault fault = Parse(text).Real(value);
  if (fault != RowFault::None) return Reason(fault);
  char out[32];
  return {out, std::to_chars(out, out + sizeof out, value).ptr};
}

constexpr char kFraction[] = "(a fraction where a whole number is expected)";
constexpr char kNotANumber[] = "(not a number)";
constexpr char kOutside[] = "(outside -32768 to 32767)";
constexpr char kOutsideReals[] = "(a value outside the range of real numbers)";

TEST(DecimalNumberTest, BothReadings) {
  struct Case {
    int line;
    std::string text;
    std::string whole;
    std::string real;
  };
  const Case cases[] = {
      {__LINE__, "0", "0", "0"},
      {__LINE__, "-0.0", "0", "0"},  // every zero is +0
      {__LINE__, "+5", "5", "5"},
      {__LINE__, "3.", "3", "3"},
      {__LINE__, ".5", kFraction, "0.5"},
      {__LINE__, "0.374", kFraction, "0.374"},
      {__LINE__, "2.5e1", "25", "25"},
      {__LINE__, "2.5E+1", "25", "25"},
      {__LINE__, "2.5d1", "25", "25"},
      {__LINE__, "2.5D-1", kFraction, "0.25"},
      {__LINE__, "1e0010", kOutside, "1e+10"},
      {__LINE__, "32767", "32767", "32767"},
      {__LINE__, "-32768", "-32768", "-32768"},
      {__LINE__, "32768", kOutside, "32768"},
      {__LINE__, "-3.2768e4", "-32768", "-32768"},
      {__LINE__, "1.0000000000000000001", kFraction, "1"},
      {__LINE__, "123456.5", kFraction, "123456.5"},
      {__LINE__, "0.30000000000000004", kFraction, "0.30000000000000004"},
      {__LINE__, "0.1", kFraction, "0.1"},
      {__LINE__, "1e23", kOutside, "1e+23"},
      {__LINE__, "1.7976931348623157e308", kOutside, "1.7976931348623157e+308"},
      {__LINE__, "1.8e308", kOutside, kOutsideReals},
      {__LINE__, "4.9e-324", kFraction, "5e-324"},
      {__LINE__, "2.5e-324", kFraction, "5e-324"},
      {__LINE__, "2.4e-324", kFraction, kOutsideReals},
      {__LINE__, "2.2250738585072014e-308", kFraction, "2.2250738585072014e-308"},
      {__LINE__, "0e999999999999999999", "0", "0"},
      {__LINE__, "1e-999999999999999999", kFraction, kOutsideReals},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Whole(c.text), c.whole) << c.text;
    EXPECT_EQ(Real(c.text), c.real) << c.text;
  }
}

TEST(DecimalNumberTest, WhatIsNotANumber) {
  for (const char* text : {"",     "+",     "-",    ".",     "+.",    ".e1", "e5",    "1e",  "1e+",
                           "1..2", "1e2.5", "--1",  "+-1",   "1-",    "1+2", "1e--2", "1 2", "inf",
                           "nan",  "NA",    "0x10", "1e2e3", "1d2d3", "1,5", "1f5"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Whole(text), kNotANumber);
    EXPECT_EQ(Real(text), kNotANumber);
  }
}

TEST(DecimalNumberTest, ManyDigitsRoundAsTheWholeText) {
  // The halfway point between 1 and the double after it, and that point moved by one in the
  // 800th digit either way: the digits past those kept must still decide the rounding.
  const std::string half = "1.00000000000000011102230246251565404236316680908203125";
  std::string below = half;
  below.back() = '4';
  below += std::string(800, '9');
  std::string above = half + std::string(800, '0') + "1";
  char text[32];
  for (const std::string& digits : {half, below, above}) {
    double expected = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), expected);
    SCOPED_TRACE(digits.size());
    EXPECT_EQ(Real(digits), std::string(text, std::to_chars(text, text + 32, expected).ptr));
  }
  EXPECT_EQ(Real(above), "1.0000000000000002");
  EXPECT_EQ(Real(below), "1");
  // Leading and trailing zeros of any number count for nothing but the scale.
  EXPECT_EQ(Real(Repeated("", 2000, '0', "1.5") + std::string(2000, '0')), "1.5");
  EXPECT_EQ(Whole(Repeated("0.", 2000, '0', "e2001")), "0");
  EXPECT_EQ(Whole(Repeated("1", 1000, '0', "e-1000")), "1");
  EXPECT_EQ(Real(Repeated("1", 1000, '0', "e-1000")), "1");
}

TEST(DecimalNumberTest, ZerosTakenAtOnceReadAsZerosTakenOneByOne) {
  for (const std::string prefix : {"", "-", "1", "1.", ".", "25e", "25e-", "0", "1e1", "x"}) {
    for (const std::int64_t count : {0, 1, 31, 32, 33, 779, 780, 781, 5000}) {
      SCOPED_TRACE(prefix + " and zeros: " + std::to_string(count));
      DecimalNumber stepped = Parse(prefix);
      DecimalNumber counted = Parse(prefix);
      for (std::int64_t i = 0; i < count; ++i) stepped.Take('0');
      counted.TakeZeros(count);
      for (DecimalNumber* number : {&stepped, &counted}) number->Take('7');
      std::int16_t wholeStepped = 0;
      std::int16_t wholeCounted = 0;
      double realStepped = 0;
      double realCounted = 0;
      EXPECT_EQ(stepped.Whole(wholeStepped), counted.Whole(wholeCounted));
      EXPECT_EQ(wholeStepped, wholeCounted);
      EXPECT_EQ(stepped.Real(realStepped), counted.Real(realCounted));
      EXPECT_EQ(realStepped, realCounted);
    }
  }
}

}  // namespace
}  // namespace zelkova
