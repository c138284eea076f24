// Tests of internal-file records on text variables: blanks past the end, a record end that
// stays in place, and output beyond the end of the variable.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "units/test-support.h"

namespace zelkova {
namespace {

using testing::MemoryRun;
using testing::Stops;
using testing::TakeRecord;

// Exercises one variable at a time through the statement objects: StartRead or StartWrite binds a
// local array, and the record calls go through input() or output(). The tests share the fixture's
// run_, so each statement is started anew on the same units. Calls that must stop the run go
// through Stops, which is given the expected report number, the statement kind and the unit's
// name.
class InternalConnectionTest : public ::testing::Test {
 protected:
  MemoryRun run_;
};

// Seven characters are taken from five, so the last two are blanks and the position has already
// passed the end when the long skip begins.
TEST_F(InternalConnectionTest, ReadingGivesBlanksPastTheEnd) {
  const char text[] = "12 34";
  ReadStatement read = run_.units->StartRead(text, 5);
  InputRecord& r = read.input();
  EXPECT_EQ(TakeRecord(r, 7), "12 34  ");
  EXPECT_TRUE(r.AtEndlessBlanks());
  EXPECT_EQ(r.SkipChars(4000000000000LL), 4000000000000LL);  // computed, not stepped
  EXPECT_EQ(r.NextChar(), ' ');
  EXPECT_FALSE(r.Refetched());
}

// After 'a' and 'b' the record end makes offset 2 the new column 0: column 0 gives 'c' again and
// column 3 is offset 5, 'f'.
TEST_F(InternalConnectionTest, RecordEndStaysAndColumnsCountAnew) {
  const char text[] = "abcdefgh";
  ReadStatement read = run_.units->StartRead(text, 8);
  InputRecord& r = read.input();
  EXPECT_EQ(r.NextChar(), 'a');
  EXPECT_EQ(r.NextChar(), 'b');
  r.EndInputRecord();
  EXPECT_EQ(r.NextChar(), 'c');
  r.SeekColumn(0);
  EXPECT_EQ(r.NextChar(), 'c');
  r.SeekColumn(3);
  EXPECT_EQ(r.NextChar(), 'f');
  EXPECT_EQ(UnitsInternal::statementKind(*run_.units), StatementKind::Read);
}

// Six characters are written, then column 1 is overwritten, '2' by '3'. The blanks must start
// after the furthest column written, 6, not after the last character put at 1, or "i 5)" would be
// lost.
TEST_F(InternalConnectionTest, WritingFillsTheRecordWithBlanks) {
  char text[10];
  std::fill(text, text + 10, '#');
  WriteStatement write = run_.units->StartWrite(text, 10);
  OutputRecord& r = write.output();
  r.PutChars("(2i", 3);
  r.PutBlanks(1);
  r.PutChars("5)", 2);
  r.SetColumn(1);
  r.PutChars("3", 1);
  r.EndOutputRecord();
  r.FinishWrite(false);
  EXPECT_EQ(std::string(text, 10), "(3i 5)    ");
}

TEST_F(InternalConnectionTest, OutputBeyondTheEndStops) {
  char text[4];
  const auto overflow = [&](const std::function<void(OutputRecord&)>& act) {
    return Stops(
        [&] {
          WriteStatement write = run_.units->StartWrite(text, 4);
          act(write.output());
        },
        6600, StatementKind::Write, "internal");
  };
  EXPECT_TRUE(overflow([](OutputRecord& r) { r.PutChars("12345", 5); }));
  EXPECT_TRUE(overflow([](OutputRecord& r) { r.PutBlanks(5); }));
  EXPECT_TRUE(overflow([](OutputRecord& r) { r.PutBlanks(4000000000000LL); }));
  // The record end moves the base to the variable's end, so even one more character has no room
  // although three of the four were not used.
  EXPECT_TRUE(overflow([](OutputRecord& r) {
    r.PutChars("1", 1);
    r.EndOutputRecord();
    r.PutChars("2", 1);
  }));
  // Exactly four characters fit, and ending a full record must not stop the run.
  WriteStatement write = run_.units->StartWrite(text, 4);
  OutputRecord& r = write.output();
  r.PutChars("1234", 4);
  r.EndOutputRecord();
  EXPECT_EQ(std::string(text, 4), "1234");
}

TEST_F(InternalConnectionTest, BadCharacterNamesTheInternalFile) {
  const char text[] = "1x";
  ReadStatement read = run_.units->StartRead(text, 2);
  InputRecord& r = read.input();
  EXPECT_TRUE(
      Stops([&] { r.Fail(ReportNumber::IntegerBadChar); }, 6101, StatementKind::Read, "internal"));
}

}  // namespace
}  // namespace zelkova
