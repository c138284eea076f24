// Tests of the values of fixed columns: the I rules first, the value grammar after a refusal for
// a point or an exponent letter, the real descriptors by the grammar alone, and the reports of
// the fields that cannot be read; on the general cut (a record without a view) and on the cut of
// characters held in memory (a text variable of the unit layer), which must agree.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "format/compiled-format.h"
#include "format/edit-input.h"
#include "format/items.h"
#include "format/record-double.h"
#include "format/statements.h"
#include "os/os.h"
#include "units/units.h"

namespace zelkova {
namespace {

// A double as its shortest form writes it: "0.1", "1e+23".
std::string Shortest(double value) {
  char text[32];
  return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

enum class Kind { Integer, Whole, Double };

constexpr std::string_view kWhere = "row 1";

// What reading `count` items of `kind` from `text` under `format` gives: the values joined by
// blanks, or the stop as "F6101 column 3 (not a number)".
std::string ReadValues(Kind kind, const std::string& format, const std::string& text, int count,
                       bool held) {
  std::vector<std::int16_t> integers(static_cast<std::size_t>(count), -999);
  std::vector<double> doubles(static_cast<std::size_t>(count), -999);
  ReadItem item = kind == Kind::Integer ? IntegerArray(integers.data(), count)
                  : kind == Kind::Whole ? WholeArray(integers.data(), count)
                                        : DoubleArray(doubles.data(), count);
  const ReadItem items[] = {item};
  const CompiledFormat compiled = CompileFormat(format);
  try {
    if (held) {
      std::unique_ptr<Os> os = MakePosixOs(0, nullptr);
      Units units(*os);
      ReadInternal(units, text.data(), text.size(), compiled, items, kWhere);
    } else {
      FakeInputRecord record = FakeInputRecord::Internal(text);
      EditRead(record, compiled, items);
    }
  } catch (const ErrorStop& stop) {
    // The unit layer tells where the editing stood after the statement's own place.
    std::string detail = stop.detail();
    if (detail.starts_with(kWhere)) detail.erase(0, kWhere.size() + 2);
    std::ostringstream out;
    out << stop.number();
    if (!detail.empty()) out << ' ' << detail;
    return out.str();
  }
  std::string out;
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ' ';
    out += kind == Kind::Double ? Shortest(doubles[static_cast<std::size_t>(i)])
                                : std::to_string(integers[static_cast<std::size_t>(i)]);
  }
  return out;
}

struct Case {
  int line;
  Kind kind;
  std::string format;
  std::string text;
  int count;
  std::string outcome;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    for (const bool held : {false, true}) {
      EXPECT_EQ(ReadValues(c.kind, c.format, c.text, c.count, held), c.outcome)
          << c.format << " / '" << c.text << "'" << (held ? " held" : " general");
    }
  }
}

constexpr Kind kInteger = Kind::Integer;
constexpr Kind kWhole = Kind::Whole;
constexpr Kind kDouble = Kind::Double;

TEST(ValueFieldTest, WholeNumbersWrittenAsReals) {
  RunCases({
      // What the I rules read stays as it is.
      {__LINE__, kWhole, "(3i3)", "  1  2  3", 3, "1 2 3"},
      {__LINE__, kWhole, "(3i3)", "1,2,3", 3, "1 2 3"},
      {__LINE__, kWhole, "(i7)", "16#7FFF", 1, "32767"},
      {__LINE__, kWhole, "(i3)", " - ", 1, "0"},
      // A point or an exponent letter: the grammar over the field, which must be whole.
      {__LINE__, kWhole, "(4i4)", "  3. 3.0-0.0 3E0", 4, "3 3 0 3"},
      {__LINE__, kWhole, "(3i6)", " 2.5e1  5d-1 500D-2", 3,
       "F6101 column 10 (a fraction where a whole number is expected)"},
      {__LINE__, kWhole, "(i9)", "-3.2768E4", 1, "-32768"},
      {__LINE__, kWhole, "(i8)", "3.2768E4", 1, "F6100 column 1 (outside -32768 to 32767)"},
      {__LINE__, kWhole, "(i6)", "1. 5", 1,
       "F6101 column 2 (a fraction where a whole number is expected)"},
      // Blanks are dropped first, or zeros under BZ.
      {__LINE__, kWhole, "(i6)", " 1 . 0", 1, "1"},
      {__LINE__, kWhole, "(bz,i5)", "1E2  ", 1, "F6100 column 1 (outside -32768 to 32767)"},
      {__LINE__, kWhole, "(bz,i5)", "1.   ", 1, "1"},
      // A fraction points at its point; a text that is no number at what the I rules refused.
      {__LINE__, kWhole, "(i6)", "  0.25", 1,
       "F6101 column 4 (a fraction where a whole number is expected)"},
      {__LINE__, kWhole, "(i6)", " 15E-1", 1,
       "F6101 column 4 (a fraction where a whole number is expected)"},
      {__LINE__, kWhole, "(i5)", " 1.2x", 1, "F6101 column 3 (not a number)"},
      {__LINE__, kWhole, "(i5)", "  1.e", 1, "F6101 column 4 (not a number)"},
      // Refusals of the I rules for anything else keep their report, with a reason.
      {__LINE__, kWhole, "(i3)", " 5-", 1, "F6101 column 3 (not a number)"},
      {__LINE__, kWhole, "(i3)", "3x ", 1, "F6101 column 2 (not a number)"},
      {__LINE__, kWhole, "(i5)", "40000", 1, "F6100 column 1 (outside -32768 to 32767)"},
      {__LINE__, kWhole, "(i7)", "2#102", 1, "F6101 column 5 (not a number)"},
      {__LINE__, kWhole, "(i7)", "16#1#2", 1, "F6302 column 5"},
      // A comma that ends the field keeps the I rules.
      {__LINE__, kWhole, "(i5,i2)", "3.0,7", 2, "F6101 column 2 (not a number)"},
      // The ID of a row and every other 16-bit item keep the I rules alone.
      {__LINE__, kInteger, "(i3)", " 3.", 1, "F6101 column 3"},
  });
}

TEST(ValueFieldTest, RealsUnderI) {
  RunCases({
      {__LINE__, kDouble, "(3i6)", "0.2610  -1.5 1e-30", 3, "0.261 -1.5 1e-30"},
      {__LINE__, kDouble, "(3i4)", "  3. 1d2-0.0", 3, "3 100 0"},
      {__LINE__, kDouble, "(i6)", " 2610 ", 1, "2610"},
      // Beyond 16 bits: the grammar holds it, unless a comma ended the field or it is based.
      {__LINE__, kDouble, "(2i6)", " 40000-32769", 2, "40000 -32769"},
      {__LINE__, kDouble, "(i12)", "123456789012", 1, "123456789012"},
      {__LINE__, kDouble, "(i20)", "-99999999999999999", 1, "-1e+17"},
      {__LINE__, kDouble, "(i7,i2)", "40000,5", 2, "F6100 column 1 (outside -32768 to 32767)"},
      {__LINE__, kDouble, "(i9)", "16#FFFFF", 1, "F6100 column 1 (outside -32768 to 32767)"},
      // Outside the doubles: the whole field.
      {__LINE__, kDouble, "(i10)", "  1.8e308", 1,
       "F6100 column 1 (a value outside the range of real numbers)"},
      {__LINE__, kDouble, "(i10)", "  2.4e-324", 1,
       "F6100 column 1 (a value outside the range of real numbers)"},
      {__LINE__, kDouble, "(i10)", "  4.9e-324", 1, "5e-324"},
      {__LINE__, kDouble, "(i10)", "1.5  x", 1, "F6101 column 2 (not a number)"},
      {__LINE__, kDouble, "(bz,i5)", "1E2  ", 1, "1e+200"},
      // Seventeen significant digits read as the double nearest to them.
      {__LINE__, kDouble, "(i20)", "0.30000000000000004", 1, "0.30000000000000004"},
      {__LINE__, kDouble, "(i20)", "0.1000000000000000055", 1, "0.1"},
  });
}

TEST(ValueFieldTest, RealsUnderRealDescriptors) {
  RunCases({
      // The decimals of the descriptor imply none: the field is read as it is written.
      {__LINE__, kDouble, "(f5.4)", " 2610", 1, "2610"},
      {__LINE__, kDouble, "(2f6.4)", "0.2610 .5e+1", 2, "0.261 5"},
      {__LINE__, kDouble, "(2e12.4)", "  0.2610E+00 -0.1000D-29", 2, "0.261 -1e-30"},
      {__LINE__, kDouble, "(d8.2,g8.2)", "   1.5d0     7.  ", 2, "1.5 7"},
      {__LINE__, kDouble, "(f4.0,f4.0)", "    1.5,", 2, "0 1.5"},
      {__LINE__, kDouble, "(f5.1)", " 1.5x", 1, "F6101 column 5 (not a number)"},
      {__LINE__, kDouble, "(f5.1)", "  1e ", 1, "F6101 column 4 (not a number)"},
      {__LINE__, kDouble, "(f5.1)", "  inf", 1, "F6101 column 3 (not a number)"},
      {__LINE__, kDouble, "(e8.1)", " 1.0e999", 1,
       "F6100 column 1 (a value outside the range of real numbers)"},
      // A 16-bit item under a real descriptor is refused, as before.
      {__LINE__, kWhole, "(f5.1)", "  1.5", 1, "F6207 column 1"},
      {__LINE__, kInteger, "(e8.1)", "  1.5", 1, "F6207 column 1"},
  });
}

TEST(ValueFieldTest, RealsUnderAAndZTakeTheIntegerBytes) {
  RunCases({
      {__LINE__, kDouble, "(a2)", "ab", 1, "25185"},
      {__LINE__, kDouble, "(z4)", "00FF", 1, "255"},
      {__LINE__, kDouble, "(l2)", " T", 1, "F6207 column 1"},
      {__LINE__, kDouble, "(i2,(2x))", " 1 2", 2, "F6207 column 3"},
  });
}

TEST(ValueFieldTest, FieldsPastTheEndOfARowReadAsZero) {
  // The fields that lie wholly past a text variable's end are filled at once; field by field
  // they read as blanks, to the same values in either blank mode.
  std::string expected = "1 2";
  for (int i = 0; i < 998; ++i) expected += " 0";
  RunCases({
      {__LINE__, kInteger, "(1000i1)", "12", 1000, expected},
      {__LINE__, kWhole, "(bz,1000i1)", "12", 1000, expected},
      {__LINE__, kDouble, "(1000i1)", "12", 1000, expected},
      {__LINE__, kInteger, "(3i4)", "   1 2", 3, "1 2 0"},  // a field across the end
      {__LINE__, kWhole, "(bz,3i4)", "   1 2", 3, "1 200 0"},
      {__LINE__, kDouble, "(i2,2i100000)", " 7", 3, "7 0 0"},
      {__LINE__, kInteger, "(2i2,2x,i2)", " 1 2", 3, "1 2 0"},
  });
}

}  // namespace
}  // namespace zelkova
