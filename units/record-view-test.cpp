// Tests of the records' views of their characters, of whole records put in one call, and of
// the unit selection that checks the slot found last first.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "os/test-child.h"
#include "units/test-support.h"
#include "units/units.h"

namespace zelkova {
namespace {

using testing::MemoryRun;
using testing::ReadWholeFile;
using testing::TempFolder;
using testing::WriteRecord;
using testing::WriteWholeFile;

constexpr std::size_t kAll = static_cast<std::size_t>(-1);

class UnitRecordViewTest : public ::testing::Test {
 protected:
  // Opens a data file holding `bytes` on unit 1 and starts a READ of it.
  ReadStatement OpenData(const std::string& bytes) {
    WriteWholeFile(folder_ / "data.txt", bytes);
    run_.units->OpenUnit(1, (folder_ / "data.txt").string(), OpenStatus::Old);
    return run_.units->StartRead(1);
  }

  TempFolder folder_;
  MemoryRun run_;
};

TEST_F(UnitRecordViewTest, FileViewEndsAtTheDataEndOfTheRecord) {
  ReadStatement read = OpenData("zabc\r\ndef\nghi\rjkl\n");
  InputRecord& r = read.input();
  EXPECT_EQ(r.PeekChars(kAll), "");  // nothing read yet: the view never reads
  EXPECT_EQ(r.NextChar(), 'z');
  EXPECT_EQ(r.PeekChars(kAll), "abc");
  EXPECT_EQ(r.PeekChars(2), "ab");
  r.TakeChars(2);
  EXPECT_EQ(r.NextChar(), 'c');
  EXPECT_EQ(r.PeekChars(kAll), "");
  EXPECT_EQ(r.NextChar(), InputRecord::kRecordEnd);
  r.EndInputRecord();
  EXPECT_EQ(r.PeekChars(kAll), "def");
  r.TakeChars(3);
  EXPECT_EQ(r.NextChar(), InputRecord::kRecordEnd);
  r.EndInputRecord();
  EXPECT_EQ(r.PeekChars(kAll), "ghi");  // a lone CR ends the data too
  r.EndInputRecord();
  EXPECT_EQ(r.PeekChars(kAll), "");  // the buffer holds nothing more: NextChar reads on
  EXPECT_TRUE(
      testing::Stops([&] { r.NextChar(); }, 6501, StatementKind::Read, folder_ / "data.txt"));
}

TEST_F(UnitRecordViewTest, FileViewEndsAtTheBlockEnd) {
  std::string line;
  for (int i = 0; i < 1500; ++i) line += static_cast<char>('a' + i % 26);
  ReadStatement read = OpenData(line + "\r\nnext\r\n");
  InputRecord& r = read.input();
  EXPECT_EQ(r.PeekChars(kAll), "");  // nothing read yet
  EXPECT_EQ(r.NextChar(), 'a');
  std::string_view view = r.PeekChars(kAll);
  EXPECT_EQ(view, std::string_view(line).substr(1, 1023));
  r.TakeChars(view.size());
  EXPECT_EQ(r.PeekChars(kAll), "");
  EXPECT_EQ(r.NextChar(), line[1024]);  // the next block
  view = r.PeekChars(kAll);
  EXPECT_EQ(view, std::string_view(line).substr(1025));
  r.TakeChars(view.size() - 1);
  EXPECT_EQ(r.NextChar(), line.back());
  EXPECT_EQ(r.NextChar(), InputRecord::kRecordEnd);

  // A move back to characters that have left the buffer: they are fetched again, one at a
  // time, and the view stays empty until the reading point is back in the buffer.
  r.SeekColumn(1000);
  EXPECT_TRUE(r.Refetched());
  EXPECT_EQ(r.PeekChars(kAll), "");
  for (int column = 1000; column < 1024; ++column) EXPECT_EQ(r.NextChar(), line[column]);
  EXPECT_EQ(r.NextChar(), line[1024]);
  EXPECT_FALSE(r.Refetched());
  EXPECT_EQ(r.PeekChars(3), std::string_view(line).substr(1025, 3));
  r.EndInputRecord();
  EXPECT_EQ(r.PeekChars(kAll), "next");
}

TEST_F(UnitRecordViewTest, InternalViewIsTheRestOfTheVariable) {
  const std::string variable = "12\r\n34";
  ReadStatement read = run_.units->StartRead(variable.data(), variable.size());
  InputRecord& r = read.input();
  EXPECT_EQ(r.PeekChars(kAll), variable);  // line-end characters are plain characters here
  EXPECT_EQ(r.PeekChars(3), "12\r");
  r.TakeChars(4);
  EXPECT_EQ(r.NextChar(), '3');
  EXPECT_EQ(r.PeekChars(kAll), "4");
  r.TakeChars(1);
  EXPECT_EQ(r.PeekChars(kAll), "");  // past the end: blanks without end, from NextChar
  EXPECT_EQ(r.NextChar(), ' ');
  EXPECT_TRUE(r.AtEndlessBlanks());
}

// Records of every length from 0 to 40 put in one call and put piece by piece: the same file,
// whichever offset of the 1024-byte block each record and line end begins at.
TEST_F(UnitRecordViewTest, WholeRecordsAcrossBlockEnds) {
  run_.units->OpenUnit(2, (folder_ / "whole.txt").string(), OpenStatus::New);
  run_.units->OpenUnit(3, (folder_ / "pieces.txt").string(), OpenStatus::New);
  std::string expected;
  for (int round = 0; round < 40; ++round) {
    for (std::size_t length = 0; length <= 40; ++length) {
      const std::string text(length, static_cast<char>('a' + (round + length) % 26));
      run_.units->StartWrite(2).output().PutRecord(text.data(), text.size());
      WriteRecord(*run_.units, 3, text);
      expected += text + "\r\n";
    }
  }
  run_.units->CloseAllUnits();
  EXPECT_EQ(ReadWholeFile(folder_ / "whole.txt"), expected);
  EXPECT_EQ(ReadWholeFile(folder_ / "pieces.txt"), expected);
}

TEST_F(UnitRecordViewTest, WholeRecordsOnAFullDisk) {
  run_.units->OpenUnit(2, "/dev/full", OpenStatus::Old);
  const std::string text(12, 'x');
  int written = 0;
  EXPECT_TRUE(testing::Stops(
      [&] {
        for (; written < 1000; ++written) {
          run_.units->StartWrite(2).output().PutRecord(text.data(), 12);
        }
      },
      6422, StatementKind::Write, "/dev/full"));
  EXPECT_EQ(written, 73);  // 73 records of 14 bytes fit the first block
}

// A unit connected again to another file, while other units come and go in other slots, is
// selected on its new connection.
TEST_F(UnitRecordViewTest, SelectionFollowsNewConnections) {
  Units& units = *run_.units;
  units.OpenUnit(2, (folder_ / "a.txt").string(), OpenStatus::New);
  WriteRecord(units, 2, "to a");
  units.OpenUnit(3, (folder_ / "b.txt").string(), OpenStatus::New);
  WriteRecord(units, 2, "to a again");
  WriteRecord(units, 3, "to b");
  units.OpenUnit(2, (folder_ / "c.txt").string(), OpenStatus::New);
  WriteRecord(units, 2, "to c");
  WriteRecord(units, 3, "to b again");
  units.OpenUnit(3, (folder_ / "d.txt").string(), OpenStatus::New);
  units.OpenUnit(4, (folder_ / "e.txt").string(), OpenStatus::New);
  WriteRecord(units, 4, "to e");
  WriteRecord(units, 3, "to d");
  WriteRecord(units, 2, "to c again");
  units.CloseAllUnits();
  EXPECT_EQ(ReadWholeFile(folder_ / "a.txt"), "to a\r\nto a again\r\n");
  EXPECT_EQ(ReadWholeFile(folder_ / "b.txt"), "to b\r\nto b again\r\n");
  EXPECT_EQ(ReadWholeFile(folder_ / "c.txt"), "to c\r\nto c again\r\n");
  EXPECT_EQ(ReadWholeFile(folder_ / "d.txt"), "to d\r\n");
  EXPECT_EQ(ReadWholeFile(folder_ / "e.txt"), "to e\r\n");
}

}  // namespace
}  // namespace zelkova
