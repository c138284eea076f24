// Tests of FileConnection on real files: line ends, block ends, long records,
// the cut at the first write, and the failures of reads and writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "os/test-child.h"
#include "units/test-support.h"

namespace zelkova {
namespace {

using testing::MemoryRun;
using testing::ReadRecord;
using testing::ReadWholeFile;
using testing::Stops;
using testing::TakeRecord;
using testing::TempFolder;
using testing::WriteRecord;
using testing::WriteWholeFile;

class FileConnectionTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) { return folder_ / name; }
  // Opens a data file holding `bytes` on unit 1.
  void OpenData(const std::string& bytes) {
    WriteWholeFile(Path("data.txt"), bytes);
    run_.units->OpenUnit(1, Path("data.txt"), OpenStatus::Old);
  }
  // Every record of unit 1 until the end of the file.
  std::vector<std::string> ReadAll() {
    std::vector<std::string> records;
    try {
      for (;;) records.push_back(ReadRecord(*run_.units, 1));
    } catch (const ErrorStop& stop) {
      EXPECT_EQ(stop.number(), ReportNumber::EndOfFile);
      EXPECT_EQ(stop.name(), Path("data.txt"));
      EXPECT_EQ(stop.kind(), StatementKind::Read);
    }
    return records;
  }

  TempFolder folder_;
  MemoryRun run_;
};

TEST_F(FileConnectionTest, LineEndsAndBlockEnds) {
  using Lines = std::vector<std::string>;
  struct Case {
    int line;
    std::string bytes;
    Lines records;
  };
  const std::string ctrlZ = "\x1A";
  const std::string nul(1, '\0');
  const Case cases[] = {
      {__LINE__, "", {}},
      {__LINE__, "a\r\nb\r\n", {"a", "b"}},
      {__LINE__, "a\nb\n", {"a", "b"}},
      {__LINE__, "a\r\nb", {"a", "b"}},  // a last line without line end
      {__LINE__, "\r\n\r\n", {"", ""}},
      {__LINE__, "a\rseen\nb\n", {"a\rseen", "b"}},  // a lone CR is data
      {__LINE__, "a\rb\rc\r", {"a\rb\rc"}},          // CR-only line ends make one record
      {__LINE__, "a\r\n" + ctrlZ, {"a"}},            // Ctrl-Z after the last line end
      {__LINE__, "a\r\nb" + ctrlZ + ctrlZ, {"a", "b"}},
      {__LINE__, "a\r\n" + nul + nul, {"a"}},
      {__LINE__, "a" + ctrlZ + "b\r\n", {"a" + ctrlZ + "b"}},  // followed by data: data
      {__LINE__, "a" + nul + "b\r\n", {"a" + nul + "b"}},
      {__LINE__, ctrlZ, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MemoryRun fresh;
    std::swap(run_.units, fresh.units);
    OpenData(c.bytes);
    EXPECT_EQ(ReadAll(), c.records);
    run_.units->CloseAllUnits();
    std::swap(run_.units, fresh.units);
  }
}

TEST_F(FileConnectionTest, ACrEndsTheDataOnlyBeforeCrsUpToTheLineEnd) {
  using Lines = std::vector<std::string>;
  struct Case {
    int line;
    std::string bytes;
    Lines records;
  };
  const std::string x1023(1023, 'x');
  const std::string x1022(1022, 'x');
  const std::string crs1024(1024, '\r');
  const std::string crs3000(3000, '\r');
  const Case cases[] = {
      {__LINE__, "a\r\r\nb\r\r\r\n", {"a", "b"}},
      {__LINE__, "a\r", {"a"}},
      {__LINE__, "a\r\r\r", {"a"}},
      {__LINE__, "\r\n\r", {"", ""}},
      {__LINE__, "a\r\rb\r\n", {"a\r\rb"}},
      {__LINE__, "\rb\n", {"\rb"}},
      {__LINE__, "a\r" + std::string(5, '\0'), {"a"}},  // the padding after it is no data
      {__LINE__, "a\r\x1A\r\n", {"a\r\x1A"}},
      // At a block's end the CR waits for the next block, where what follows it is.
      {__LINE__, x1023 + "\r\nb\n", {x1023, "b"}},
      {__LINE__, x1023 + "\rb\n", {x1023 + "\rb"}},
      {__LINE__, x1022 + "\r\r\nb", {x1022, "b"}},
      {__LINE__, x1022 + "\r\rb", {x1022 + "\r\rb"}},
      {__LINE__, x1023 + "\r", {x1023}},
      {__LINE__, x1023 + "\r" + crs3000 + "b\r\n", {x1023 + "\r" + crs3000 + "b"}},
      // Blocks of nothing but CRs: what comes after them decides.
      {__LINE__, crs1024 + "\n", {""}},
      {__LINE__, crs1024 + "b\n", {crs1024 + "b"}},
      {__LINE__, "a" + crs3000 + "\nb", {"a", "b"}},
      {__LINE__, "a" + crs3000 + "b\n", {"a" + crs3000 + "b"}},
      {__LINE__, "a" + crs3000, {"a"}},
      {__LINE__, "a" + crs3000 + std::string(2000, '\0'), {"a"}},
  };
  // Whole blocks, and reads of one byte and of 700, as a pipe may give them.
  for (std::size_t limit : {0, 1, 700}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      SCOPED_TRACE(limit);
      MemoryRun fresh;
      std::swap(run_.units, fresh.units);
      fresh.os.LimitReads(limit);
      OpenData(c.bytes);
      EXPECT_EQ(ReadAll(), c.records);
      run_.units->CloseAllUnits();
      std::swap(run_.units, fresh.units);
    }
  }
}

TEST_F(FileConnectionTest, ACrOfTheDataIsSkippedAndFetchedAgainAsData) {
  std::string line;
  for (int i = 0; i < 3000; ++i) line += i % 7 == 4 ? '\r' : static_cast<char>('0' + i % 10);
  OpenData(line + "\r\r\nnext\r\n");
  ReadStatement read = run_.units->StartRead(1);
  InputRecord& r = read.input();
  EXPECT_EQ(r.SkipChars(2500), 2500);
  r.SeekColumn(2);  // no longer buffered: fetched again from the file
  EXPECT_TRUE(r.Refetched());
  EXPECT_EQ(TakeRecord(r, 4), line.substr(2, 4));
  r.SeekColumn(0);
  EXPECT_EQ(r.SkipChars(5000), 3000);  // up to the CRs that end the data
  EXPECT_EQ(r.NextChar(), InputRecord::kRecordEnd);
  r.SeekColumn(0);
  EXPECT_EQ(TakeRecord(r), line);
  r.EndInputRecord();
  EXPECT_EQ(ReadRecord(*run_.units, 1), "next");
}

TEST_F(FileConnectionTest, AByteOrderMarkAtTheStartIsNotPartOfTheFirstLine) {
  using Lines = std::vector<std::string>;
  struct Case {
    int line;
    std::string bytes;
    Lines records;
  };
  const std::string mark = "\xEF\xBB\xBF";
  const Case cases[] = {
      {__LINE__, mark + "a\r\nb\r\n", {"a", "b"}},
      {__LINE__, mark + "a", {"a"}},
      {__LINE__, mark, {}},  // a file of nothing but the mark has no line
      {__LINE__, mark + "\x1A", {}},
      {__LINE__, mark + "\r\n", {""}},
      {__LINE__, mark + mark + "a\r\n", {mark + "a"}},          // one mark only
      {__LINE__, "a\r\n" + mark + "b\r\n", {"a", mark + "b"}},  // only at the start
      {__LINE__, "\xEF\xBB" + std::string("a\r\n"), {"\xEF\xBB" + std::string("a")}},
      {__LINE__, "\xEF\xBB", {"\xEF\xBB"}},
      {__LINE__, mark + std::string(1021, 'x') + "\r\ny", {std::string(1021, 'x'), "y"}},
      {__LINE__, mark + std::string(2000, 'x'), {std::string(2000, 'x')}},
  };
  // Whole blocks, and reads of one and of two bytes, as a pipe may give them.
  for (std::size_t limit : {0, 1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      SCOPED_TRACE(limit);
      MemoryRun fresh;
      std::swap(run_.units, fresh.units);
      fresh.os.LimitReads(limit);  // the units swapped in run on fresh.os
      OpenData(c.bytes);
      EXPECT_EQ(ReadAll(), c.records);
      run_.units->CloseAllUnits();
      std::swap(run_.units, fresh.units);
    }
  }
}

TEST_F(FileConnectionTest, AUtf16MarkAtTheStartIsToldAndReadAsBytes) {
  using Lines = std::vector<std::string>;
  struct Case {
    int line;
    std::string bytes;
    bool marked;
    Lines records;
  };
  const std::string nul(1, '\0');
  const Case cases[] = {
      {__LINE__,
       "\xFF\xFE"
       "1" +
           nul + " " + nul + "2" + nul + "\r" + nul + "\n" + nul,
       true,
       {"\xFF\xFE"
        "1" +
        nul + " " + nul + "2" + nul + "\r" + nul}},
      {__LINE__,
       "\xFE\xFF" + nul + "1" + nul + "\r" + nul + "\n",
       true,
       {"\xFE\xFF" + nul + "1" + nul + "\r" + nul}},
      {__LINE__, "\xFF\xFE", true, {"\xFF\xFE"}},
      {__LINE__,
       "\xFF\xFE"
       "a\r\nb\r\n",
       true,
       {"\xFF\xFE"
        "a",
        "b"}},
      {__LINE__, "\xFF", false, {"\xFF"}},
      {__LINE__, "\xFE\xFE\r\n", false, {"\xFE\xFE"}},
      {__LINE__, "\xFF\xFF\r\n", false, {"\xFF\xFF"}},
      {__LINE__, "\xEF\xBB\xBF\xFF\xFE\r\n", false, {"\xFF\xFE"}},  // after a UTF-8 mark
      {__LINE__, "a\r\n\xFF\xFE\r\n", false, {"a", "\xFF\xFE"}},    // only at the start
      {__LINE__, "", false, {}},
  };
  // Whole blocks, and reads of one byte, as a pipe may give them.
  for (std::size_t limit : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      SCOPED_TRACE(limit);
      MemoryRun fresh;
      std::swap(run_.units, fresh.units);
      fresh.os.LimitReads(limit);
      OpenData(c.bytes);
      EXPECT_FALSE(run_.units->BeganWithUtf16Mark(1));  // nothing read yet
      EXPECT_EQ(ReadAll(), c.records);
      EXPECT_EQ(run_.units->BeganWithUtf16Mark(1), c.marked);
      run_.units->RewindUnit(1);
      EXPECT_EQ(ReadAll(), c.records);
      EXPECT_EQ(run_.units->BeganWithUtf16Mark(1), c.marked);
      // Neither the console nor a unit not connected is a file with a mark.
      EXPECT_FALSE(run_.units->BeganWithUtf16Mark(kConsoleUnit));
      EXPECT_FALSE(run_.units->BeganWithUtf16Mark(7));
      run_.units->CloseAllUnits();
      std::swap(run_.units, fresh.units);
    }
  }
}

TEST_F(FileConnectionTest, AByteOrderMarkIsPassedOverAfterEveryRewindAndColumnsCountAfterIt) {
  std::string line;
  for (int i = 0; i < 3000; ++i) line += static_cast<char>('0' + i % 10);
  OpenData("\xEF\xBB\xBF" + line + "\r\nnext\r\n");
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ReadStatement read = run_.units->StartRead(1);
    InputRecord& r = read.input();
    EXPECT_EQ(r.NextChar(), '0');
    EXPECT_EQ(r.SkipChars(2500), 2500);
    r.SeekColumn(3);  // no longer buffered: fetched again from the file, after the mark
    EXPECT_TRUE(r.Refetched());
    EXPECT_EQ(TakeRecord(r, 4), "3456");
    r.SeekColumn(0);
    EXPECT_EQ(TakeRecord(r), line);
    r.EndInputRecord();
    EXPECT_EQ(ReadRecord(*run_.units, 1), "next");
    run_.units->RewindUnit(1);
  }
}

TEST_F(FileConnectionTest, WriteAfterAFirstLineWithAByteOrderMarkKeepsTheMark) {
  OpenData("\xEF\xBB\xBFone\r\ntwo\r\n");
  EXPECT_EQ(ReadRecord(*run_.units, 1), "one");
  WriteRecord(*run_.units, 1, "TWO");
  run_.units->CloseAllUnits();
  EXPECT_EQ(ReadWholeFile(Path("data.txt")), "\xEF\xBB\xBFone\r\nTWO\r\n");
}

TEST_F(FileConnectionTest, CtrlZAndNulAtABlockEndAreDataOfTheRecordGoingOn) {
  // Data follows them in the next block: they stay in the record.
  std::string first(1020, 'x');
  std::string bytes = first + "\x1A\x1A" + std::string(2, '\0') + "tail\r\nz\r\n";
  OpenData(bytes);
  std::vector<std::string> records = ReadAll();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], first + "\x1A\x1A" + std::string(2, '\0') + "tail");
  EXPECT_EQ(records[1], "z");
}

TEST_F(FileConnectionTest, BlocksOfOnlyCtrlZBeforeMoreDataAreData) {
  OpenData("a\n" + std::string(1022, '\x1A') + std::string(1024, '\x1A') + "more\n");
  // The second block holds only Ctrl-Z bytes: data, since a line follows them.
  EXPECT_EQ(ReadAll(), (std::vector<std::string>{"a", std::string(2046, '\x1A') + "more"}));
}

TEST_F(FileConnectionTest, NulAndCtrlZAreDataUpToTheLastOtherByte) {
  using Lines = std::vector<std::string>;
  struct Case {
    int line;
    std::string before;  // then the run
    std::string after;
    Lines records;  // with "=" standing for the run
  };
  const Case cases[] = {
      {__LINE__, "a\r\n", "b\r\n", {"a", "=b"}},
      {__LINE__, "a\r\n", "\r\nb\r\n", {"a", "=", "b"}},
      {__LINE__, "a", "b", {"a=b"}},
      {__LINE__, std::string(1020, 'x'), "y\r\n", {std::string(1020, 'x') + "=y"}},
      {__LINE__, std::string(1023, 'x'), "y", {std::string(1023, 'x') + "=y"}},
      // At the end of the file the run pads it: no part of the data.
      {__LINE__, "a\r\n", "", {"a"}},
      {__LINE__, "a", "", {"a"}},
      {__LINE__, std::string(1022, 'x') + "\r\n", "", {std::string(1022, 'x')}},
      {__LINE__, "", "", {}},
      {__LINE__, "a\r\n", "\r\n", {"a", "="}},
  };
  const std::string kinds[] = {std::string(1, '\0'), "\x1A", std::string("\x1A\0\0", 3)};
  for (const std::size_t length : {1, 1023, 1024, 1025, 3000}) {
    for (const std::string& kind : kinds) {
      std::string run;
      while (run.size() < length) run += kind;
      run.resize(length);
      for (const Case& c : cases) {
        // Whole blocks, and positioned and plain reads cut short.
        for (const std::size_t limit : {0, 700}) {
          SCOPED_TRACE(c.line);
          SCOPED_TRACE(length);
          SCOPED_TRACE(static_cast<int>(kind.size()));
          SCOPED_TRACE(limit);
          Lines expected;
          for (std::string record : c.records) {
            const std::size_t at = record.find('=');
            if (at != std::string::npos) record.replace(at, 1, run);
            expected.push_back(record);
          }
          MemoryRun fresh;
          std::swap(run_.units, fresh.units);
          fresh.os.LimitReads(limit);
          OpenData(c.before + run + c.after);
          EXPECT_EQ(ReadAll(), expected);
          run_.units->CloseAllUnits();
          std::swap(run_.units, fresh.units);
        }
      }
    }
  }
}

TEST_F(FileConnectionTest, TheDataEndOfTheOpenHoldsAfterRewind) {
  const std::string nuls(3000, '\0');
  OpenData("1\r\n" + nuls + "2\r\n3" + nuls);
  const std::vector<std::string> records{"1", nuls + "2", "3"};
  EXPECT_EQ(ReadAll(), records);
  // The end was searched from the file's end backwards, over the blocks of the last run.
  EXPECT_EQ(run_.os.calls(OsOp::ReadAt), 3);
  // Bytes added after the open are past its end: they are never read.
  {
    std::FILE* file = std::fopen(Path("data.txt").c_str(), "ab");
    ASSERT_NE(file, nullptr);
    std::fputs("4\r\n5\r\n", file);
    std::fclose(file);
  }
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    run_.units->RewindUnit(1);
    EXPECT_EQ(ReadAll(), records);
  }
  // The end is not searched again.
  EXPECT_EQ(run_.os.calls(OsOp::ReadAt), 3);
}

TEST_F(FileConnectionTest, ReadingAgainAfterWritingFindsTheEndTheWritingLeft) {
  OpenData("one\r\n" + std::string(5, '\0'));
  EXPECT_EQ(ReadRecord(*run_.units, 1), "one");
  WriteRecord(*run_.units, 1, "TWO");
  WriteRecord(*run_.units, 1, "three");
  run_.units->RewindUnit(1);
  EXPECT_EQ(ReadAll(), (std::vector<std::string>{"one", "TWO", "three"}));
  run_.units->CloseAllUnits();
  EXPECT_EQ(ReadWholeFile(Path("data.txt")), "one\r\nTWO\r\nthree\r\n");
}

TEST_F(FileConnectionTest, AFailedSearchForTheDataEndStopsTheFirstRead) {
  OpenData("line\r\n");
  run_.os.AddFault(OsOp::ReadAt, 1, OsCause::Other, EIO);
  EXPECT_TRUE(
      Stops([&] { ReadRecord(*run_.units, 1); }, 6500, StatementKind::Read, Path("data.txt")));
}

TEST_F(FileConnectionTest, RecordsLongerThanTheBuffer) {
  std::string longLine;
  for (int i = 0; i < 100000; ++i) longLine += static_cast<char>('a' + i % 26);
  OpenData(longLine + "\r\nnext\r\n" + longLine);
  ReadStatement read = run_.units->StartRead(1);
  InputRecord& r = read.input();
  EXPECT_EQ(TakeRecord(r, 2000), longLine.substr(0, 2000));
  r.EndInputRecord();  // the rest of the line is skipped
  EXPECT_EQ(ReadRecord(*run_.units, 1), "next");
  EXPECT_EQ(ReadRecord(*run_.units, 1), longLine);
  EXPECT_EQ(ReadAll().size(), 0u);
}

TEST_F(FileConnectionTest, MovingBackIntoAPartNoLongerBufferedReadsItAgain) {
  std::string line;
  for (int i = 0; i < 5000; ++i) line += static_cast<char>('0' + i % 10);
  OpenData(line + "\r\nnext\r\n");
  ReadStatement read = run_.units->StartRead(1);
  InputRecord& r = read.input();
  EXPECT_EQ(r.SkipChars(3000), 3000);
  EXPECT_FALSE(r.Refetched());
  r.SeekColumn(5);  // long gone from the buffer
  EXPECT_TRUE(r.Refetched());
  std::string again;
  for (int i = 0; i < 3000; ++i) again += static_cast<char>(r.NextChar());
  EXPECT_EQ(again, line.substr(5, 3000));
  EXPECT_FALSE(r.Refetched());  // back in the buffer
  r.SeekColumn(2990);           // still buffered
  EXPECT_FALSE(r.Refetched());
  EXPECT_EQ(TakeRecord(r), line.substr(2990));
  r.EndInputRecord();
  EXPECT_EQ(ReadRecord(*run_.units, 1), "next");
}

TEST_F(FileConnectionTest, PositionWithinARecord) {
  OpenData("abcdef\r\nxyz\r\n");
  ReadStatement read = run_.units->StartRead(1);
  InputRecord& r = read.input();
  EXPECT_EQ(r.SkipChars(2), 2);
  EXPECT_EQ(r.NextChar(), 'c');
  r.SeekColumn(1);
  EXPECT_EQ(r.NextChar(), 'b');
  EXPECT_EQ(r.SkipChars(100), 4);
  EXPECT_EQ(r.NextChar(), InputRecord::kRecordEnd);
  r.SeekColumn(50);  // never further than reached
  EXPECT_EQ(r.NextChar(), InputRecord::kRecordEnd);
  r.EndInputRecord();
  ReadStatement nextRead = run_.units->StartRead(1);
  InputRecord& next = nextRead.input();
  next.SeekColumn(0);
  EXPECT_EQ(TakeRecord(next), "xyz");
}

TEST_F(FileConnectionTest, WritesLinesWithCrLf) {
  run_.units->OpenUnit(2, Path("out.txt"), OpenStatus::New);
  WriteRecord(*run_.units, 2, "  1  2 3");
  WriteRecord(*run_.units, 2, "");
  WriteRecord(*run_.units, 2, "trailing   ", true);  // '$' has no effect on a file
  // Nothing is written before the buffer fills or the unit is closed.
  EXPECT_EQ(ReadWholeFile(Path("out.txt")), "");
  run_.units->CloseAllUnits();
  EXPECT_EQ(ReadWholeFile(Path("out.txt")), "  1  2 3\r\n\r\ntrailing   \r\n");
}

TEST_F(FileConnectionTest, WritesWholeBlocks) {
  run_.os.LimitWrites(0);
  run_.units->OpenUnit(2, Path("out.txt"), OpenStatus::New);
  int before = run_.os.calls(OsOp::Write);
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    std::string line = "  " + std::to_string(i) + "   " + std::to_string(i * 7);
    WriteRecord(*run_.units, 2, line);
    expected += line + "\r\n";
  }
  run_.units->CloseAllUnits();
  EXPECT_EQ(ReadWholeFile(Path("out.txt")), expected);
  EXPECT_EQ(run_.os.calls(OsOp::Write) - before, static_cast<int>((expected.size() + 1023) / 1024));
}

TEST_F(FileConnectionTest, ReplacingWithinARecord) {
  run_.units->OpenUnit(2, Path("out.txt"), OpenStatus::New);
  WriteStatement write = run_.units->StartWrite(2);
  OutputRecord& r = write.output();
  r.PutChars("abcdef", 6);
  r.SetColumn(1);
  r.PutChars("X", 1);
  r.SetColumn(8);
  r.PutChars("Y", 1);
  r.PutBlanks(2);
  r.EndOutputRecord();
  r.FinishWrite(false);
  EXPECT_FALSE(r.IsTerminal());
  run_.units->CloseAllUnits();
  EXPECT_EQ(ReadWholeFile(Path("out.txt")), "aXcdef  Y  \r\n");
}

TEST_F(FileConnectionTest, MovingBackIntoWrittenBlocksReplacesCharacters) {
  // Each case writes a first record of `before` characters, then a record of `length` a's, and
  // then puts the pieces at their columns; the file is written again where a piece falls into
  // a block already sent, and the rest of the record stays as it was.
  struct Piece {
    std::int64_t column;
    std::string text;
  };
  struct Case {
    int line;
    std::size_t before;
    std::size_t length;
    std::vector<Piece> pieces;
  };
  const Case cases[] = {
      {__LINE__, 0, 3000, {{10, std::string(2100, 'b')}}},
      {__LINE__, 660, 660, {{0, "xyz"}}},                   // the record spans a block end
      {__LINE__, 660, 660, {{0, "x"}, {500, "y"}}},         // back, then forward within it
      {__LINE__, 660, 660, {{655, std::string(20, 'b')}}},  // past the old end of the record
      {__LINE__, 0, 5000, {{100, "p"}, {4990, "q"}, {1, "r"}, {3000, "s"}}},
      {__LINE__, 1000, 100, {{2, "z"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string path = Path("out" + std::to_string(c.line) + ".txt");
    MemoryRun run;
    run.units->OpenUnit(2, path, OpenStatus::New);
    WriteRecord(*run.units, 2, std::string(c.before, 'f'));
    WriteStatement write = run.units->StartWrite(2);
    OutputRecord& r = write.output();
    std::string expected(c.length, 'a');
    r.PutChars(expected.data(), expected.size());
    for (const Piece& p : c.pieces) {
      r.SetColumn(p.column);
      r.PutChars(p.text.data(), p.text.size());
      auto at = static_cast<std::size_t>(p.column);
      if (expected.size() < at + p.text.size()) expected.resize(at + p.text.size());
      expected.replace(at, p.text.size(), p.text);
    }
    r.EndOutputRecord();
    r.FinishWrite(false);
    WriteRecord(*run.units, 2, "last");
    run.units->CloseAllUnits();
    EXPECT_EQ(ReadWholeFile(path), std::string(c.before, 'f') + "\r\n" + expected + "\r\nlast\r\n");
  }
}

TEST_F(FileConnectionTest, FirstWriteCutsTheOldContents) {
  WriteWholeFile(Path("out.txt"), "old line one\r\nold line two\r\n");
  run_.units->OpenUnit(2, Path("out.txt"), OpenStatus::Old);
  // The open leaves the contents in place.
  EXPECT_EQ(ReadWholeFile(Path("out.txt")), "old line one\r\nold line two\r\n");
  WriteRecord(*run_.units, 2, "new");
  EXPECT_EQ(ReadWholeFile(Path("out.txt")), "");
  run_.units->CloseAllUnits();
  EXPECT_EQ(ReadWholeFile(Path("out.txt")), "new\r\n");
}

TEST_F(FileConnectionTest, WriteAfterReadingCutsAfterTheLastRecordRead) {
  OpenData("one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(ReadRecord(*run_.units, 1), "one");
  WriteRecord(*run_.units, 1, "TWO");
  // Reading again first writes the pending output; the file ends there.
  EXPECT_EQ(ReadAll().size(), 0u);
  run_.units->RewindUnit(1);
  EXPECT_EQ(ReadAll(), (std::vector<std::string>{"one", "TWO"}));
  run_.units->CloseAllUnits();
  EXPECT_EQ(ReadWholeFile(Path("data.txt")), "one\r\nTWO\r\n");
}

TEST_F(FileConnectionTest, WriteAfterALastLineWithoutLineEnd) {
  OpenData("one\r\ntwo");
  EXPECT_EQ(ReadRecord(*run_.units, 1), "one");
  EXPECT_EQ(ReadRecord(*run_.units, 1), "two");
  WriteRecord(*run_.units, 1, "3");
  run_.units->CloseAllUnits();
  // The supplied line end is not a byte of the file: the cut stays inside it.
  EXPECT_EQ(ReadWholeFile(Path("data.txt")), "one\r\ntwo3\r\n");
}

TEST_F(FileConnectionTest, RewindReadsFromTheFirstLineAgain) {
  OpenData("1\r\n2\r\n3\r\n4\r\n5\r\n");
  for (const char* expected : {"1", "2", "3", "4"}) {
    EXPECT_EQ(ReadRecord(*run_.units, 1), expected);
  }
  run_.units->RewindUnit(1);
  EXPECT_EQ(ReadRecord(*run_.units, 1), "1");
  // REWIND of an unconnected unit does nothing.
  run_.units->RewindUnit(9);
  EXPECT_EQ(UnitsInternal::statementKind(*run_.units), StatementKind::Rewind);
}

TEST_F(FileConnectionTest, UnfinishedRecordIsWrittenAtTheClosingAfterAStop) {
  run_.units->OpenUnit(2, Path("out.txt"), OpenStatus::New);
  int status = run_.units->Run([&] {
    WriteRecord(*run_.units, 2, "  1  2  3");
    WriteStatement write = run_.units->StartWrite(2);
    OutputRecord& r = write.output();
    r.PutChars("  1  3", 6);
    r.Fail(ReportNumber::IntegerItemMismatch);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(ReadWholeFile(Path("out.txt")), "  1  2  3\r\n  1  3");
  EXPECT_EQ(run_.os.errors(), "\r\nrun-time error F6207: WRITE(" + Path("out.txt") +
                                  ")\r\n- integer item without a matching edit descriptor\r\n");
}

TEST_F(FileConnectionTest, WriteFailuresAndTheirReports) {
  // Every failed write but access denied is F6422; "disk full" is said only for a full disk or
  // quota, any other failure names what happened.
  struct Case {
    int line;
    OsCause cause;  // None: a write that writes no byte
    int error;
    int number;
    std::string text;
  };
  const Case cases[] = {
      {__LINE__, OsCause::NoSpace, ENOSPC, 6422, "disk full"},
      {__LINE__, OsCause::NoSpace, EDQUOT, 6422, "disk full"},
      {__LINE__, OsCause::FileTooLarge, EFBIG, 6422, "file size limit exceeded"},
      {__LINE__, OsCause::BrokenPipe, EPIPE, 6422, "broken pipe"},
      {__LINE__, OsCause::None, 0, 6422, "nothing was written"},
      {__LINE__, OsCause::Other, EIO, 6422, "input/output error"},
      {__LINE__, OsCause::Other, ENXIO, 6422, "no such device"},
      {__LINE__, OsCause::Other, 0, 6422, "write failed"},
      {__LINE__, OsCause::AccessDenied, EACCES, 6421, "access denied while writing"},
      {__LINE__, OsCause::AccessDenied, EROFS, 6421, "access denied while writing"},
      {__LINE__, OsCause::AccessDenied, EBADF, 6421, "access denied while writing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MemoryRun run;
    run.units->OpenUnit(2, Path("out.txt"), OpenStatus::Unknown);
    run.os.AddFault(OsOp::Write, 1, c.cause, c.error);
    int status = run.units->Run([&] {
      for (int i = 0; i < 200; ++i) WriteRecord(*run.units, 2, "a line of output");
    });
    EXPECT_EQ(status, 1);
    // One report: the failed output is not tried again at the closing.
    EXPECT_EQ(run.os.errors(), "\r\nrun-time error F" + std::to_string(c.number) + ": WRITE(" +
                                   Path("out.txt") + ")\r\n- " + c.text + "\r\n");
  }
}

TEST_F(FileConnectionTest, FailedCutIsAFailedWrite) {
  WriteWholeFile(Path("out.txt"), "old\r\n");
  run_.units->OpenUnit(2, Path("out.txt"), OpenStatus::Old);
  run_.os.AddFault(OsOp::Cut, 1, OsCause::NoSpace, ENOSPC);
  EXPECT_TRUE(Stops([&] { WriteRecord(*run_.units, 2, "x"); }, 6422, StatementKind::Write,
                    Path("out.txt")));
}

TEST_F(FileConnectionTest, FailedCloseStopsAsAClose) {
  run_.units->OpenUnit(2, Path("out.txt"), OpenStatus::New);
  WriteRecord(*run_.units, 2, "x");
  run_.os.AddFault(OsOp::Close, 1, OsCause::Other, EIO);
  EXPECT_TRUE(
      Stops([&] { run_.units->CloseAllUnits(); }, 6422, StatementKind::Close, Path("out.txt")));
  EXPECT_EQ(ReadWholeFile(Path("out.txt")), "x\r\n");
}

TEST_F(FileConnectionTest, FailedReadStops) {
  OpenData("line\r\n");
  run_.os.AddFault(OsOp::Read, 1, OsCause::Other, EIO);
  EXPECT_TRUE(
      Stops([&] { ReadRecord(*run_.units, 1); }, 6500, StatementKind::Read, Path("data.txt")));
}

TEST_F(FileConnectionTest, FullDisk) {
  run_.units->OpenUnit(2, "/dev/full", OpenStatus::Old);
  WriteRecord(*run_.units, 2, "first");  // buffered; /dev/full has nothing to cut
  EXPECT_TRUE(Stops([&] { run_.units->CloseAllUnits(); }, 6422, StatementKind::Close, "/dev/full"));
}

TEST_F(FileConnectionTest, ShortWritesLoseNothing) {
  run_.os.LimitWrites(7);
  run_.units->OpenUnit(2, Path("out.txt"), OpenStatus::New);
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    WriteRecord(*run_.units, 2, std::to_string(i));
    expected += std::to_string(i) + "\r\n";
  }
  run_.units->CloseAllUnits();
  EXPECT_EQ(ReadWholeFile(Path("out.txt")), expected);
}

TEST_F(FileConnectionTest, NamedPipeAsDataFile) {
  // A writer has filled the pipe and holds it open, with nobody reading yet: the unit becomes
  // its reading side.
  const std::string name = Path("data.fifo");
  ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
  const int reader = ::open(name.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int writer = ::open(name.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  const std::string bytes = "one\r\ntwo\x1A";
  ASSERT_EQ(::write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(reader);
  run_.units->OpenUnit(1, name, OpenStatus::Old);
  ::close(writer);
  EXPECT_EQ(ReadRecord(*run_.units, 1), "one");
  // A pipe's end is not known before it comes: every byte up to it is data.
  EXPECT_EQ(ReadRecord(*run_.units, 1), "two\x1A");
  // A pipe cannot go back to its start.
  EXPECT_TRUE(Stops([&] { run_.units->RewindUnit(1); }, 6403, StatementKind::Rewind, name));
  run_.units->CloseAllUnits();
}

TEST_F(FileConnectionTest, NamedPipeAsOutputFile) {
  // A program reads the pipe: the unit becomes its writing side, and the reader gets the lines.
  const std::string name = Path("links.fifo");
  ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
  const int reader = ::open(name.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  run_.units->OpenUnit(2, name, OpenStatus::Old);
  WriteRecord(*run_.units, 2, "link");
  run_.units->CloseAllUnits();
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 6);
  EXPECT_EQ(std::string(got, 6), "link\r\n");
  ::close(reader);
}

TEST_F(FileConnectionTest, NamedPipeWithNobodyAtTheOtherEnd) {
  // Neither open waits: the first READ meets the end of the file.
  const std::string name = Path("lonely.fifo");
  ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
  run_.units->OpenUnit(1, name, OpenStatus::Old);
  EXPECT_TRUE(Stops([&] { ReadRecord(*run_.units, 1); }, 6501, StatementKind::Read, name));
  run_.units->CloseAllUnits();
}

}  // namespace
}  // namespace zelkova
