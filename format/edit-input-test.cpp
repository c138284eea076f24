// Tests of the formatted READ: cutting fields, converting them, positioning and record ends.
#include "format/edit-input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "format/compiled-format.h"
#include "format/items.h"
#include "format/record-double.h"

namespace zelkova {
namespace {

// The values of `count` integers read from a text variable, joined by blanks, or "F6nnn".
std::string ReadIntegers(const std::string& format, const std::string& text, int count,
                         bool blankZero = false) {
  FakeInputRecord record = FakeInputRecord::Internal(text);
  record.set_blankZero(blankZero);
  // A blank field reads as 0, so the items start at -999: an item that was never stored then shows
  // up in the result.
  std::vector<std::int16_t> values(static_cast<std::size_t>(count), -999);
  const ReadItem items[] = {IntegerArray(values.data(), count)};
  try {
    EditRead(record, CompileFormat(format), items);
  } catch (const ErrorStop& stop) {
    // A stop replaces the whole result, so values stored before it are not visible to the caller.
    // Tests that need them call EditRead themselves.
    std::string stopText = "F";
    return stopText += std::to_string(static_cast<int>(stop.number()));
  }
  std::string out;
  for (std::int16_t v : values) {
    if (!out.empty()) out += ' ';
    out += std::to_string(v);
  }
  return out;
}

// One row of a table test. `line` is the row's own __LINE__, and `values` is what ReadIntegers
// must return: the integers joined by blanks, or the stop as "F6nnn".
struct ReadCase {
  int line;
  std::string format;
  std::string text;
  int count;
  std::string values;
};

// Runs each row through ReadIntegers with blankZero left false, so a row that wants blanks to
// count as zeros says BZ in its format. EXPECT_EQ lets the later rows run after a mismatch, and
// the trace names the row.
void RunCases(const std::vector<ReadCase>& cases) {
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ReadIntegers(c.format, c.text, c.count), c.values) << c.format << " / " << c.text;
  }
}

// The items are 16-bit integers. A based number is first taken as a 32-bit pattern and then
// checked against the item: 16#FFFFFFFF is -1 and fits, but 16#FFFF is 65535 and stops with F6100.
// The digits go up to z, so 36#zz is 35 * 36 + 35 = 1295.
TEST(EditInputTest, IntegerFields) {
  // A comma ends a field early, and a field past the end of the text is blank and gives 0. Blanks
  // are skipped unless BZ is in force: " 1 2 " is 12, or 1020 with BZ. A syntax error stops the
  // run only when its step is reached: in "(i3:q)" the colon ends the format first, as no item is
  // left, while "(i3,q)" goes on to the error.
  RunCases({
      {__LINE__, "(3i3)", "  1  2  3", 3, "1 2 3"},
      {__LINE__, "(3i3)", "1,2,3", 3, "1 2 3"},
      {__LINE__, "(3i3)", "12", 3, "12 0 0"},
      {__LINE__, "(i3)", "-5", 1, "-5"},
      {__LINE__, "(i3)", "5-", 1, "F6101"},
      {__LINE__, "(i3)", "1.0", 1, "F6101"},
      {__LINE__, "(i5)", "32767", 1, "32767"},
      {__LINE__, "(i6)", "-32768", 1, "-32768"},
      {__LINE__, "(i5)", "32768", 1, "F6100"},
      {__LINE__, "(i6)", "-32769", 1, "F6100"},
      {__LINE__, "(i11)", "99999999999", 1, "F6100"},
      {__LINE__, "(i10)", "2147483648", 1, "F6100"},
      {__LINE__, "(i7)", "16#7FFF", 1, "32767"},
      {__LINE__, "(i7)", "#7fff", 1, "32767"},
      {__LINE__, "(i7)", "0#7fff", 1, "32767"},
      {__LINE__, "(i7)", "-#7fff", 1, "-32767"},
      {__LINE__, "(i11)", "16#FFFFFFFF", 1, "-1"},
      {__LINE__, "(i12)", "16#100000000", 1, "F6100"},
      {__LINE__, "(i11)", "16#FFFF", 1, "F6100"},
      {__LINE__, "(i7)", "2#101", 1, "5"},
      {__LINE__, "(i7)", "36#zz", 1, "1295"},
      {__LINE__, "(i7)", "2#102", 1, "F6101"},
      {__LINE__, "(i7)", "37#1", 1, "F6303"},
      {__LINE__, "(i7)", "1#1", 1, "F6303"},
      {__LINE__, "(i7)", "16#1#2", 1, "F6302"},
      {__LINE__, "(i7)", "16#-1", 1, "F6101"},
      {__LINE__, "(i3)", "+", 1, "0"},
      {__LINE__, "(i3)", "-", 1, "0"},
      {__LINE__, "(i3)", "+-1", 1, "F6101"},
      {__LINE__, "(i3)", "1e2", 1, "F6101"},
      {__LINE__, "(i3)", "a", 1, "F6101"},
      {__LINE__, "(i3)", "1\t2", 1, "12"},
      {__LINE__, "(i5)", " 1 2 ", 1, "12"},
      {__LINE__, "(bz,i5)", " 1 2 ", 1, "1020"},
      {__LINE__, "(bz,i5,bn,i5)", " 1 2  1 2 ", 2, "1020 12"},
      {__LINE__, "(i0,i2)", "12", 2, "0 12"},
      {__LINE__, "(T5,I2,T1,I2)", "12  34", 2, "34 12"},
      {__LINE__, "(3X,I2)", "abc12", 1, "12"},
      {__LINE__, "(i2,tl1,i2)", "123", 2, "12 23"},
      {__LINE__, "(i2,tr1,i2)", "12345", 2, "12 45"},
      {__LINE__, "(t0,i2)", "12", 1, "12"},
      {__LINE__, "(20f3.0)", "1", 1, "F6207"},
      {__LINE__, "(l3)", "1", 1, "F6207"},
      {__LINE__, "(i3,' ',i3)", "  1  2", 2, "F6509"},
      {__LINE__, "(i3,(2x))", "  1  2", 2, "F6207"},
      {__LINE__, "(i3,q)", "  1", 1, "F6989"},
      {__LINE__, "(i3:q)", "  1", 1, "1"},
      {__LINE__, "(i3", "  1", 1, "F6988"},
  });
}

// In "(t3,i1,t1,i3,i2)" the I3 covers "1,2" and gives 1, and the I2 starts at column 4 and gives
// 34. Without a backward move, as in "(i1,i1,i1)", the comma uses up the second field, which gives
// 0. A TL1 at column 1 has nowhere to go but still switches to exact widths.
TEST(EditInputTest, RandomAccessFieldsAreExactlyTheirWidth) {
  RunCases({
      // After the backward move a comma ends the field text but not the field.
      {__LINE__, "(t3,i1,t1,i3,i2)", "1,234", 3, "2 1 34"},
      {__LINE__, "(i1,i1,i1)", "1,234", 3, "1 0 2"},
      {__LINE__, "(tl1,i3,i2)", "1,234", 2, "1 34"},
  });
}

// A text variable has no next record, so a format that starts over goes on at the column reached.
TEST(EditInputTest, ReversionOnAnInternalRecordContinuesAlongIt) {
  std::string line;
  for (int i = 1; i <= 30; ++i) {
    std::string field = std::to_string(i);
    // Each number is right-justified in three columns, so value i ends at column 3 * i.
    line += std::string(3 - field.size(), ' ') + field;
  }
  std::string expected;
  for (int i = 1; i <= 30; ++i) {
    if (i > 1) expected += ' ';
    expected += std::to_string(i);
  }
  // The format serves 20 values per pass; the 21st comes from the second pass, which starts at
  // column 61.
  EXPECT_EQ(ReadIntegers("(20i3)", line, 30), expected);
  // With an ID: after reversion the I3 that served the ID cuts value 21.
  EXPECT_EQ(ReadIntegers("(i3,20i3)", " 99" + line, 31), "99 " + expected);
  // Columns count anew after a record end: T1 goes back to where reading stood then.
  EXPECT_EQ(ReadIntegers("(i2,/,i1,t1,i2)", "123456", 3, false), "12 3 34");
}

// A 16-bit item takes four hex digits, so Z and Z0 read four characters. Of a wider field only the
// last four count: "xyz01234" gives hex 1234, which is 4660, and the letters before it are not
// checked. Blanks count as 0, also past the end of the text: "1 2" becomes hex 1020, which is
// 4128.
TEST(EditInputTest, HexFields) {
  RunCases({
      {__LINE__, "(20z3)", "0FF", 1, "255"},
      {__LINE__, "(20z3)", "FFF", 1, "4095"},
      {__LINE__, "(20z3)", "-1 ", 1, "F6510"},
      {__LINE__, "(z)", "ffff", 1, "-1"},
      {__LINE__, "(z)", "1 2", 1, "4128"},
      {__LINE__, "(z8)", "xyz01234", 1, "4660"},
      {__LINE__, "(z8)", "xyz0123g", 1, "F6510"},
      {__LINE__, "(z2,i1)", "1,5", 2, "1 5"},
      {__LINE__, "(z0)", "12345", 1, "4660"},
  });
}

// A field wider than the item gives its rightmost characters, after the field has been filled with
// blanks: A5 on "ab" is "ab" and three blanks, so a 3-character item gets only blanks. A narrower
// field is stored at the left and padded. A without a width takes the item's length, and a comma
// does not end a character field.
TEST(EditInputTest, CharacterFields) {
  struct Case {
    int line;
    std::string format;
    std::string text;
    std::size_t length;
    // True reads from a unit's lines, false from a text variable.
    bool lines;
    std::string item;
  };
  const Case cases[] = {
      {__LINE__, "(A)", "data.txt", 16, true, "data.txt        "},
      {__LINE__, "(A)", "abcdefghijklmnopqrst", 16, true, "abcdefghijklmnop"},
      {__LINE__, "(A5)", "abcde", 3, true, "cde"},
      {__LINE__, "(A5)", "abcd", 3, true, "cd "},
      {__LINE__, "(A5)", "ab", 3, true, "   "},
      {__LINE__, "(A2)", "abcd", 3, true, "ab "},
      {__LINE__, "(A)", "a, b\tc", 6, true, "a, b\tc"},
      {__LINE__, "(A)", "abc", 5, false, "abc  "},
      {__LINE__, "(3x,A)", "abcdef", 2, false, "de"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FakeInputRecord record =
        c.lines ? FakeInputRecord::Lines(c.text) : FakeInputRecord::Internal(c.text);
    // The question marks show up in the comparison if the read leaves part of the item unwritten.
    std::string item(c.length, '?');
    const ReadItem items[] = {TextItem(item.data(), item.size())};
    EditRead(record, CompileFormat(c.format), items);
    EXPECT_EQ(item, c.item);
  }
}

// The short line is filled up with blanks and not continued on the next one. The trace holds a
// single record end, the one that closes the READ.
TEST(EditInputTest, EightyOneCharacterItemsFromAShortLine) {
  FakeInputRecord record = FakeInputRecord::Lines("12345\nnext");
  char chars[80];
  const ReadItem items[] = {TextArray(chars, 1, 80)};
  EditRead(record, CompileFormat("(80A1)"), items);
  EXPECT_EQ(std::string(chars, 80), "12345" + std::string(75, ' '));
  EXPECT_EQ(record.trace(), "end");
}

// Characters go into an integer with the first one in the low byte. A1 fills the high byte with a
// blank, and A3 on "cdz" keeps the last two characters.
TEST(EditInputTest, CharacterEditingOfIntegers) {
  FakeInputRecord record = FakeInputRecord::Internal("abxcdz");
  std::int16_t values[3] = {};
  const ReadItem items[] = {IntegerArray(values, 3)};
  EditRead(record, CompileFormat("(a2,a1,a3)"), items);
  EXPECT_EQ(values[0], 'a' | ('b' << 8));
  EXPECT_EQ(values[1], 'x' | (' ' << 8));
  EXPECT_EQ(values[2], 'd' | ('z' << 8));
}

// Each character of the item takes two hex digits, so an item of three characters uses at most the
// last six characters of its field.
TEST(EditInputTest, HexEditingOfText) {
  char first[2];
  char second[3];
  const ReadItem two[] = {TextItem(first, 2)};
  const ReadItem three[] = {TextItem(second, 3)};
  FakeInputRecord record = FakeInputRecord::Internal("414 ");
  EditRead(record, CompileFormat("(z4)"), two);
  EXPECT_EQ(std::string(first, 2), "A@");  // the blank counts as 0
  // Six digits are used; the field has five, so the x is among them.
  FakeInputRecord bad = FakeInputRecord::Internal("x4344");
  EXPECT_THROW(EditRead(bad, CompileFormat("(z5)"), three), ErrorStop);
  // Here the field has seven characters, so the x falls outside the six that are used and does not
  // stop the read.
  FakeInputRecord good = FakeInputRecord::Internal("x414243");
  EditRead(good, CompileFormat("(z7)"), three);
  EXPECT_EQ(std::string(second, 3), "ABC");
  // Four digits for three characters are right-justified: the first character becomes zero. The
  // expected string needs its explicit length because it begins with a null.
  FakeInputRecord shorter = FakeInputRecord::Internal("4142");
  EditRead(shorter, CompileFormat("(z4)"), three);
  EXPECT_EQ(std::string(second, 3), std::string("\0AB", 3));
  // With an odd number of digits the first one stands alone as the low half of its character,
  // giving 01, 42 and 43.
  FakeInputRecord odd = FakeInputRecord::Internal("14243");
  EditRead(odd, CompileFormat("(z5)"), three);
  EXPECT_EQ(std::string(second, 3), std::string("\x01\x42\x43", 3));
  // An item of length 0 uses no digits, so "-x" is not looked at and the byte behind the pointer
  // must stay as it was.
  char none[1] = {'?'};
  FakeInputRecord empty = FakeInputRecord::Internal("-x");
  const ReadItem emptyItem[] = {TextItem(none, 0)};
  EditRead(empty, CompileFormat("(z2)"), emptyItem);
  EXPECT_EQ(none[0], '?');
  // 200 characters need 400 digits; the two z in front make the field 402 wide and are left
  // unused. Each pair is a 4 and then i % 10, which gives the character 0x40 + i % 10.
  std::string longText(200, '?');
  std::string digits;
  for (int i = 0; i < 200; ++i) {
    digits += '4';
    digits += "0123456789"[i % 10];
  }
  FakeInputRecord wide = FakeInputRecord::Internal("zz" + digits);
  const ReadItem longItem[] = {TextItem(longText.data(), longText.size())};
  EditRead(wide, CompileFormat("(z402)"), longItem);
  std::string expected;
  for (int i = 0; i < 200; ++i) expected += static_cast<char>(0x40 + i % 10);
  EXPECT_EQ(longText, expected);
}

// The third value makes the format start over, which on a unit moves to the next line. The fourth
// field begins where "  3" has ended and gives 0 without reading the line "  4". The two record
// ends in the trace are the one between the passes and the one that closes the READ.
TEST(EditInputTest, UnitRecordsEndFieldsAndAdvance) {
  FakeInputRecord record = FakeInputRecord::Lines("  1  2\n  3\n  4");
  std::int16_t values[4] = {};
  const ReadItem items[] = {IntegerArray(values, 4)};
  EditRead(record, CompileFormat("(2i3)"), items);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(values[2], 3);
  EXPECT_EQ(values[3], 0);  // the record end cuts the field short at once
  EXPECT_EQ(record.trace(), "end end");

  // The second value needs another line, but the input has only one.
  FakeInputRecord past = FakeInputRecord::Lines("12");
  std::int16_t two[2] = {};
  const ReadItem twoItems[] = {IntegerArray(two, 2)};
  try {
    EditRead(past, CompileFormat("(i2)"), twoItems);
    FAIL() << "no stop";
  } catch (const ErrorStop& stop) {
    EXPECT_EQ(stop.number(), ReportNumber::EndOfFile);
  }
  EXPECT_EQ(two[0], 12);  // items read before the stop keep their values
}

// TR5 starts after the 1 with a single character left in the line, so the skip of 5 moves by 1.
// The I1 that follows finds the record end and gives 0 and does not go on to another line.
TEST(EditInputTest, MovesPastTheRecordEndStopThere) {
  FakeInputRecord record = FakeInputRecord::Lines("12\n");
  std::int16_t values[2] = {};
  const ReadItem items[] = {IntegerArray(values, 2)};
  EditRead(record, CompileFormat("(i1,tr5,i1)"), items);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 0);
  EXPECT_EQ(record.trace(), "skip(5)=1 end");
}

// After reading column 5 the format goes back to column 1, where I3 meets the comma in column 2.
// The same read is made with set_refetchBelow(3), which must stop, and without it, where the comma
// just ends the field text and the value is 1.
TEST(EditInputTest, CommaInARefetchedFieldStops) {
  FakeInputRecord record = FakeInputRecord::Lines("1,2345");
  record.set_refetchBelow(3);
  std::int16_t values[2] = {};
  const ReadItem items[] = {IntegerArray(values, 2)};
  try {
    EditRead(record, CompileFormat("(t5,i1,t1,i3)"), items);
    FAIL() << "no stop";
  } catch (const ErrorStop& stop) {
    EXPECT_EQ(stop.number(), ReportNumber::CommaRefetched);
  }
  // `items` still refers to `values`, so this second read overwrites what the stopped one left
  // there.
  FakeInputRecord plain = FakeInputRecord::Lines("1,2345");
  EditRead(plain, CompileFormat("(t5,i1,t1,i3)"), items);
  EXPECT_EQ(values[1], 1);
}

// Fields and moves that would be long to step are computed past the end of a text variable.
TEST(EditInputTest, LongFieldsAndMovesAreComputed) {
  std::string nested = "(";
  // Sixteen inner groups is the deepest nesting that compiles. With 32767 passes at each level the
  // innermost step would run 32767^16 times, so the test can finish only if the passes are
  // computed and not stepped.
  for (int i = 0; i < 16; ++i) nested += "32767(";
  nested += "1x" + std::string(16, ')') + ",i1)";
  std::string nestedEnds = "(i1,";
  for (int i = 0; i < 16; ++i) nestedEnds += "32767(";
  // A record end on a text variable takes no characters, so after all these passes the last I1
  // still reads column 2 and gives 2.
  nestedEnds += "/" + std::string(16, ')') + ",i1)";
  // With BZ the blanks past the end are zeros: "0" stays 0 however wide the field, while "1" grows
  // too large. The last four columns of the Z field lie past the end and give 0. A pass of
  // (tr2,tl1) gains one column, so I1 ends up past the text; a pass of (tr1,tl2) loses one, and
  // the column stops at 1, where I1 reads the 1 again.
  RunCases({
      {__LINE__, "(i2000000000)", "12", 1, "12"},
      {__LINE__, "(bz,i2000000000)", "0", 1, "0"},
      {__LINE__, "(bz,i2000000000)", "1", 1, "F6100"},
      {__LINE__, "(bz,i2000000000)", std::string(300, ' ') + "-", 1, "F6101"},
      {__LINE__, "(i2000000000)", std::string(300, ' ') + "-5", 1, "-5"},
      {__LINE__, "(z2000000000)", "FFFF1", 1, "0"},
      {__LINE__, "(z2000000000)", "-1", 1, "0"},
      {__LINE__, "(2147483647i1)", "123", 3, "1 2 3"},
      {__LINE__, "(T2147483647,i1)", "1", 1, "0"},
      {__LINE__, "(2147483647(1x),i3)", "1", 1, "0"},
      {__LINE__, nested, "1", 1, "0"},
      {__LINE__, nestedEnds, "123", 2, "1 2"},
      {__LINE__, "(i1,2147483647(tr2,tl1),i1)", "123", 2, "1 0"},
      {__LINE__, "(i1,2147483647(tr1,tl2),i1)", "123", 2, "1 1"},
      // The inner groups take the column to its limit, and each pass goes back one from
      // there: every A8827 field takes its two characters past the variable's end, blanks (8224).
      {__LINE__, "(4(TL1()a8827(032767(327677(638(tl3,277(32767(32767(1x))))))))))", "sss", 8,
       "8224 8224 8224 8224 8224 8224 8224 8224"},
  });
  FakeInputRecord record = FakeInputRecord::Internal("12");
  std::int16_t value = 0;
  const ReadItem items[] = {IntegerItem(value)};
  EditRead(record, CompileFormat("(i2000000000)"), items);
  // The value alone would not show how it was reached. The bound does: two characters of text and
  // at most 256 more may be fetched for a field of two billion columns.
  EXPECT_LE(record.charsRead(), 2 + 256);
}

// A field longer than the 260-character work area still counts every character.
TEST(EditInputTest, LongFieldsCountEveryCharacter) {
  RunCases({
      {__LINE__, "(i400)", std::string(398, ' ') + "12", 1, "12"},
      {__LINE__, "(i400)", std::string(395, '0') + "32767", 1, "32767"},
      {__LINE__, "(i400)", "1" + std::string(398, ' ') + "x", 1, "F6101"},
      {__LINE__, "(i400)", "-" + std::string(300, '0') + "7", 1, "-7"},
  });
}

// A stop of the decoding points at where it stood: the character that cannot stand there,
// the start of a field whose value does not fit, the reading point for the rest, and the
// place in the format of an error of the notation. Columns count from the variable's first
// character, also after the format reverts along it.
TEST(EditInputTest, AStopSaysWhereTheDecodingStood) {
  struct Case {
    int line;
    std::string format;
    std::string text;
    int count;
    std::string stop;
  };
  // In the last row the format text has 12 characters and lacks its closing parenthesis, so the
  // place reported is 13, one past the end. The items before it are read first, as the error is a
  // step like the others.
  const Case cases[] = {
      {__LINE__, "(5i1)", "12.45", 5, "F6101 column 3"},
      {__LINE__, "(2i3)", "  1 x2", 2, "F6101 column 5"},
      {__LINE__, "(5i2)", " 1 2 3x4 5", 5, "F6101 column 7"},  // after the fast fields
      {__LINE__, "(i3)", " 5-", 1, "F6101 column 3"},
      {__LINE__, "(i4)", "2#12", 1, "F6101 column 4"},
      {__LINE__, "(i6)", "2#1#01", 1, "F6302 column 4"},
      {__LINE__, "(i5)", "37#10", 1, "F6303 column 3"},
      {__LINE__, "(i5)", "99999", 1, "F6100 column 1"},
      {__LINE__, "(i2,i5)", "1299999", 2, "F6100 column 3"},
      {__LINE__, "(i2,i12)", "12 99999999999", 2, "F6100 column 3"},
      {__LINE__, "(2i2)", "1 2  x", 3, "F6101 column 6"},  // the format reverted at column 5
      {__LINE__, "(t5,i1,tl3,i2)", "12x45678", 2, "F6101 column 3"},
      {__LINE__, "(z4)", "12G4", 1, "F6510 column 1"},
      {__LINE__, "(2x,i3,' ')", "  123", 1, "F6509 column 6"},
      {__LINE__, "(i1,f3.0)", "1", 2, "F6207 column 2"},
      {__LINE__, "(i3,q)", "1", 2, "F6989 format position 5"},
      {__LINE__, "(i1,(i1,2i1)", "1234", 4, "F6988 format position 13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FakeInputRecord record = FakeInputRecord::Internal(c.text);
    std::vector<std::int16_t> values(static_cast<std::size_t>(c.count), 0);
    const ReadItem items[] = {IntegerArray(values.data(), c.count)};
    // Stays in place when the read runs to its end, so a missing stop shows up in the comparison.
    std::string stopped = "no stop";
    try {
      EditRead(record, CompileFormat(c.format), items);
    } catch (const ErrorStop& stop) {
      // The number and the detail text are compared as one string, so a row fails if either of
      // them differs.
      stopped = "F" + std::to_string(static_cast<int>(stop.number())) + " " + stop.detail();
    }
    EXPECT_EQ(stopped, c.stop);
  }
}

}  // namespace
}  // namespace zelkova
