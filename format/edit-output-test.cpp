// Tests of the formatted WRITE: field editing, literals, positioning and format control.
#include "format/edit-output.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "format/compiled-format.h"
#include "format/items.h"
#include "format/record-double.h"

namespace zelkova {
namespace {

// One item of a test WRITE.
struct Value {
  // Picks which one of the fields below Items reads; the others keep their zero or empty values.
  ItemKind kind;
  std::int16_t integer = 0;
  std::string text;
  float real = 0;
};
// I, T and R build an integer, text or real item, so that a table row reads as the list of a
// WRITE. T moves its string in, since the text must be owned by the Value for as long as the items
// are in use.
Value I(std::int16_t v) { return {ItemKind::Integer, v, {}, 0}; }
Value T(std::string v) { return {ItemKind::Text, 0, std::move(v), 0}; }
Value R(float v) { return {ItemKind::Real, 0, {}, v}; }

// EditWrite reads the values through pointers held in the items, so the loop takes each Value by
// reference: a copy would die at the end of its pass. The caller must keep `values` alive, and
// must not resize it, until the WRITE is over.
std::vector<WriteItem> Items(std::vector<Value>& values) {
  std::vector<WriteItem> items;
  for (Value& v : values) {
    if (v.kind == ItemKind::Integer) items.push_back(IntegerItem(v.integer));
    if (v.kind == ItemKind::Text) items.push_back(TextItem(v.text.data(), v.text.size()));
    if (v.kind == ItemKind::Real) items.push_back(RealItem(v.real));
  }
  return items;
}

// The records a WRITE to a unit makes, joined by '|', or "F6nnn" when it stops.
std::string Write(const std::string& text, std::vector<Value> values, bool terminal = false) {
  FakeOutputRecord record = FakeOutputRecord::Unit(terminal);
  std::vector<WriteItem> items = Items(values);
  try {
    // Compiling stands inside the try as well, so a stop counts the same whether it comes from
    // reading the format or from carrying it out.
    EditWrite(record, CompileFormat(text), items);
  } catch (const ErrorStop& stop) {
    std::string stopText = "F";
    return stopText += std::to_string(static_cast<int>(stop.number()));
  }
  std::string out;
  for (const std::string& r : record.records()) {
    // The separator depends on the text so far, not on the count of records: an empty record after
    // some text shows as a trailing '|', as in "  1|" for (i3,/), but empty records at the very
    // start leave no mark.
    if (!out.empty()) out += '|';
    out += r;
  }
  return out;
}

struct WriteCase {
  // The source line of the table row, which a failure message shows through SCOPED_TRACE; the
  // EXPECT_EQ itself sits in a shared loop and could not tell the rows apart.
  int line;
  std::string format;
  std::vector<Value> values;
  std::string records;
};

void RunCases(const std::vector<WriteCase>& cases) {
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Write(c.format, c.values), c.records) << c.format;
  }
}

// A value that needs more columns than its field has fills the field with asterisks and leaves its
// neighbours alone: 1000 under i3 gives "***". Minimum digits count without the sign, so -1 under
// i3.3 needs four columns and overflows, while -5 under i300.299 fits exactly. With a minimum of
// 0, zero is all blanks, even under sp.
TEST(EditOutputTest, IntegerEditing) {
  RunCases({
      {__LINE__, "(2i5,i2)", {I(12), I(345), I(7)}, "   12  345 7"},
      {__LINE__, "(2i3,i2)", {I(100), I(2), I(15)}, "100  215"},
      {__LINE__, "(2i3,i2)", {I(1000), I(2), I(15)}, "***  215"},
      {__LINE__, "(i2)", {I(100)}, "**"},
      {__LINE__, "(i2)", {I(-5)}, "-5"},
      {__LINE__, "(i2)", {I(-10)}, "**"},
      {__LINE__, "(i3)", {I(0)}, "  0"},
      {__LINE__, "(i5.3)", {I(7)}, "  007"},
      {__LINE__, "(i5.3)", {I(-7)}, " -007"},
      {__LINE__, "(i3.0)", {I(0)}, "   "},
      {__LINE__, "(sp,i3)", {I(7)}, " +7"},
      {__LINE__, "(sp,i3)", {I(0)}, " +0"},
      {__LINE__, "(sp,i3.0)", {I(0)}, "   "},
      {__LINE__, "(sp,i3,s,i3,sp,i3,ss,i3)", {I(1), I(2), I(3), I(4)}, " +1  2 +3  4"},
      {__LINE__, "(i0)", {I(5)}, ""},
      {__LINE__, "(i6)", {I(-32768)}, "-32768"},
      {__LINE__, "(i5)", {I(32767)}, "32767"},
      {__LINE__, "(i3.3)", {I(-1)}, "***"},
      {__LINE__, "(i300.299)", {I(-5)}, "-" + std::string(298, '0') + "5"},
  });
}

// Rounding works on the exact decimal value of the float with halves away from zero: 2.5 gives
// "3." and -2.5 gives "-3.". The zero before the point is dropped when the field is one column
// short, so 0.5 under f3.2 is ".50", but stays when there are no fraction digits, so 0.4 under
// f1.0 overflows. A negative value keeps its sign when it rounds to zero. The scale factor
// multiplies first: 1.5 under 2p is 150.00.
TEST(EditOutputTest, RealEditing) {
  RunCases({
      {__LINE__, "(2i4,f2.0)", {I(3), I(17), R(5)}, "   3  175."},
      {__LINE__, "(f2.0)", {R(12)}, "**"},
      {__LINE__, "(f2.0)", {R(0)}, "0."},
      {__LINE__, "(f2.0)", {R(-1)}, "**"},
      {__LINE__, "(f2.0)", {R(9)}, "9."},
      {__LINE__, "(f5.2)", {R(0.5f)}, " 0.50"},
      {__LINE__, "(f3.2)", {R(0.5f)}, ".50"},
      {__LINE__, "(f4.1)", {R(-0.04f)}, "-0.0"},
      {__LINE__, "(f3.1)", {R(-0.04f)}, "-.0"},
      {__LINE__, "(f4.0)", {R(2.5f)}, "  3."},
      {__LINE__, "(f4.0)", {R(-2.5f)}, " -3."},
      {__LINE__, "(f6.2)", {R(0.125f)}, "  0.13"},
      {__LINE__, "(f6.1)", {R(0.15f)}, "   0.2"},  // 0.15f is a little above 0.15
      {__LINE__, "(f6.1)", {R(0.35f)}, "   0.3"},  // 0.35f is a little below 0.35
      {__LINE__, "(f6.1)", {R(9.96f)}, "  10.0"},
      {__LINE__, "(f3.0)", {R(0.4f)}, " 0."},
      {__LINE__, "(f1.0)", {R(0.4f)}, "*"},
      {__LINE__, "(sp,f5.1)", {R(1.25f)}, " +1.3"},
      {__LINE__, "(2p,f7.2)", {R(1.5f)}, " 150.00"},
      {__LINE__, "(-1p,f5.2)", {R(1.5f)}, " 0.15"},
      {__LINE__, "(f14.3)", {R(1e9f)}, "1000000000.000"},
      {__LINE__, "(f12.3)", {R(1e9f)}, "************"},
      {__LINE__, "(f14.3)", {R(16777216.0f)}, "  16777216.000"},
      {__LINE__, "(f20.18)", {R(0.1f)}, "0.100000001490116119"},
      {__LINE__, "(f3.0)", {R(1e30f)}, "***"},
  });
}

// Whole reals, which F editing writes without the general conversion, as the C library writes
// them: the digits, the point and the fraction's zeros, right-justified, or asterisks.
TEST(EditOutputTest, WholeRealsAsTheCLibraryWritesThem) {
  // The list straddles the limit of the short path in EditReal, which takes whole magnitudes below
  // 2147483648: 2147483520 is the largest float under it, while 2147483648 and 1e10 go through the
  // general conversion and must look no different.
  std::vector<float> values = {0.0f,     1.0f,        9.0f,          10.0f,         99.0f, 100.0f,
                               12345.0f, 16777216.0f, 2147483520.0f, 2147483648.0f, 1e10f};
  // Powers of two plus one give odd digit patterns as long as a float holds them exactly, up to
  // 8388609 at k = 23. From k = 24 on the one would be lost in rounding, so the power stands
  // alone.
  for (int k = 0; k < 31; ++k)
    values.push_back(static_cast<float>(1u << k) + (k < 24 ? 1.0f : 0.0f));
  // The count is taken before the loop because the loop appends to the same vector. It starts at
  // index 1 to leave out the zero: the C library writes a sign for negative zero, and EditReal,
  // which tests value < 0, does not.
  const std::size_t count = values.size();
  for (std::size_t i = 1; i < count; ++i) values.push_back(-values[i]);
  for (float value : values) {
    for (const auto& [width, fraction] : {std::pair{2, 0}, {4, 1}, {8, 0}, {12, 2}, {16, 3}}) {
      char text[64];
      // The '#' keeps the decimal point when there are no fraction digits, as F editing does: 9 in
      // width 2 is "9.", not " 9".
      std::snprintf(text, sizeof text, "%#*.*f", width, fraction, static_cast<double>(value));
      std::string expected = text;
      // snprintf widens a field that is too narrow instead of marking it, so a result longer than
      // the width is where asterisks are expected.
      if (expected.size() > static_cast<std::size_t>(width)) {
        expected = std::string(static_cast<std::size_t>(width), '*');
      }
      const std::string format =
          "(f" + std::to_string(width) + "." + std::to_string(fraction) + ")";
      EXPECT_EQ(Write(format, {R(value)}), expected) << format << " " << value;
    }
  }
}

// Under A a wide field pads on the left and a narrow one keeps the leftmost characters; under Z a
// narrow field keeps the rightmost digits, so 0x1A2B under z2 is "2B". Numbers reach A with the
// low byte first, so 0x6261 is "ab", but reach Z with the most significant byte first. Text under
// Z keeps its own order.
TEST(EditOutputTest, CharacterAndHexEditing) {
  std::string text70(70, 'x');
  RunCases({
      {__LINE__, "(a16)", {T("abcdefghij")}, "      abcdefghij"},
      {__LINE__, "(a16)", {T("abcdefghijklmnopqrst")}, "abcdefghijklmnop"},
      {__LINE__, "(a)", {T("abc")}, "abc"},
      {__LINE__, "(a0)", {T("abc")}, "abc"},
      {__LINE__, "(3X,A,I3,2X,A)", {T("lab"), I(25), T(text70)}, "   lab 25  " + text70},
      {__LINE__, "(a)", {I(0x6261)}, "ab"},
      {__LINE__, "(a3)", {I(0x6261)}, " ab"},
      {__LINE__, "(a1)", {I(0x6261)}, "a"},
      {__LINE__, "(z)", {I(255)}, "00FF"},
      {__LINE__, "(z)", {I(-1)}, "FFFF"},
      {__LINE__, "(z6)", {I(0x1A2B)}, "001A2B"},
      {__LINE__, "(z2)", {I(0x1A2B)}, "2B"},
      {__LINE__, "(z)", {T("AB")}, "4142"},
      {__LINE__, "(z3)", {T("AB")}, "142"},
      {__LINE__, "(z)", {R(1.0f)}, "3F800000"},
      {__LINE__, "(a)", {R(1.0f)}, std::string("\0\0\x80\x3F", 4)},
  });
}

// Moves only take effect when a later field or literal is put, so a trailing 5X adds nothing.
// Moving back overwrites and moving forward over existing characters keeps them: after "abcd", T2
// and TR5 lead to column 7 and only columns 5 and 6 are filled with blanks. Moves to the left of
// the first column stop there, as T0 and TL9 show.
TEST(EditOutputTest, LiteralsPositioningAndRecords) {
  RunCases({
      {__LINE__, "(A,5X)", {T("abc")}, "abc"},
      {__LINE__, "(I3,' end')", {I(7)}, "  7 end"},
      {__LINE__, "(I3,:,' end')", {I(7)}, "  7"},
      {__LINE__, "(I3,5X,/,I3)", {I(1), I(2)}, "  1|  2"},
      {__LINE__, "(I3,T1,I1)", {I(123), I(9)}, "923"},
      {__LINE__, "(I1,TR3,I1)", {I(1), I(2)}, "1   2"},
      {__LINE__, "(T5,I1)", {I(7)}, "    7"},
      {__LINE__, "(T0,I1)", {I(7)}, "7"},
      {__LINE__, "(A,TL2,A)", {T("abcd"), T("xy")}, "abxy"},
      {__LINE__, "(A,TL9,A)", {T("abcd"), T("xy")}, "xycd"},
      {__LINE__, "(A,T3,A,T9,A)", {T("abcd"), T("x"), T("y")}, "abxd    y"},
      {__LINE__, "(A,T2,TR5,A)", {T("abcd"), T("y")}, "abcd  y"},
      {__LINE__, "(8X,'text',/,/,8X,'more')", {}, "        text||        more"},
      {__LINE__, "('it''s',5Ha)b c)", {}, "it'sa)b c"},
      {__LINE__, "(i3,/)", {I(1)}, "  1|"},
      {__LINE__, "()", {}, ""},
  });
}

// With items left at the end of the format, a new record starts and control goes back to the last
// group at the outer level, with its repeat count: under (i1,2(i2),i3) the fifth item is edited by
// i2. If nothing there takes an item, as in (I3,(2X)), the WRITE stops. Without items left,
// control ends at the next data descriptor or colon, so the bad q after the colon in (i3:q) is
// never reached.
TEST(EditOutputTest, FormatControl) {
  RunCases({
      {__LINE__, "(2(I3,1X))", {I(1), I(2), I(3), I(4), I(5)}, "  1   2|  3   4|  5"},
      {__LINE__, "((2X),I3)", {I(1), I(2), I(3)}, "    1|    2|    3"},
      {__LINE__, "(I3,(2X))", {I(1), I(2)}, "F6207"},
      {__LINE__, "(20I3)", {I(1), I(2), I(3), I(4), I(5)}, "  1  2  3  4  5"},
      {__LINE__, "(i3,q)", {I(1)}, "F6989"},
      {__LINE__, "(i3:q)", {I(1)}, "  1"},
      {__LINE__, "(i3", {I(1)}, "F6988"},
      {__LINE__, "(i3,a)", {I(1)}, "  1"},
      {__LINE__, "(a,'x')", {}, ""},
      {__LINE__, "('x',i1,'y')", {}, "x"},
      {__LINE__, "(i1,(i2,i3))", {I(1), I(2), I(3), I(4), I(5)}, "1 2  3| 4  5"},
      {__LINE__, "(i1,2(i2),i3)", {I(1), I(2), I(3), I(4), I(5)}, "1 2 3  4| 5"},
      {__LINE__, "(sp,i2,/,i2)", {I(1), I(2)}, "+1|+2"},
      {__LINE__, "(1x,2(i1))", {I(1), I(2), I(3)}, " 12|3"},
  });
}

// A mismatch is numbered by the kind of the item, not by the descriptor: 6207 for integers, 6205
// for text, 6206 for reals. The same number comes when the format has no data descriptor at all,
// as with ('x'). The rows without items stop on the format itself; seventeen nested groups give
// 6986, while the sixteen of LongMovesAndPassesAreComputed are accepted.
TEST(EditOutputTest, TypeErrorsAndErrorSteps) {
  RunCases({
      {__LINE__, "(f5.1)", {I(1)}, "F6207"},
      {__LINE__, "(l2)", {I(1)}, "F6207"},
      {__LINE__, "(e9.2)", {I(1)}, "F6207"},
      {__LINE__, "(i5)", {T("ab")}, "F6205"},
      {__LINE__, "(f5.1)", {T("ab")}, "F6205"},
      {__LINE__, "('x')", {T("ab")}, "F6205"},
      {__LINE__, "(i5)", {R(1)}, "F6206"},
      {__LINE__, "(l5)", {R(1)}, "F6206"},
      {__LINE__, "(e10.3)", {R(1)}, "F6206"},
      {__LINE__, "(d10.3)", {R(1)}, "F6206"},
      {__LINE__, "(g10.3)", {R(1)}, "F6206"},
      {__LINE__, "(i1)", {R(1)}, "F6206"},
      {__LINE__, "", {}, "F6981"},
      {__LINE__, "(3/)", {}, "F6983"},
      {__LINE__, "(0i3)", {}, "F6982"},
      {__LINE__, "(x)", {}, "F6984"},
      {__LINE__, "(bq)", {}, "F6985"},
      {__LINE__, "(" + std::string(17, '(') + "i1" + std::string(18, ')'), {}, "F6986"},
      {__LINE__, "(f5)", {}, "F6987"},
      {__LINE__, "(i)", {}, "F6980"},
      {__LINE__, "(i2.3)", {}, "F6990"},
      {__LINE__, "(99999999999i3)", {}, "F6991"},
  });
}

// The trace pins the calls the record receives, not only the characters. Columns in it count from
// 0, so T1 shows as column(0). Successive moves merge into one target: TL1 then T6 after "abc"
// needs no column call, just two blanks. A move still pending at a slash is dropped. The line end
// is held back only on a terminal, and only when no field follows the $.
TEST(EditOutputTest, TraceOfRecordActions) {
  struct Case {
    int line;
    std::string format;
    std::vector<Value> values;
    bool terminal;
    std::string trace;
  };
  const Case cases[] = {
      {__LINE__, "(A,$)", {T("abc")}, true, "put 'abc' end finish($)"},
      {__LINE__, "(A,$)", {T("abc")}, false, "put 'abc' end finish"},
      {__LINE__, "(A,\\)", {T("abc")}, true, "put 'abc' end finish($)"},
      {__LINE__, "(A,$,A)", {T("a"), T("b")}, true, "put 'ab' end finish"},
      {__LINE__, "(I3,T1,I1)", {I(123), I(9)}, false, "put '123' column(0) put '9' end finish"},
      {__LINE__,
       "(A,TL2,A)",
       {T("abcd"), T("xy")},
       false,
       "put 'abcd' column(2) put 'xy' end finish"},
      {__LINE__, "(A,TL1,T6,A)", {T("abc"), T("x")}, false, "put 'abc  x' end finish"},
      {__LINE__, "(I3,5X,/,I3)", {I(1), I(2)}, false, "put '  1' end put '  2' end finish"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FakeOutputRecord record = FakeOutputRecord::Unit(c.terminal);
    // The rows are const, and Items needs values it can point into, so each run works on a copy.
    std::vector<Value> values = c.values;
    std::vector<WriteItem> items = Items(values);
    EditWrite(record, CompileFormat(c.format), items);
    EXPECT_EQ(record.trace(), c.trace);
  }
}

TEST(EditOutputTest, InternalRecordFilledWithBlanksAndBounded) {
  // The 70 columns are 12 characters of text, "(i3,5x,20i3)", and the 58 blanks expected after
  // them.
  char variable[70];
  FakeOutputRecord record = FakeOutputRecord::Internal(sizeof variable);
  const std::int16_t three = 3;
  const WriteItem items[] = {TextItem("(i"), IntegerItem(three), TextItem(",5x,20i3)")};
  EditWrite(record, CompileFormat("(a,i1,a)"), items);
  ASSERT_EQ(record.records().size(), 1u);
  EXPECT_EQ(record.records()[0], "(i3,5x,20i3)" + std::string(58, ' '));

  FakeOutputRecord small = FakeOutputRecord::Internal(4);
  EXPECT_THROW(
      {
        try {
          EditWrite(small, CompileFormat("(a)"), std::vector<WriteItem>{TextItem("abcde")});
        } catch (const ErrorStop& stop) {
          // The number is checked here and the stop thrown again, because EXPECT_THROW sees only
          // the type of what leaves its block.
          EXPECT_EQ(stop.number(), ReportNumber::InternalOverflow);
          throw;
        }
      },
      ErrorStop);
}

// The writer buffers characters, so its Fail must flush before it reports; without that the
// finished field ' 12' would be lost. The text item also keeps this statement off the direct path
// for plain integer formats, which declines before it puts anything.
TEST(EditOutputTest, ItemsBeforeAFailureReachTheRecord) {
  FakeOutputRecord record = FakeOutputRecord::Unit();
  const std::int16_t twelve = 12;
  const WriteItem items[] = {IntegerItem(twelve), TextItem("ab")};
  EXPECT_THROW(EditWrite(record, CompileFormat("(i3,i3)"), items), ErrorStop);
  EXPECT_EQ(record.trace(), "put ' 12' fail(6205)");
}

// A full disk stops the WRITE where the record refuses the characters; the records before
// that point are written.
TEST(EditOutputTest, AFullDiskStopsTheWrite) {
  FakeOutputRecord record = FakeOutputRecord::Unit();
  record.set_diskSize(10);  // "abcd" with its line end, then four characters
  const WriteItem items[] = {TextItem("abcd"), TextItem("efgh")};
  EXPECT_THROW(EditWrite(record, CompileFormat("(a,/,a)"), items), ErrorStop);
  // The first record takes six of the ten characters and "efgh" the other four, so the put
  // succeeds and the refusal comes at the end of the second record. That record therefore stays
  // the current one and is not among the finished records.
  EXPECT_EQ(record.trace(), "put 'abcd' end put 'efgh' end fail(6422)");
  ASSERT_EQ(record.records().size(), 1u);
  EXPECT_EQ(record.records()[0], "abcd");
  EXPECT_EQ(record.record(), "efgh");
}

// Each element of an array item takes a data descriptor of its own, just as separate items would.
// Text elements lie side by side without separators: three elements of length 2 start at offsets
// 0, 2 and 4 of `names`.
TEST(EditOutputTest, ArraysWithACount) {
  std::int16_t values[5] = {1, 22, 333, 4, 5};
  char names[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  FakeOutputRecord record = FakeOutputRecord::Unit();
  const WriteItem items[] = {IntegerArray(values, 5), TextArray(names, 2, 3)};
  EditWrite(record, CompileFormat("(5i4,3(1x,a))"), items);
  EXPECT_EQ(record.records().at(0), "   1  22 333   4   5 ab cd ef");
}

// Moves and passes that would be long to step are computed: each of these finishes at once,
// the long ones by overrunning the text variable.
TEST(EditOutputTest, LongMovesAndPassesAreComputed) {
  struct Case {
    int line;
    std::string format;
    int items;
    std::string trace;
  };
  // Sixteen nested groups repeat 1x 32767 to the 16th times, far beyond 64 bits, so the column has
  // to stop at a limit instead of wrapping round; the expected 4611686018427387903 blanks show it.
  std::string nested = "(";
  for (int i = 0; i < 16; ++i) nested += "32767(";
  nested += "1x" + std::string(16, ')') + ",i1)";
  // The passes of a group are added up as one move. Under (tl1,tr3) each pass gains two columns,
  // so from column 1 the target is 4294967295, which is 4294967294 blanks further on. Under
  // (tr1,tl3) each pass loses two and is held at column 0. Under (t9,tr1) each pass ends at the
  // same column, so one pass is as good as all.
  const Case cases[] = {
      {__LINE__, "(2147483647(1x),i1)", 1, "blanks(2147483647) fail(6600)"},
      {__LINE__, "(T2147483647,i1)", 1, "blanks(2147483646) fail(6600)"},
      {__LINE__, nested, 1, "blanks(4611686018427387903) fail(6600)"},
      {__LINE__, "(i1,2147483647(tl1,tr3),i1)", 2, "put '7' blanks(4294967294) fail(6600)"},
      {__LINE__, "(i1,2147483647(tr1,tl3),i1)", 2, "put '7' column(0) put '7' end finish"},
      {__LINE__, "(i1,2147483647(t9,tr1),i1)", 2, "put '7        7' end finish"},
      {__LINE__, "(i1,2147483647(sp,bz,$),i2)", 2, "put '7+7' end finish"},
      {__LINE__, "(2147483647i1)", 3, "put '777' end finish"},
      {__LINE__, "(i2000000000)", 1, "blanks(1999999999) fail(6600)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FakeOutputRecord record = FakeOutputRecord::Internal(80);
    const std::int16_t seven = 7;
    // All the items point at the one `seven`, which is why it is declared outside the call.
    std::vector<WriteItem> items(static_cast<std::size_t>(c.items), IntegerItem(seven));
    try {
      // Some rows stop and others finish. The stop needs no check here, since it shows in the
      // trace as fail(...).
      EditWrite(record, CompileFormat(c.format), items);
    } catch (const ErrorStop&) {
    }
    EXPECT_EQ(record.trace(), c.trace);
  }
}

// On an internal record the writer reports that record ends repeat freely, so the countless passes
// of the slash group show as a single end. The second end is the one the writer makes when the
// statement finishes.
TEST(EditOutputTest, RecordEndGroupsOnAnInternalRecordAreComputed) {
  FakeOutputRecord record = FakeOutputRecord::Internal(8);
  const std::int16_t seven = 7;
  const WriteItem items[] = {IntegerItem(seven)};
  std::string nested;
  for (int i = 0; i < 16; ++i) nested += "32767(";
  nested = "(i1," + nested + "/" + std::string(16, ')') + ")";
  EditWrite(record, CompileFormat(nested), items);
  EXPECT_EQ(record.trace(), "put '7' end end finish");
}

}  // namespace
}  // namespace zelkova

namespace zelkova {
namespace {

// A group with literals and no data step is taken until a pass leaves the record as it found
// it; the passes after that would write the same characters over themselves.
TEST(EditOutputTest, LiteralPassesThatOverwriteThemselvesEnd) {
  struct Case {
    int line;
    std::string format;
    std::string trace;
  };
  // The traces fix how many passes are really made. With ('ab',tl2) the second pass already
  // rewrites the same characters, so two are put before the final 7. With ('ab',tl3) the second
  // pass starts one column further left and changes "7ab" to "abb", so it takes a third to change
  // nothing. In the nested row the inner group is cut short as well, to three passes the first
  // time and two the next.
  const Case cases[] = {
      {__LINE__, "(i1,2147483647(t3,'ab'),i1)",
       "put '7 ab' column(2) put 'ab' column(2) put 'ab7' end finish"},
      {__LINE__, "(i1,2147483647('ab',tl2),i1)",
       "put '7ab' column(1) put 'ab' column(1) put '7' end finish"},
      {__LINE__, "(i1,2147483647(5(t2,'x'),t4,'y'),i1)",
       "put '7x' column(1) put 'x' column(1) put 'x y' column(1) put 'x' column(1) put 'x' "
       "column(3) put 'y7' end finish"},
      {__LINE__, "(i1,2147483647('ab',tl3),i1)",
       "put '7ab' column(0) put 'ab' column(0) put 'ab' column(0) put '7' end finish"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FakeOutputRecord record = FakeOutputRecord::Internal(80);
    const std::int16_t seven = 7;
    const WriteItem items[] = {IntegerItem(seven), IntegerItem(seven)};
    EditWrite(record, CompileFormat(c.format), items);
    // Comparing the trace and not the finished record matters here: extra passes would leave the
    // same characters behind and go unnoticed.
    EXPECT_EQ(record.trace(), c.trace);
  }
}

}  // namespace
}  // namespace zelkova
