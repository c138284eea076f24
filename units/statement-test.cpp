// Tests of the statement in progress: what a stop names, the OPEN within a READ or WRITE, the
// outer statement going on after it, and the words that `where` and `at` add to a report.
#include "units/statement.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "os/test-child.h"
#include "units/test-support.h"

namespace zelkova {
namespace {

using testing::MemoryRun;
using testing::ReadWholeFile;
using testing::StopDetail;
using testing::Stops;
using testing::TakeRecord;
using testing::TempFolder;
using testing::WriteWholeFile;

// The report that `body` stops the run with, or "no stop".
std::string ReportOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const ErrorStop& stop) {
    return FormatReport(stop);
  }
  return "no stop";
}

class StatementTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) { return folder_ / name; }
  // Units whose implicit opens take `arguments` as file names.
  Units& Start(std::vector<std::string> arguments = {}) {
    run_ = std::make_unique<MemoryRun>();
    run_->os.SetArguments(std::move(arguments));
    return *run_->units;
  }

  TempFolder folder_;
  std::unique_ptr<MemoryRun> run_ = std::make_unique<MemoryRun>();
};

TEST_F(StatementTest, AStopInTheImplicitOpenOfAWriteNamesTheOpen) {
  struct Case {
    int line;
    std::string name;  // the argument the implicit open takes
    int number;
  };
  WriteWholeFile(Path("taken.txt"), "");
  const Case cases[] = {
      {__LINE__, Path("no/such/folder/links.txt"), 6416},
      {__LINE__, folder_.path(), 6414},  // a folder
      {__LINE__, Path("taken.txt"), 6413},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Units& units = Start({c.name});
    units.OpenUnit(1, Path("taken.txt"), OpenStatus::Old);
    EXPECT_TRUE(Stops([&] { static_cast<void>(units.StartWrite(2)); }, c.number,
                      StatementKind::Open, c.name));
  }
}

TEST_F(StatementTest, AfterTheImplicitOpenTheWriteGoesOn) {
  const std::string name = Path("links.txt");
  Units& units = Start({name});
  {
    WriteStatement write = units.StartWrite(2);
    // The OPEN within the WRITE has ended: the WRITE is the statement in progress again.
    EXPECT_EQ(UnitsInternal::statementKind(units), StatementKind::Write);
    EXPECT_EQ(write.kind(), StatementKind::Write);
    EXPECT_EQ(write.unit(), 2);
    write.output().PutChars("  1  2 7", 8);
    EXPECT_TRUE(Stops([&] { write.output().Fail(ReportNumber::IntegerItemMismatch); }, 6207,
                      StatementKind::Write, name));
    EXPECT_TRUE(Stops([&] { units.RaiseErrorStop(ReportNumber::NoMemory); }, 6700,
                      StatementKind::Write, name));
  }
  // The statement ended without writing anything; the closing writes the unfinished record.
  EXPECT_EQ(ReadWholeFile(name), "");
  units.CloseAllUnits();
  EXPECT_EQ(ReadWholeFile(name), "  1  2 7");
}

TEST_F(StatementTest, TheOpenWithinAReadEndsAndTheReadGoesOn) {
  WriteWholeFile(Path("data.txt"), "1 2\r\n");
  Units& units = Start({Path("data.txt")});
  {
    ReadStatement read = units.StartRead(1);
    EXPECT_EQ(UnitsInternal::statementKind(units), StatementKind::Read);
    EXPECT_EQ(TakeRecord(read.input()), "1 2");
    EXPECT_TRUE(Stops([&] { units.RaiseErrorStop(ReportNumber::IntegerBadChar); }, 6101,
                      StatementKind::Read, Path("data.txt")));
  }
  // After the last statement, a stop names it.
  EXPECT_EQ(UnitsInternal::statementKind(units), StatementKind::Read);
  EXPECT_TRUE(Stops([&] { units.RaiseErrorStop(ReportNumber::NoMemory); }, 6700,
                    StatementKind::Read, Path("data.txt")));
  const std::string text = "12x";
  { ReadStatement read = units.StartRead(text.data(), text.size()); }
  EXPECT_TRUE(Stops([&] { units.RaiseErrorStop(ReportNumber::NoMemory); }, 6700,
                    StatementKind::Read, "internal"));
  EXPECT_FALSE(units.InquireExists("   "));
  EXPECT_TRUE(Stops([&] { units.RaiseErrorStop(ReportNumber::NoMemory); }, 6700,
                    StatementKind::Inquire, ""));
}

TEST_F(StatementTest, AStatementEndsWithoutSendingAnything) {
  MemoryRun run;
  {
    WriteStatement write = run.units->StartWrite(kConsoleUnit);
    write.output().PutChars(" unfinished", 11);
  }
  EXPECT_EQ(run.os.output(), "");
  EXPECT_EQ(run.os.calls(OsOp::Write), 0);
}

TEST_F(StatementTest, WhereAndAtInTheReport) {
  Units& units = Start();
  const std::string row = "17 4x 9";
  struct Case {
    int line;
    std::string where;  // empty: not set
    std::string at;
    std::string detail;
  };
  const Case cases[] = {
      {__LINE__, "row 17", "column 45", "row 17, column 45"},
      {__LINE__, "row 17", "", "row 17"},
      // Without a `where` the place is not told, so that no other statement's report changes.
      {__LINE__, "", "column 45", ""},
      {__LINE__, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ReadStatement read = units.StartRead(row.data(), row.size());
    if (!c.where.empty()) read.set_where(c.where);
    EXPECT_EQ(read.where(), c.where);
    EXPECT_EQ(StopDetail([&] { read.input().Fail(ReportNumber::IntegerBadChar, c.at); }), c.detail);
  }
  ReadStatement read = units.StartRead(row.data(), row.size());
  read.set_where("row 17");
  EXPECT_EQ(ReportOf([&] { read.input().Fail(ReportNumber::IntegerBadChar, "column 45"); }),
            "\r\nrun-time error F6101: READ(internal)\r\n"
            "- invalid character in integer field: row 17, column 45\r\n");
  // Every stop raised during the statement tells its `where`.
  EXPECT_EQ(StopDetail([&] { units.RaiseErrorStop(ReportNumber::IntegerOverflow); }), "row 17");
  EXPECT_EQ(StopDetail([&] { read.input().Fail(ReportNumber::IntegerOverflow); }), "row 17");
}

TEST_F(StatementTest, WhereFollowsTheCauseOfAFailure) {
  WriteWholeFile(Path("data.txt"), "1 2 3\r\n");
  Units& units = Start();
  units.OpenUnit(1, Path("data.txt"), OpenStatus::Old);
  run_->os.AddFault(OsOp::Read, 1, OsCause::Other, EIO);
  ReadStatement read = units.StartRead(1);
  read.set_where("row 3 of 5");
  EXPECT_EQ(ReportOf([&] { read.input().NextChar(); }),
            "\r\nrun-time error F6500: READ(" + Path("data.txt") +
                ")\r\n- read error: input/output error, row 3 of 5\r\n");
}

TEST_F(StatementTest, WhereBelongsToItsStatement) {
  Units& units = Start();
  const std::string row = "1";
  {
    ReadStatement read = units.StartRead(row.data(), row.size());
    read.set_where("row 1");
  }
  // The next statement, made where the last one stood, has no `where`.
  ReadStatement read = units.StartRead(row.data(), row.size());
  EXPECT_EQ(read.where(), "");
  EXPECT_EQ(StopDetail([&] { read.input().Fail(ReportNumber::IntegerBadChar, "column 1"); }), "");
  // A stop raised after the statement has ended tells none either.
  EXPECT_EQ(StopDetail([&] {
              units.CloseAllUnits();
              units.RaiseErrorStop(ReportNumber::NoMemory);
            }),
            "");
}

}  // namespace
}  // namespace zelkova
