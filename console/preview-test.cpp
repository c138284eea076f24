// The preview of the data file on an 80 by 25 terminal.
#include "console/preview.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen-session-double.h"
#include "format/items.h"
#include "format/statements.h"

namespace zelkova {
namespace {

using testing::TempFolder;
using testing::WriteWholeFile;

constexpr char kRulerOfTens[] = "          1         2         3         4         5";
constexpr char kRulerOfUnits[] = " 12345678901234567890123456789012345678901234567890";

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// Opens unit 1 on data.txt, fills rows 2 to 7 with '#', shows the preview, then shows the
// next line read from unit 1 on row 10.
void PreviewOverAnEarlierScreen(Console& console) {
  console.units().OpenUnit(1, "data.txt", OpenStatus::Old);
  console.ClearScreen();
  console.WritePrompt("");
  for (int row = 2; row <= 7; ++row) console.PromptAt(0, row, std::string(79, '#'));
  PreviewData(console, 1);
  char line[20];
  Read(console.units(), 1, console.formats().line, {TextItem(line, sizeof line)});
  console.PromptAt(0, 10, std::string(line, sizeof line));
}

class Preview : public ::testing::Test {
 protected:
  SessionOptions Options() const {
    SessionOptions options;
    options.directory = folder_.path();
    return options;
  }

  TempFolder folder_;
};

TEST_F(Preview, FourLinesUnderTheRulersWithTheirLabels) {
  const std::string first = "1234567897" + std::string("abcdefghij") + "ABCDEFGHIJ" + "klmnopqrst" +
                            "KLMNOPQRST" + "beyond 50";
  WriteWholeFile(folder_ / "data.txt", first + "\r\n\r\nshort\r\nfourth line\r\nfifth\r\n");
  ScreenSession session(PreviewOverAnEarlierScreen, Options());
  EXPECT_EQ(session.Finish(), 0) << session.errorOutput();

  // Each row was erased from column 3 to its end before it was written.
  EXPECT_EQ(session.Row(2), "###" + std::string(kRulerOfTens) + Blanks(26));
  EXPECT_EQ(session.Row(3), "###" + std::string(kRulerOfUnits) + Blanks(26));
  for (const int column : {13, 23, 33, 43, 53}) {
    SCOPED_TRACE(column);
    EXPECT_EQ(session.Text(column, 2, 1), std::to_string((column - 3) / 10));
    EXPECT_EQ(session.Text(column, 3, 1), "0");
  }
  EXPECT_EQ(session.Text(0, 4, 55), "### " + first.substr(0, 50) + " ");
  EXPECT_EQ(session.Text(13, 4, 1), "7");  // the tenth character under the tens digit 1
  EXPECT_EQ(session.Text(0, 5, 55), "###" + Blanks(52));
  EXPECT_EQ(session.Text(0, 6, 55), "### short" + Blanks(46));
  EXPECT_EQ(session.Text(0, 7, 55), "### fourth line" + Blanks(40));
  EXPECT_EQ(session.Text(55, 4, 25), "<- First four lines" + Blanks(6));
  EXPECT_EQ(session.Text(55, 5, 25), "<- of your data file" + Blanks(5));
  EXPECT_EQ(session.Text(55, 6, 25), "<-" + Blanks(23));
  EXPECT_EQ(session.Text(55, 7, 25), "<-" + Blanks(23));
  // Unit 1 was rewound: the next read returns the first line again.
  EXPECT_EQ(session.Text(0, 10, 21), first.substr(0, 20) + " ");
}

TEST_F(Preview, AfterARecordThatOwesItsLineEnd) {
  WriteWholeFile(folder_ / "data.txt", "one\r\ntwo\r\nthree\r\nfour\r\n");
  ScreenSession session(
      [](Console& console) {
        console.units().OpenUnit(1, "data.txt", OpenStatus::Old);
        console.ClearScreen();
        console.WriteLine(" File will be created: out.txt");
        console.ClearScreen();
        PreviewData(console, 1);
      },
      Options());
  EXPECT_EQ(session.Finish(), 0) << session.errorOutput();
  EXPECT_EQ(session.Row(0), Blanks(80));
  EXPECT_EQ(session.Text(0, 2, 54), "   " + std::string(kRulerOfTens));
  EXPECT_EQ(session.Text(0, 3, 54), "   " + std::string(kRulerOfUnits));
  EXPECT_EQ(session.Text(0, 4, 8), "    one ");
  EXPECT_EQ(session.Text(0, 7, 9), "    four ");
  EXPECT_EQ(session.Text(55, 7, 4), "<-  ");
}

TEST_F(Preview, AFileOfThreeLinesStopsTheRunAtTheFourthRead) {
  WriteWholeFile(folder_ / "data.txt", "one\r\ntwo\r\nthree\r\n");
  ScreenSession session(PreviewOverAnEarlierScreen, Options());
  EXPECT_EQ(session.Finish(), 1);
  EXPECT_NE(session.errorOutput().find("run-time error F6501: READ(data.txt)"), std::string::npos)
      << session.errorOutput();
  EXPECT_EQ(session.Text(0, 6, 10), "### three ");
  EXPECT_EQ(session.Text(55, 6, 3), "<- ");
  EXPECT_EQ(session.Text(0, 7, 5), "#####");  // the fourth row was never reached
}

// Control bytes in a data file reach the terminal only as the PC's glyphs: no sequence in the
// file may clear the screen, recolour, retitle, switch screens or make the terminal answer.
TEST_F(Preview, ControlSequencesInTheDataFileShowAsGlyphs) {
  const std::string lines[] = {
      "A\x1b]0;owned\x07"
      "B\x1b[31mC\x1b[c\x9b\x1b[?1049h",
      "\x1b[2J\x1b[H",
      "\xc2\x9b"
      "31m\x1b"
      "c",
      "\x0e\x1b(0lqk\x0f",
  };
  const std::string expected[] = {
      "A\u2190]0;owned\u2022B\u2190[31mC\u2190[c\u00a2\u2190[?1049h",
      "\u2190[2J\u2190[H",
      "\u252c\u00a231m\u2190c",
      "\u266b\u2190(0lqk\u263c",
  };
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  WriteWholeFile(folder_ / "data.txt", file);
  ScreenSession session(PreviewOverAnEarlierScreen, Options());
  EXPECT_EQ(session.Finish(), 0) << session.errorOutput();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const int row = 4 + i;
    const int length = static_cast<int>(lines[i].size());
    EXPECT_EQ(session.Text(4, row, length), expected[i]);
    EXPECT_EQ(session.Text(4 + length, row, 51 - length), Blanks(51 - length));
    for (int column = 0; column < ScreenSession::kColumns; ++column) {
      EXPECT_TRUE(session.PlainCell(column, row)) << "column " << column;
    }
  }
  EXPECT_EQ(session.Text(0, 2, 54), "###" + std::string(kRulerOfTens));
  EXPECT_EQ(session.Text(55, 4, 19), "<- First four lines");
  EXPECT_EQ(session.events().propertyChanges, 0);
  EXPECT_EQ(session.events().responses, "");
  EXPECT_EQ(session.events().scrolledLines, 0);
}

// The ruler counts bytes: a data line in UTF-8 keeps one cell per byte, so that the character
// at byte j still stands under ruler column j.
TEST_F(Preview, Utf8DataLinesShowOneCellPerByte) {
  WriteWholeFile(folder_ / "data.txt",
                 "\xc3\xa9t\xc3\xa9 7\r\n\xe2\x82\xac"
                 "100\r\n\xf0\x9f\x98\x80x\r\nplain\r\n");
  ScreenSession session(PreviewOverAnEarlierScreen, Options());
  EXPECT_EQ(session.Finish(), 0) << session.errorOutput();
  // é is C3 A9: the glyphs of those two bytes, then t at byte 3 and 7 at byte 7.
  EXPECT_EQ(session.Text(4, 4, 8), "\u251c\u2310t\u251c\u2310 7 ");
  EXPECT_EQ(session.Text(10, 4, 1), "7");
  EXPECT_EQ(session.Text(4, 5, 7), "\u0393\u00e9\u00bc100 ");
  EXPECT_EQ(session.Text(4, 6, 6), "\u2261\u0192\u00ff\u00c7x ");
  EXPECT_EQ(session.Text(55, 4, 19), "<- First four lines");
}

}  // namespace
}  // namespace zelkova
