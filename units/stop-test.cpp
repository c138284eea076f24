// Every report the runtime can raise, made by its one stop: the number, the statement, the name
// and the message, against a table kept here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "units/error-stop.h"
#include "units/test-support.h"
#include "units/units.h"

namespace zelkova::testing {
namespace {

struct Report {
  int number;
  const char* message;
};

// Every report of the runtime but the errors of the notation, whose words the format layer
// gives, with its message as a report shows it.
const Report kReports[] = {
    {6100, "integer value out of range"},
    {6101, "invalid character in integer field"},
    {6202, "device cannot be opened for direct access or unformatted transfer"},
    {6205, "text item without a matching edit descriptor"},
    {6206, "real item without a matching edit descriptor"},
    {6207, "integer item without a matching edit descriptor"},
    {6209, "file already connected to this unit with another kind"},
    {6302, "second '#' in integer field"},
    {6303, "base of integer field outside 2 to 36"},
    {6314, "unit number out of range"},
    {6403, "cannot rewind a terminal or device"},
    {6407, "console line of 132 characters or more"},
    {6408, "comma not allowed in a field read again from the file"},
    {6412, "invalid file name"},
    {6413, "file already connected to another unit"},
    {6414, "access denied"},
    {6415, "file already exists"},
    {6416, "file not found"},
    {6417, "too many open files"},
    {6418, "all unit slots in use"},
    {6420, "unit not connected"},
    {6421, "access denied while writing"},
    {6422, "disk full"},
    {6500, "read error"},
    {6501, "end of file encountered"},
    {6509, "literal edit descriptor not allowed in a READ"},
    {6510, "invalid hexadecimal digit"},
    {6600, "output beyond the end of an internal file"},
    {6700, "out of memory"},
};

TEST(StopTest, EveryReportFromARecordNamesItsStatementAndUnit) {
  for (const Report& report : kReports) {
    SCOPED_TRACE(report.number);
    const auto number = static_cast<ReportNumber>(report.number);
    MemoryRun run;
    const char text[] = "1 2 3";
    const std::optional<ErrorStop> read = StopRaised([&] {
      ReadStatement statement = run.units->StartRead(text, sizeof text - 1);
      statement.input().Fail(number);
    });
    ASSERT_TRUE(read);
    EXPECT_EQ(FormatReport(*read), std::string("\r\nrun-time error F") +
                                       std::to_string(report.number) + ": READ(internal)\r\n- " +
                                       report.message + "\r\n");
    const std::optional<ErrorStop> written = StopRaised([&] {
      WriteStatement statement = run.units->StartWrite(kConsoleUnit);
      statement.output().Fail(number, "column 3");
    });
    ASSERT_TRUE(written);
    EXPECT_EQ(written->kind(), StatementKind::Write);
    EXPECT_EQ(written->name(), "CON");
    EXPECT_EQ(written->text(), report.message);
    // A place is told only after the statement's own.
    EXPECT_EQ(written->detail(), "");
  }
}

TEST(StopTest, TheOneStopPicksTheNameAndThePlace) {
  MemoryRun run({"42\n"});
  Units& units = *run.units;
  // An OPEN that fails itself names what it was opening.
  EXPECT_TRUE(Stops([&] { units.OpenUnit(3, "no-such-file.txt", OpenStatus::Old); }, 6416,
                    StatementKind::Open, "no-such-file.txt"));
  // A stop raised outside a record names the statement, here the last one.
  const std::optional<ErrorStop> raised =
      StopRaised([&] { units.RaiseErrorStop(ReportNumber::NoMemory, "while growing"); });
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->kind(), StatementKind::Open);
  EXPECT_EQ(raised->detail(), "while growing");
  // A READ's place comes before where its editing stood.
  const char text[] = "12x";
  const std::optional<ErrorStop> placed = StopRaised([&] {
    ReadStatement statement = units.StartRead(text, sizeof text - 1);
    statement.set_where("row 7 of 9");
    statement.input().Fail(ReportNumber::IntegerBadChar, "column 3 (not a number)");
  });
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->detail(), "row 7 of 9, column 3 (not a number)");
  // An end of the answers names the question being asked.
  units.set_question("How many nodes in the matrix? (5-32767)");
  ReadRecord(units, kConsoleUnit);
  const std::optional<ErrorStop> ended = StopRaised([&] { ReadRecord(units, kConsoleUnit); });
  ASSERT_TRUE(ended);
  EXPECT_EQ(FormatReport(*ended),
            "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered at \"How many "
            "nodes in the matrix? (5-32767)\"\r\n");
}

}  // namespace
}  // namespace zelkova::testing
