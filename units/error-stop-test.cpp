// Tests of the report numbers' texts and the byte layout of a report.
#include "units/error-stop.h"

#include <gtest/gtest.h>

#include <string>

#include "units/error-stop-internal.h"

namespace zelkova {
namespace {

// The expected strings are spelled out in full, not built from MessageText or StatementPiece, so a
// changed message, piece or line end shows up here.
TEST(ErrorStopTest, ReportIsLaidOutByteForByte) {
  struct Case {
    // Set from __LINE__ and passed to SCOPED_TRACE, so a failure names the row it came from.
    int line;
    // A plain int, so that a row can hold a number with no message, such as 6999.
    int number;
    StatementKind kind;
    std::string name;
    // Shown only after a message text: the 6500 row ends "read error: input/output error", while
    // the 6999 row loses its "ignored".
    std::string detail;
    std::string expected;
  };
  const Case cases[] = {
      {__LINE__, 6501, StatementKind::Read, "CON", "",
       "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n"},
      {__LINE__, 6415, StatementKind::Open, "out.txt", "",
       "\r\nrun-time error F6415: OPEN(out.txt)\r\n- file already exists\r\n"},
      {__LINE__, 6500, StatementKind::Read, "data.txt", "input/output error",
       "\r\nrun-time error F6500: READ(data.txt)\r\n- read error: input/output error\r\n"},
      {__LINE__, 6101, StatementKind::Read, "internal", "",
       "\r\nrun-time error F6101: READ(internal)\r\n- invalid character in integer field\r\n"},
      {__LINE__, 6422, StatementKind::Close, "links.txt", "",
       "\r\nrun-time error F6422: CLOSE(links.txt)\r\n- disk full\r\n"},
      {__LINE__, 6403, StatementKind::Rewind, "CON", "",
       "\r\nrun-time error F6403: REWIND(CON)\r\n- cannot rewind a terminal or device\r\n"},
      {__LINE__, 6417, StatementKind::Inquire, "x", "",
       "\r\nrun-time error F6417: INQUIRE(x)\r\n- too many open files\r\n"},
      // A number without a message text ends with ")" CR LF and an empty line.
      {__LINE__, 6999, StatementKind::Write, "u", "ignored",
       "\r\nrun-time error F6999: WRITE(u)\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ErrorStop stop(static_cast<ReportNumber>(c.number), c.kind, c.name, c.detail);
    EXPECT_EQ(FormatReport(stop), c.expected);
  }
}

TEST(ErrorStopTest, AConditionSharingANumberSaysWhatHappened) {
  ErrorStop pipe(ReportNumber::DiskFull, StatementKind::Write, "CON", "", "broken pipe");
  EXPECT_EQ(pipe.text(), "broken pipe");
  EXPECT_EQ(FormatReport(pipe), "\r\nrun-time error F6422: WRITE(CON)\r\n- broken pipe\r\n");
  // Without a text argument the same number falls back to its table entry.
  ErrorStop full(ReportNumber::DiskFull, StatementKind::Close, "links.txt");
  EXPECT_EQ(full.text(), "disk full");
}

TEST(ErrorStopTest, ConsoleLineTextMatchesItsCondition) {
  // The stop comes at 132 characters already.
  EXPECT_EQ(MessageText(ReportNumber::ConsoleLineTooLong),
            "console line of 132 characters or more");
}

TEST(ErrorStopTest, EveryReportNumberHasAShortText) {
  // The errors of the notation, F6980 to F6991, are report numbers whose words the format layer
  // gives (its tests check them).
  for (int n = 6980; n <= 6991; ++n) EXPECT_TRUE(IsReportNumber(n)) << n;
  // Written out by hand, so removing an entry from kMessages fails here. A new entry has to be
  // added to this list to be checked.
  const int numbers[] = {6100, 6101, 6202, 6205, 6206, 6207, 6209, 6302, 6303, 6314,
                         6403, 6407, 6408, 6412, 6413, 6414, 6415, 6416, 6417, 6418,
                         6420, 6421, 6422, 6500, 6501, 6509, 6510, 6600, 6700};
  for (int n : numbers) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(IsReportNumber(n));
    std::string_view text = MessageText(static_cast<ReportNumber>(n));
    // Must be an ASSERT: back() on an empty view is undefined, so the test cannot go on.
    ASSERT_FALSE(text.empty());
    // FormatReport may append ": " and a detail, which would read badly after a full stop.
    EXPECT_NE(text.back(), '.');
    EXPECT_EQ(text.find('\n'), std::string_view::npos);
    EXPECT_LE(text.size(), 70u);
  }
  // 6979 and 6992 lie just outside the notation range, 6419 falls in a gap between listed numbers,
  // and 16501 is past the last entry though it ends in the digits of 6501.
  for (int n : {0, 501, 6000, 6419, 6979, 6992, 16501}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(IsReportNumber(n));
    EXPECT_TRUE(MessageText(static_cast<ReportNumber>(n)).empty());
  }
}

TEST(ErrorStopTest, WhatNamesTheReportLine) {
  ErrorStop stop(ReportNumber::EndOfFile, StatementKind::Read, "data.txt");
  // Here what() has neither the message text nor the CR LFs, which FormatReport adds.
  EXPECT_STREQ(stop.what(), "F6501: READ(data.txt)");
  EXPECT_EQ(StatementPiece(StatementKind::Inquire), ": INQUIRE(");
}

}  // namespace
}  // namespace zelkova
