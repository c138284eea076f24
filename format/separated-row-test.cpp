// Tests of the separated-row reading: the choice of the separator, quotes, fields and values,
// the exact stop of a bad row, and the fast loop against the general reading.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "format/separated-row-internal.h"
#include "units/units.h"

namespace zelkova {
namespace {

// Checks how one row of separated values is read, by turning each outcome into a single text and
// comparing it with a literal. Read and ReadReals fill the ID and the values with the marker
// below, call ReadSeparatedRowBy and write out the stop, the ID and the values, so one comparison
// covers the fault, its column and what was never stored. RunCases puts a table of whole-number
// rows through both reading paths, and a later test compares the paths on generated rows. The
// tests share only constants, so they can run in any order. A -999 in an expected text marks a
// place the reading left alone.
constexpr std::int16_t kUntouched = -999;

// The outcome of reading `row` for `nodes` nodes: "1 2 3", with "id 17:" before the values for
// a kept ID, or the stop as the report gives it: "F6101 column 3 (not a number)", followed by
// the values as the reading left them.
std::string Read(const std::string& row, IdField idField, int nodes, RowPath path = RowPath::Fast) {
  // The ID starts at the marker too, so a store into it shows up even when the row is read without
  // an ID or with a skipped one.
  std::int16_t id = kUntouched;
  std::vector<std::int16_t> values(static_cast<std::size_t>(nodes), kUntouched);
  const RowStop stop = ReadSeparatedRowBy(row, idField, id, values, path);
  std::string text;
  // The stop comes first and the values still follow, because those stored before the failing
  // field stay: "1 2.5 3" gives the fault at column 3 and then "1 -999 -999".
  if (stop.fault != RowFault::None) {
    text = "F" + std::to_string(static_cast<int>(ReportFor(stop.fault))) + " column " +
           std::to_string(stop.column) + " (" + std::string(FaultReason(stop.fault)) + ") / ";
  }
  // A kept ID is shown after a stop as well, which tells a bad ID from a bad value: "x 1 2" shows
  // id -999, while "7 1 2.5" shows id 7.
  if (idField == IdField::Kept) {
    text += "id " + std::to_string(id) + ": ";
  } else if (id != kUntouched) {
    // For an ID that is absent or skipped the variable must keep its marker. These words occur in
    // no expected text, so a store there fails the case.
    text += "id changed: ";
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ' ';
    text += std::to_string(values[i]);
  }
  return text;
}

// The same for a row of reals: each value as its shortest form writes it.
std::string ReadReals(const std::string& row, IdField idField, int nodes,
                      RowPath path = RowPath::Fast) {
  std::int16_t id = kUntouched;
  // The marker becomes the double -999, whose shortest form is again "-999", so expected texts
  // look the same for reals and whole numbers.
  std::vector<double> values(static_cast<std::size_t>(nodes), kUntouched);
  // The element type of the vector picks the overload: doubles go to the reading of reals here,
  // 16-bit integers to the one in Read.
  const RowStop stop = ReadSeparatedRowBy(row, idField, id, values, path);
  std::string text;
  if (stop.fault != RowFault::None) {
    text = "F" + std::to_string(static_cast<int>(ReportFor(stop.fault))) + " column " +
           std::to_string(stop.column) + " (" + std::string(FaultReason(stop.fault)) + ") / ";
  }
  if (idField == IdField::Kept) text += "id " + std::to_string(id) + ": ";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ' ';
    char shortest[32];
    // to_chars without a precision writes the fewest digits that read back as the same double, so
    // 4.9e-324 shows as "5e-324". It writes no terminating zero, hence the append by pointers. The
    // longest such text has 24 characters, which fits the 32 of the buffer.
    text.append(shortest, std::to_chars(shortest, shortest + sizeof shortest, values[i]).ptr);
  }
  return text;
}

// One table entry: `nodes` is the number of values asked for, which may be more or fewer than the
// row holds, and `outcome` is the exact text of Read or ReadReals.
struct RowCase {
  // Set from __LINE__ in the table, since a failure inside the shared loop would otherwise name
  // only the line of the loop.
  int line;
  std::string row;
  IdField idField;
  int nodes;
  std::string outcome;
};

// Uses EXPECT rather than ASSERT, so that a failing entry does not hide the ones after it.
void RunCases(const std::vector<RowCase>& cases) {
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Read(c.row, c.idField, c.nodes), c.outcome) << c.row;
    // The general path is held to the literal as well, not just to the fast path, so a mistake
    // that both paths share still fails.
    EXPECT_EQ(Read(c.row, c.idField, c.nodes, RowPath::General), c.outcome) << c.row;
  }
}

constexpr IdField kNone = IdField::None;
constexpr IdField kKept = IdField::Kept;
constexpr IdField kSkipped = IdField::Skipped;

// The choice goes by rank and not by position: in "1;2,5\t3" the semicolon comes first, yet the
// tab wins. A separator inside quotes does not count, but a quote opens only at the start of a
// field and only if another one closes it.
TEST(SeparatedRowTest, TheSeparatorIsTheFirstOfTabSemicolonCommaBlanksOutsideQuotes) {
  struct Case {
    int line;
    std::string row;
    Separator separator;
  };
  const Case cases[] = {
      {__LINE__, "", Separator::Blanks},
      {__LINE__, "1 2  3", Separator::Blanks},
      {__LINE__, "1\t2", Separator::Tab},
      {__LINE__, "1;2,5\t3", Separator::Tab},
      {__LINE__, "1,5;2", Separator::Semicolon},
      {__LINE__, "1 2,3", Separator::Comma},
      {__LINE__, "\"a\tb\";1", Separator::Semicolon},  // the tab is quoted
      {__LINE__, "\"a;b\",1", Separator::Comma},
      {__LINE__, "\"a,b\" 1", Separator::Blanks},
      {__LINE__, "x;\"a\tb\"", Separator::Semicolon},      // a quote after a semicolon opens
      {__LINE__, "x\"a\tb\"", Separator::Tab},             // after a letter it does not
      {__LINE__, "\"a\tb", Separator::Tab},                // nor one that nothing closes
      {__LINE__, "\"a\"\"\tb\";1", Separator::Semicolon},  // "" inside stands for a quote
      {__LINE__, "\"a\"\t\"b\"", Separator::Tab},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ChooseSeparator(c.row), c.separator);
    EXPECT_EQ(ChooseSeparator(c.row, RowPath::General), c.separator);
  }
}

// The rows of the last two entries mix runs of one to five digits with signed numbers, so the fast
// path has to pass fields over to the general reading and go on after them.
TEST(SeparatedRowTest, EachSeparator) {
  RunCases({
      {__LINE__, "1 2 3", kNone, 3, "1 2 3"},
      {__LINE__, "  1   2  3  ", kNone, 3, "1 2 3"},  // a run of blanks is one separator
      {__LINE__, "1\t2\t3", kNone, 3, "1 2 3"},
      {__LINE__, "1;2;3", kNone, 3, "1 2 3"},
      {__LINE__, "1,2,3", kNone, 3, "1 2 3"},
      {__LINE__, "12 345 6789 10000 -5 +7", kNone, 6, "12 345 6789 10000 -5 7"},
      {__LINE__, "0,12,0,5,0,1", kNone, 6, "0 12 0 5 0 1"},
  });
}

// Only blanks merge into one separator. Two tabs, semicolons or commas side by side enclose an
// empty field, which reads as 0, and blanks next to them are trimmed: " 1 \t 2 \t 3 " has three
// fields, not more.
TEST(SeparatedRowTest, BlanksAroundFieldsAndEmptyFields) {
  RunCases({
      {__LINE__, " 1 \t 2 \t 3 ", kNone, 3, "1 2 3"},
      {__LINE__, "0, 4,0,0 , 25 ,0", kNone, 6, "0 4 0 0 25 0"},
      {__LINE__, "1\t\t3", kNone, 3, "1 0 3"},  // two separators side by side
      {__LINE__, "\t2\t3", kNone, 3, "0 2 3"},  // one at the start of the row
      {__LINE__, "1; ;3", kNone, 3, "1 0 3"},
      {__LINE__, ",,", kNone, 3, "0 0 0"},
      {__LINE__, "1,2,", kNone, 3, "1 2 0"},  // a separator followed by nothing ends the row
      {__LINE__, "1\t2\t   ", kNone, 3, "1 2 0"},
      {__LINE__, "1,2,,", kNone, 4, "1 2 0 0"},
      {__LINE__, "", kNone, 3, "0 0 0"},
      {__LINE__, "     ", kNone, 3, "0 0 0"},
  });
}

// The rest of the values is stored as 0 and not left alone: "1" for four nodes must give "1 0 0 0"
// without any marker. An empty row likewise stores 0 in a kept ID.
TEST(SeparatedRowTest, FewerValuesThanNodesReadAsZero) {
  RunCases({
      {__LINE__, "1", kNone, 4, "1 0 0 0"},
      {__LINE__, "1 2", kNone, 4, "1 2 0 0"},
      {__LINE__, "1;2;3", kNone, 4, "1 2 3 0"},
      {__LINE__, "17", kKept, 3, "id 17: 0 0 0"},
      {__LINE__, "", kKept, 2, "id 0: 0 0"},
      {__LINE__, "name", kSkipped, 2, "0 0"},
  });
}

// The separator is chosen before the quotes are taken off, so "2,0" in quotes followed by a
// semicolon is one field with a decimal comma. Closing a quote does not end the field: "3" in
// quotes followed by 4 reads as 34.
TEST(SeparatedRowTest, Quotes) {
  RunCases({
      {__LINE__, "\"3\",\"4\"", kNone, 2, "3 4"},
      {__LINE__, "\"3\" \"4\"", kNone, 2, "3 4"},
      {__LINE__, "\" 3 \",4", kNone, 2, "3 4"},  // blanks inside quotes are blanks around it
      {__LINE__, "\"3\"4,5", kNone, 2, "34 5"},  // text after the closing quote goes on
      {__LINE__, "\"\",1", kNone, 2, "0 1"},     // an empty quoted field
      {__LINE__, "\"2,0\";\"3\"", kNone, 2, "2 3"},
      {__LINE__, "\"a;b\",1,2", kSkipped, 2, "1 2"},
      {__LINE__, "\"say \"\"hi\"\"\"\t5\t6", kSkipped, 2, "5 6"},
      {__LINE__, "\"a\tb\";7", kSkipped, 2, "7 0"},
      {__LINE__, "\"1 2\" 3", kSkipped, 2, "3 0"},
      // A quote that nothing closes, or one inside a field, is an ordinary character.
      {__LINE__, "\"Bob\t1\t2", kSkipped, 2, "1 2"},
      {__LINE__, "12\" pipe,3,4", kSkipped, 2, "3 4"},
      {__LINE__, "\"a,1,2", kSkipped, 2, "1 2"},
  });
}

// With a tab, semicolon or comma in the row, blanks belong to the name; in a row of blanks the
// name has to be one word or quoted. An empty ID still takes up the first field, so ",1,2" gives 1
// and 2, not 0 and 1.
TEST(SeparatedRowTest, NamesWithBlanksAsSkippedIds) {
  RunCases({
      {__LINE__, "Evelyn Jefferson\t1\t0\t1", kSkipped, 3, "1 0 1"},
      {__LINE__, "Evelyn Jefferson;1;0;1", kSkipped, 3, "1 0 1"},
      {__LINE__, "  Evelyn Jefferson , 1, 0, 1", kSkipped, 3, "1 0 1"},
      {__LINE__, "\"Evelyn Jefferson\" 1 0 1", kSkipped, 3, "1 0 1"},
      {__LINE__, "\"Jefferson, Evelyn\",1,0,1", kSkipped, 3, "1 0 1"},
      {__LINE__, "Myriel 1 0 1", kSkipped, 3, "1 0 1"},
      {__LINE__, "3.5e9 1 0 1", kSkipped, 3, "1 0 1"},  // a skipped ID is any text
      {__LINE__, ",1,2", kSkipped, 2, "1 2"},
  });
}

// A kept ID follows the rules of a value: an empty one is 0, and "5,0" in a semicolon row is 5.
TEST(SeparatedRowTest, KeptIds) {
  RunCases({
      {__LINE__, "17 1 2", kKept, 2, "id 17: 1 2"},
      {__LINE__, "\t1\t2", kKept, 2, "id 0: 1 2"},
      {__LINE__, "5,0;1;2", kKept, 2, "id 5: 1 2"},
      {__LINE__, "-3 1", kKept, 2, "id -3: 1 0"},
  });
}

// In a semicolon row, a comma with a digit on both sides marks the whole row as one with decimal
// commas, and from then on a point in a number is a fault. The mark works backwards and from
// beyond the last value: in "1;2.0;3,5" for two nodes the third field makes the second one fail at
// column 3, before the surplus value is reported.
TEST(SeparatedRowTest, DecimalCommasInSemicolonRows) {
  // Column 7 fits each row that uses this text, because both 1,000; and the quoted 2,0 with its
  // semicolon take six characters.
  const std::string point = "F6101 column 7 (a point in a number of a row with decimal commas)";
  RunCases({
      {__LINE__, "2,0;3,5e1;-0,0", kNone, 3, "2 35 0"},
      {__LINE__, ",5e1;5,", kNone, 2, "5 5"},
      // A row with a decimal comma: a point in a number may be a thousands separator.
      {__LINE__, "1,000;2.0", kNone, 2, point + " / 1 -999"},
      {__LINE__, "1,000;1.000", kNone, 2, point + " / 1 -999"},
      {__LINE__, "1,000;  1.000,5", kNone, 2,
       "F6101 column 9 (a point in a number of a row with decimal commas) / 1 -999"},
      {__LINE__, "1.5;2,5", kNone, 2,
       "F6101 column 1 (a point in a number of a row with decimal commas) / -999 -999"},
      {__LINE__, "1,000;\"2.0\"", kNone, 2, point + " / 1 -999"},
      {__LINE__, "\"2,0\";.5e1", kNone, 2, point + " / 2 -999"},  // a quoted decimal comma
      {__LINE__, "3;.;4,0", kNone, 3,
       "F6101 column 3 (not a number) / 3 -999 -999"},  // no number without its point
      {__LINE__, "3;x.y;4,0", kNone, 3, "F6101 column 3 (not a number) / 3 -999 -999"},
      {__LINE__, "1,0;2.0", kKept, 1,
       "F6101 column 5 (a point in a number of a row with decimal commas) / id 1: -999"},
      {__LINE__, "2.0;1,5", kKept, 1,
       "F6101 column 1 (a point in a number of a row with decimal commas) / id -999: -999"},
      {__LINE__, "1;2;3.0;1,2", kNone, 3,
       "F6101 column 5 (a point in a number of a row with decimal commas) / 1 2 -999"},
      // A decimal comma after the last value marks the row too.
      {__LINE__, "1;2.0;3,5", kNone, 2,
       "F6101 column 3 (a point in a number of a row with decimal commas) / 1 -999"},
      // No decimal comma: a point is the decimal point, as the same number is in another row.
      {__LINE__, "1;1.000;2", kNone, 3, "1 1 2"},
      {__LINE__, "1.5e1;2", kNone, 2, "15 2"},
      {__LINE__, "1,;,0;2.0", kNone, 3, "1 0 2"},  // commas without a digit on both sides
      {__LINE__, "1, 5;2.0", kNone, 2, "F6101 column 1 (not a number) / -999 -999"},
      // A skipped ID is any text: its commas and points count for nothing.
      {__LINE__, "\"Smith, 2,5\";2.0;3", kSkipped, 2, "2 3"},
      {__LINE__, "Dr.2,5;2.0;3", kSkipped, 2, "2 3"},
      {__LINE__, "a.b;2,5;3", kSkipped, 2,
       "F6101 column 5 (a fraction where a whole number is "
       "expected) / -999 -999"},
      // Only in rows of semicolons.
      {__LINE__, "1,5\t2.0", kNone, 2, "F6101 column 1 (a comma in a number) / -999 -999"},
  });
  std::int16_t id = 0;
  std::vector<double> reals(3, kUntouched);
  // Goes through ReadSeparatedRow, the entry without a path, while the next check reads the same
  // row the general way. The first field with its semicolon takes five characters, so the second
  // starts at column 6.
  const RowStop stop = ReadSeparatedRow("0,25;1.000;3", IdField::None, id, reals);
  EXPECT_EQ(stop.fault, RowFault::PointInNumber);
  EXPECT_EQ(stop.column, 6);
  EXPECT_EQ(ReadReals("0,25;1.000;3", kNone, 3, RowPath::General),
            "F6101 column 6 (a point in a number of a row with decimal commas) / 0.25 -999 -999");
  // The same numbers without a decimal comma anywhere: now 1.000 is a plain 1 and the row reads to
  // its end.
  EXPECT_EQ(ReadReals("0.25;1.000;3", kNone, 3), "0.25 1 3");
}

// Whether a number is whole, and whether it fits 16 bits, is decided with the exponent applied:
// 0.0003e4 is 3 and 3276.7e1 is 32767. So a 1 with 300 zeros and e-300 is 1, and a zero stays 0
// whatever its exponent.
TEST(SeparatedRowTest, WholeNumberReals) {
  RunCases({
      {__LINE__, "7 3. 3.0 -0.0 3E0 1.000000000000000000e+00 2.5e1", kNone, 7, "7 3 3 0 3 1 25"},
      // The exponent letter d or D, as Fortran programs write doubles.
      {__LINE__, "1d2 2.5D1 -3d0 4.0D+0 500d-2", kNone, 5, "100 25 -3 4 5"},
      {__LINE__, "+5 .5e1 50e-1 0.0003e4 1e+0000 10000e-4 32767.000", kNone, 7,
       "5 5 5 3 1 1 32767"},
      {__LINE__, "-32768 32767 -32768e0 -3.2768E4 3276.7e1", kNone, 5,
       "-32768 32767 -32768 -32768 32767"},
      {__LINE__, "000000000000000000001 0e99999999999999999999999 0.000e-99999999999", kNone, 3,
       "1 0 0"},
      {__LINE__, "1" + std::string(300, '0') + "e-300 5.e0 -0", kNone, 3, "1 5 0"},
      {__LINE__, "0." + std::string(300, '0') + "1e301", kNone, 1, "1"},
  });
}

// Fields are judged from left to right, and a surplus field is reported before its text is looked
// at: "1 2 3 x" gives too many values, not a bad number. Columns count from 1 and point at the
// first character that is not a blank, an opening quote included. An empty surplus field counts
// too: "1,2, ,3" for two nodes stops at column 6, where the separator after the blank stands.
TEST(SeparatedRowTest, BadRowsStopAtTheFirstFailingField) {
  RunCases({
      {__LINE__, "1 2.5 3", kNone, 3,
       "F6101 column 3 (a fraction where a whole number is expected) / 1 -999 -999"},
      {__LINE__, "1 x 3", kNone, 3, "F6101 column 3 (not a number) / 1 -999 -999"},
      {__LINE__, "1\t1,000\t3", kNone, 3, "F6101 column 3 (a comma in a number) / 1 -999 -999"},
      {__LINE__, "1 2 3 4", kNone, 3, "F6101 column 7 (more values than nodes) / 1 2 3"},
      {__LINE__, "1 2 3 x", kNone, 3, "F6101 column 7 (more values than nodes) / 1 2 3"},
      {__LINE__, "1 40000", kNone, 2, "F6100 column 3 (outside -32768 to 32767) / 1 -999"},
      {__LINE__, "1 x 2.5", kNone, 3, "F6101 column 3 (not a number) / 1 -999 -999"},
      {__LINE__, "   1.5", kNone, 1,
       "F6101 column 4 (a fraction where a whole number is expected) / -999"},
      {__LINE__, "1,\"2.5\"", kNone, 2,
       "F6101 column 3 (a fraction where a whole number is expected) / 1 -999"},
      {__LINE__, "1,2,,3", kNone, 2, "F6101 column 5 (more values than nodes) / 1 2"},
      {__LINE__, "1,2, ,3", kNone, 2, "F6101 column 6 (more values than nodes) / 1 2"},
      {__LINE__, "x 1 2", kKept, 2, "F6101 column 1 (not a number) / id -999: -999 -999"},
      {__LINE__, "7 1 2.5", kKept, 2,
       "F6101 column 5 (a fraction where a whole number is expected) / id 7: 1 -999"},
      {__LINE__, "x 1 2 3", kSkipped, 2, "F6101 column 7 (more values than nodes) / 1 2"},
      {__LINE__, "\"3\"4.5", kNone, 1,
       "F6101 column 1 (a fraction where a whole number is expected) / -999"},
      {__LINE__, "\"3,4", kNone, 2, "F6101 column 1 (not a number) / -999 -999"},
  });
}

TEST(SeparatedRowTest, WhatIsNotANumber) {
  for (const char* text :
       {"inf",   "nan", "-inf",  "NaN",    "Infinity", "0x10",  "1e",    "1e+",  "+",  "-",
        ".",     "+.",  ".e1",   "e5",     "1..2",     "1e2.5", "--1",   "+-1",  "1-", "1+2",
        "1e--2", "1 2", "1_000", "\"\"\"", "3\"",      "a3",    "1e2e3", "1d2d3"}) {
    SCOPED_TRACE(text);
    // The leading "5;" fixes the separator as a semicolon, so the blank in "1 2" stays inside its
    // field. It also puts the bad text at column 3 and shows that the 5 before it is kept.
    const std::string row = std::string("5;") + text;
    EXPECT_EQ(Read(row, kNone, 2), "F6101 column 3 (not a number) / 5 -999");
    EXPECT_EQ(Read(row, kNone, 2, RowPath::General), "F6101 column 3 (not a number) / 5 -999");
  }
}

// A number can break more than one rule, and these entries fix which is reported. A fraction goes
// before the range, so 123456.5 is a fraction; a point beside a decimal comma goes before the
// fraction, as in "1.000,5;2". The digits themselves decide: 1.0000000000000000001 would round to
// 1 as a double but is still a fraction.
TEST(SeparatedRowTest, FractionsCommasAndRange) {
  RunCases({
      {__LINE__, "0.5", kNone, 1,
       "F6101 column 1 (a fraction where a whole number is expected) / -999"},
      {__LINE__, "1e-1", kNone, 1,
       "F6101 column 1 (a fraction where a whole number is expected) / -999"},
      {__LINE__, "123456.5", kNone, 1,
       "F6101 column 1 (a fraction where a whole number is expected) / -999"},  // however large
      {__LINE__, "1.0000000000000000001", kNone, 1,
       "F6101 column 1 (a fraction where a whole number is expected) / -999"},
      {__LINE__, "1e-99999999999999999999999", kNone, 1,
       "F6101 column 1 (a fraction where a whole number is expected) / -999"},
      {__LINE__, "1,5;2", kNone, 2,
       "F6101 column 1 (a fraction where a whole number is expected) / -999 -999"},
      {__LINE__, "1.000,5;2", kNone, 2,
       "F6101 column 1 (a point in a number of a row with decimal commas) / -999 -999"},
      {__LINE__, "2,5\t1", kNone, 2, "F6101 column 1 (a comma in a number) / -999 -999"},
      {__LINE__, "1,2,3\t1", kNone, 2, "F6101 column 1 (a comma in a number) / -999 -999"},
      {__LINE__, "\t,\t", kNone, 2, "F6101 column 2 (not a number) / 0 -999"},
      {__LINE__, "\t,x\t", kNone, 2, "F6101 column 2 (not a number) / 0 -999"},
      {__LINE__, "\"1,000\",2", kNone, 2, "F6101 column 1 (a comma in a number) / -999 -999"},
      {__LINE__, "\"2,5\" 1", kNone, 2, "F6101 column 1 (a comma in a number) / -999 -999"},
      {__LINE__, "32768", kNone, 1, "F6100 column 1 (outside -32768 to 32767) / -999"},
      {__LINE__, "-32769", kNone, 1, "F6100 column 1 (outside -32768 to 32767) / -999"},
      {__LINE__, "1e5", kNone, 1, "F6100 column 1 (outside -32768 to 32767) / -999"},
      {__LINE__, "99999", kNone, 1, "F6100 column 1 (outside -32768 to 32767) / -999"},
      {__LINE__, "3.2768e4", kNone, 1, "F6100 column 1 (outside -32768 to 32767) / -999"},
      {__LINE__, "1e99999999999999999999999999999", kNone, 1,
       "F6100 column 1 (outside -32768 to 32767) / -999"},
      {__LINE__, "1" + std::string(40, '0'), kNone, 1,
       "F6100 column 1 (outside -32768 to 32767) / -999"},
  });
}

// Rows made of pieces that the fast loop takes and pieces that it leaves to the general
// reading, for every kind of ID: both readings give the same outcome.
TEST(SeparatedRowTest, TheFastLoopReadsAsTheGeneralReading) {
  // Besides whole fields there are fragments such as a lone quote, a point, a sign or "e1", which
  // join with their neighbours into numbers, broken numbers and quotes left open.
  const std::vector<std::string> pieces = {
      "0",   "7",  "12", "999", "1234", "12345", "99999", "00001",
      " ",   "  ", "\t", ";",   ",",    "\"",    "\"\"",  ".",
      "5.",  "e1", "-",  "+",   "x",    "2,5",   "\"4\"", "Evelyn Jefferson",
      "1e4", "-0"};
  // A fixed seed gives the same rows on each run, so a failure can be repeated.
  std::uint32_t seed = 2024;
  const auto next = [&seed](std::uint32_t below) {
    // The product is meant to wrap: unsigned arithmetic keeps it modulo 2 to the 32nd, without
    // undefined behaviour.
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after a few steps; the lowest one merely alternates.
    // Dropping eight of them keeps small choices like next(4) from falling into a short cycle.
    // `below` must not be 0.
    return (seed >> 8) % below;
  };
  int compared = 0;
  for (int round = 0; round < 40000; ++round) {
    std::string row;
    // From 0 to 23 steps, so empty rows are compared too.
    const std::uint32_t length = next(24);
    // Mostly one separator between plain digits, as files have them, now and then anything.
    const char separator = " \t;,"[next(4)];
    for (std::uint32_t i = 0; i < length; ++i) {
      // One step in four on average adds a piece with no separator after it, so the piece runs
      // into the digits that follow. The other steps add one or two digits and the separator of
      // the row.
      if (next(4) == 0) {
        row += pieces[next(static_cast<std::uint32_t>(pieces.size()))];
      } else {
        row += static_cast<char>('0' + next(10));
        if (next(3) == 0) row += static_cast<char>('0' + next(10));
        row += separator;
      }
    }
    // From 1 to 12 nodes against up to 23 steps gives rows with too few values as well as rows
    // with too many.
    const int nodes = 1 + static_cast<int>(next(12));
    for (IdField idField : {kNone, kKept, kSkipped}) {
      SCOPED_TRACE(row);
      // ASSERT ends the test at the first difference, with the row in the trace, instead of
      // reporting thousands of them. The compared texts include the column of the stop and the
      // values left behind.
      ASSERT_EQ(Read(row, idField, nodes), Read(row, idField, nodes, RowPath::General));
      ++compared;
    }
  }
  // 40000 rounds with three kinds of ID each; the count shows that no comparison was passed over.
  EXPECT_EQ(compared, 120000);
}

// With single digits and single blanks, value n stands at column 2n - 1, which gives the columns
// expected below.
TEST(SeparatedRowTest, ALongRowOfSingleDigits) {
  std::string row;
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    if (i > 0) {
      row += ' ';
      expected += ' ';
    }
    row += static_cast<char>('0' + i * 7 % 10);
    expected += static_cast<char>('0' + i * 7 % 10);
  }
  EXPECT_EQ(Read(row, kNone, 2000), expected);
  // One node too few: value 2000 is the surplus one, at column 3999. The expected values lose
  // their last two characters, a blank and a digit.
  EXPECT_EQ(Read(row, kNone, 1999), "F6101 column 3999 (more values than nodes) / " +
                                        expected.substr(0, expected.size() - 2));
  // The fraction is value 2001, at column 4001, so all 2000 values before it are stored and only
  // the last place keeps its marker.
  EXPECT_EQ(
      Read(row + " 2.5", kNone, 2001),
      "F6101 column 4001 (a fraction where a whole number is expected) / " + expected + " -999");
}

// The limits are those of a double: 40000 is fine here, 1.8e308 is too large, and 2.4e-324, which
// would round to zero, is a fault rather than a 0. A minus zero has to come out as plain zero,
// since to_chars would write "-0" for it. A kept ID is still a whole number, so 1.5 as an ID stops
// the row.
TEST(SeparatedRowTest, RealsInEachLayout) {
  const RowCase cases[] = {
      {__LINE__, "0.374 0 0.05 1e-30 -2.5E+3", kNone, 5, "0.374 0 0.05 1e-30 -2500"},
      {__LINE__, "0.374,0,.5,3.", kNone, 4, "0.374 0 0.5 3"},
      {__LINE__, "0,374;0;1,5e2;-0,0", kNone, 4, "0.374 0 150 0"},  // decimal commas
      {__LINE__, "\"0.25\"\t\" 7 \"\t1d2\t2.5D-1", kNone, 4, "0.25 7 100 0.25"},
      {__LINE__, "40000 123456789 0.30000000000000004", kNone, 3,
       "40000 123456789 0.30000000000000004"},
      {__LINE__, "4.9e-324 1.7976931348623157e308", kNone, 2, "5e-324 1.7976931348623157e+308"},
      {__LINE__, "17 0.5 1", kKept, 2, "id 17: 0.5 1"},  // the ID stays a whole number
      {__LINE__, "1.5 0.5 1", kKept, 2,
       "F6101 column 1 (a fraction where a whole number is expected) / id -999: -999 -999"},
      {__LINE__, "0.5 1.8e308", kNone, 2,
       "F6100 column 5 (a value outside the range of real numbers) / 0.5 -999"},
      {__LINE__, "0.5 2.4e-324", kNone, 2,
       "F6100 column 5 (a value outside the range of real numbers) / 0.5 -999"},
      {__LINE__, "0.5 inf", kNone, 2, "F6101 column 5 (not a number) / 0.5 -999"},
      {__LINE__, "0.5,NA", kNone, 2, "F6101 column 5 (not a number) / 0.5 -999"},
      {__LINE__, "1,000\t2", kNone, 2, "F6101 column 1 (a comma in a number) / -999 -999"},
  };
  // RunCases renders rows with Read, the whole-number form, so the reals need this loop of their
  // own over both paths.
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ReadReals(c.row, c.idField, c.nodes), c.outcome) << c.row;
    EXPECT_EQ(ReadReals(c.row, c.idField, c.nodes, RowPath::General), c.outcome) << c.row;
  }
}

// Several faults share a report number, so only the reason text tells them apart. The range fault
// of reals uses the integer overflow number as well, which is why 1.8e308 shows F6100 above.
TEST(SeparatedRowTest, ReportNumbersAndReasons) {
  EXPECT_EQ(ReportFor(RowFault::Fraction), ReportNumber::IntegerBadChar);
  EXPECT_EQ(ReportFor(RowFault::NotANumber), ReportNumber::IntegerBadChar);
  EXPECT_EQ(ReportFor(RowFault::CommaInNumber), ReportNumber::IntegerBadChar);
  EXPECT_EQ(ReportFor(RowFault::PointInNumber), ReportNumber::IntegerBadChar);
  EXPECT_EQ(FaultReason(RowFault::PointInNumber),
            "a point in a number of a row with decimal commas");
  EXPECT_EQ(ReportFor(RowFault::MoreValues), ReportNumber::IntegerBadChar);
  EXPECT_EQ(ReportFor(RowFault::OutOfRange), ReportNumber::IntegerOverflow);
  EXPECT_EQ(ReportFor(RowFault::OutOfRealRange), ReportNumber::IntegerOverflow);
  // No row in these tests stops with this fault, so its number and its reason are checked here
  // directly.
  EXPECT_EQ(ReportFor(RowFault::Utf16File), ReportNumber::IntegerBadChar);
  EXPECT_EQ(FaultReason(RowFault::Utf16File), "a UTF-16 file: save it as UTF-8");
  EXPECT_EQ(FaultReason(RowFault::None), "");
}

}  // namespace
}  // namespace zelkova
