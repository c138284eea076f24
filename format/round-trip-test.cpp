// What a WRITE produces under a format, a READ under the same format gives back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "format/compiled-format.h"
#include "format/edit-input.h"
#include "format/edit-output.h"
#include "format/items.h"
#include "format/record-double.h"

namespace zelkova {
namespace {

// EditWrite and EditRead run on one CompiledFormat, so a pass means they agree with each other,
// not that the record has any particular text.
TEST(RoundTripTest, IntegersWrittenAreReadBack) {
  struct Case {
    int line;
    std::string format;
    std::vector<std::int16_t> values;
  };
  // The t row writes out of order: 42 goes to columns 6-7, t1 goes back for -17 in columns 1-3,
  // and tr4 moves on from column 4 to put 5 in column 8.
  const Case cases[] = {
      {__LINE__, "(2i5,i2)", {12, 345, 7}},
      {__LINE__, "(2i5,i2)", {2000, 1999, -9}},
      {__LINE__, "(i3,20i3)", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
      {__LINE__, "(sp,3i7)", {-32768, 0, 32767}},
      {__LINE__, "(i6.4,i3.0)", {-12, 0}},
      {__LINE__, "(z,z6,z2)", {-1, 0x1234, 0x7F}},
      {__LINE__, "(a2,a)", {0x4241, 0x2020}},
      {__LINE__, "(t6,i2,t1,i3,tr4,i1)", {42, -17, 5}},
      {__LINE__, "(bz,i5)", {10200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CompiledFormat format = CompileFormat(c.format);
    // c is const, so a copy supplies the non-const elements that IntegerArray is given here and on
    // the read side.
    std::vector<std::int16_t> values = c.values;
    auto count = static_cast<std::int32_t>(values.size());
    FakeOutputRecord out = FakeOutputRecord::Internal(200);
    const WriteItem written[] = {IntegerArray(values.data(), count)};
    EditWrite(out, format, written);
    // The record is indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(out.records().size(), 1u);

    // The -1 shows up as a mismatch if EditRead leaves an element alone where the case expects
    // another value.
    std::vector<std::int16_t> read(values.size(), -1);
    FakeInputRecord in = FakeInputRecord::Internal(out.records()[0]);
    const ReadItem items[] = {IntegerArray(read.data(), count)};
    EditRead(in, format, items);
    EXPECT_EQ(read, values) << c.format << " / '" << out.records()[0] << "'";
  }
}

// The group serves three values per record, so seven values need the format to start over twice,
// giving records of 3, 3 and 1.
TEST(RoundTripTest, UnitRecordsAcrossRecordEnds) {
  CompiledFormat format = CompileFormat("(3(i3,1x))");
  std::int16_t values[7] = {1, -22, 333, 4, 5, -6, 7};
  FakeOutputRecord out = FakeOutputRecord::Unit();
  const WriteItem written[] = {IntegerArray(values, 7)};
  EditWrite(out, format, written);
  std::string lines;
  for (const std::string& record : out.records()) lines += record + "\n";

  // No expected value is 0, so an element that was not read is noticed.
  std::int16_t read[7] = {};
  FakeInputRecord in = FakeInputRecord::Lines(lines);
  const ReadItem items[] = {IntegerArray(read, 7)};
  EditRead(in, format, items);
  EXPECT_EQ(std::vector<std::int16_t>(read, read + 7),
            std::vector<std::int16_t>(values, values + 7));
}

// The bare a takes its width from the item, here 3, while a5 is wider than its two characters:
// they are written right-justified after three blanks, and reading keeps the rightmost two.
TEST(RoundTripTest, TextWrittenIsReadBack) {
  CompiledFormat format = CompileFormat("(a,1x,a5,z)");
  char first[] = {'a', 'b', 'c'};
  char second[] = {'x', 'y'};
  char third[] = {'P', 'q'};
  FakeOutputRecord out = FakeOutputRecord::Internal(40);
  const WriteItem written[] = {TextItem(first, 3), TextItem(second, 2), TextItem(third, 2)};
  EditWrite(out, format, written);
  char a[3], b[2], c[2];
  FakeInputRecord in = FakeInputRecord::Internal(out.records()[0]);
  const ReadItem items[] = {TextItem(a, 3), TextItem(b, 2), TextItem(c, 2)};
  EditRead(in, format, items);
  // The arrays have no terminating null, so the length has to be passed.
  EXPECT_EQ(std::string(a, 3), "abc");
  EXPECT_EQ(std::string(b, 2), "xy");
  EXPECT_EQ(std::string(c, 2), "Pq");
}

}  // namespace
}  // namespace zelkova
