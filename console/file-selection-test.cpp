// The file selection dialogue on an 80 by 25 terminal, with real files in a temporary folder.
#include "console/file-selection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/screen-session-double.h"
#include "format/items.h"
#include "format/statements.h"

namespace zelkova {
namespace {

using testing::ReadWholeFile;
using testing::TempFolder;
using testing::WriteWholeFile;

// Drives SelectFiles in a scripted terminal session and checks the screen, the exit status and the
// files left behind. A session runs a body that clears the screen, selects the files and copies
// one line from unit 1 to unit 2; the test waits for each prompt, types an answer, then calls
// Finish and inspects the result. Rows are counted from the top of the first screen, and the
// helpers subtract the lines scrolled off. The copied line shows which files the units were really
// connected to.
constexpr char kDataLines[] = "first line\r\nsecond\r\nthird\r\nfourth\r\n";

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }
// The name must have 16 bytes or fewer, as a longer one would make the count negative and the cast
// to size_t huge.
std::string Field16(const std::string& name) {
  return name + Blanks(16 - static_cast<int>(name.size()));
}

// The screen as the run driver leaves it for the file selection: just cleared, after a record
// that ended with '$'.
void PrepareScreen(Console& console) {
  // Because this record leaves no line end owed, the two slashes of the first prompt lead from row
  // 0 to row 2, the row where the tests expect it.
  console.EraseAt(5, 23);
  console.ClearScreen();
}

// Copies the data file's first line (10 characters) to the output file: proof of both
// connections, unit 1 at its first line.
void CopyFirstLine(Console& console) {
  char line[10];
  Read(console.units(), 1, console.formats().line, {TextItem(line, sizeof line)});
  // The buffer has no terminating zero, so the length is given. If unit 2 was left without a file,
  // this write opens it implicitly.
  Write(console.units(), 2, console.formats().line, {TextItem(std::string_view(line, 10))});
}

ScreenSession::Body SelectAndCopy() {
  return [](Console& console) {
    PrepareScreen(console);
    SelectFiles(console, 1, 2);
    CopyFirstLine(console);
  };
}

class FileSelection : public ::testing::Test {
 protected:
  void SetUp() override { WriteWholeFile(folder_ / "data.txt", kDataLines); }

  SessionOptions Options() const {
    SessionOptions options;
    options.directory = folder_.path();
    return options;
  }

  // Waits for the data-file prompt whose record stands `virtualRow` rows below the top of the
  // first screen (rows scrolled off the top are counted).
  static bool WaitForDataPrompt(ScreenSession& session, int virtualRow) {
    // The condition works out the row afresh at each try, since the screen may scroll during the
    // wait. Virtual row 26 is row 24 once two lines have scrolled; before that it lies below the
    // screen, and the range check keeps Text from being asked for it.
    return session.WaitUntil([&] {
      const int row = virtualRow - session.events().scrolledLines;
      // The record begins with two more columns of meaning than it shows: its first blank is
      // carriage control and is not displayed, so the 27 cells start at column 0. The cursor right
      // behind them shows that the prompt is complete and the same text higher up was not matched.
      return row >= 0 && row < ScreenSession::kRows &&
             session.Text(0, row, 27) == "Enter name of data file:   " &&
             session.CursorRow() == row && session.CursorColumn() == 27;
    });
  }

  static bool WaitForOutputPrompt(ScreenSession& session, int virtualRow) {
    return session.WaitUntil([&] {
      const int row = virtualRow - session.events().scrolledLines;
      return row >= 0 && row < ScreenSession::kRows &&
             session.Text(0, row, 29) == "Enter name of output file:   " &&
             session.CursorRow() == row && session.CursorColumn() == 29;
    });
  }

  // Ends the session and expects exit status 1. The report is searched for as a part of the error
  // output, so other text around it does not matter.
  static void ExpectStop(ScreenSession& session, const std::string& report) {
    EXPECT_EQ(session.Finish(), 1);
    EXPECT_NE(session.errorOutput().find("run-time error " + report), std::string::npos)
        << session.errorOutput();
  }

  TempFolder folder_;
};

TEST_F(FileSelection, DataFileFoundAtOnceAndANewOutputFile) {
  ScreenSession session(SelectAndCopy(), Options());
  // ASSERT rather than EXPECT: without the prompt the test ends here instead of typing an answer
  // to some other question.
  ASSERT_TRUE(WaitForDataPrompt(session, 2));
  EXPECT_EQ(session.Row(0), Blanks(80));
  EXPECT_EQ(session.Row(1), Blanks(80));
  session.Type("data.txt\r");
  ASSERT_TRUE(WaitForOutputPrompt(session, 3));
  // The typed name is echoed right after the 27 cells of the prompt; the ninth cell checks that a
  // blank follows it.
  EXPECT_EQ(session.Text(27, 2, 9), "data.txt ");
  session.Type("out.txt\r");
  EXPECT_EQ(session.Finish(), 0) << session.errorOutput();
  EXPECT_EQ(session.Text(0, 2, 24), "Enter name of data file:");
  EXPECT_EQ(session.Text(29, 3, 8), "out.txt ");
  EXPECT_EQ(session.Text(0, 4, 23), " File will be created: ");
  // The text takes 23 cells, so the name's 16-column field starts at column 23; the extra blank is
  // the first cell after the field.
  EXPECT_EQ(session.Text(23, 4, 17), Field16("out.txt") + " ");
  EXPECT_EQ(ReadWholeFile(folder_ / "out.txt"), "first line\r\n");
}

TEST_F(FileSelection, ExistingOutputFileConfirmedIsCutOnlyByItsFirstRecord) {
  WriteWholeFile(folder_ / "old.txt", "old contents\r\n");
  ScreenSession session(
      [](Console& console) {
        PrepareScreen(console);
        SelectFiles(console, 1, 2);
        // Holds the run between the open and the first write, so that the test can look at the old
        // file while unit 2 is already connected to it.
        console.PromptAt(0, 12, " paused");
        console.ReadLetter();
        CopyFirstLine(console);
      },
      Options());
  ASSERT_TRUE(WaitForDataPrompt(session, 2));
  session.Type("data.txt\r");
  ASSERT_TRUE(WaitForOutputPrompt(session, 3));
  session.Type("old.txt\r");
  // With the output prompt on row 3, the format's first slash leaves row 4 blank, the warning
  // takes row 5 and the question row 6. The question's 16 characters start at column 35, which
  // puts the cursor at column 51.
  ASSERT_TRUE(session.WaitForText(35, 6, "Okay? (Y or N): "));
  EXPECT_EQ(session.Row(4), Blanks(80));
  EXPECT_EQ(session.Text(0, 5, 25), " The present contents of ");
  EXPECT_EQ(session.Text(25, 5, 16), Field16("old.txt"));
  EXPECT_EQ(session.Text(41, 5, 15), " will be lost. ");
  EXPECT_EQ(session.Text(0, 6, 35), Blanks(35));
  EXPECT_EQ(session.CursorColumn(), 51);
  session.Type("Y\r");
  ASSERT_TRUE(session.WaitForText(0, 12, "paused"));
  EXPECT_EQ(session.Text(51, 6, 2), "Y ");
  // Opening the file has not touched its contents; the copy made after the pause is what replaces
  // them.
  EXPECT_EQ(ReadWholeFile(folder_ / "old.txt"), "old contents\r\n");
  session.Type("\r");
  EXPECT_EQ(session.Finish(), 0) << session.errorOutput();
  EXPECT_EQ(ReadWholeFile(folder_ / "old.txt"), "first line\r\n");
}

TEST_F(FileSelection, OnlyYAndLowerYConnectAnExistingOutputFile) {
  struct Case {
    int line;
    std::string answer;
    bool connected;
  };
  // Just the first character of the answer decides: "yes" connects the file, while " y" starts
  // with a blank and declines. An empty line reads as a blank and declines too.
  const Case cases[] = {
      {__LINE__, "Y", true},  {__LINE__, "y", true},   {__LINE__, "yes", true},
      {__LINE__, "N", false}, {__LINE__, "n", false},  {__LINE__, "", false},
      {__LINE__, " ", false}, {__LINE__, " y", false}, {__LINE__, "x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The cases share one folder, so each starts by restoring the old file and removing what an
    // earlier declined case created.
    WriteWholeFile(folder_ / "old.txt", "old contents\r\n");
    std::remove((folder_ / "implicit.txt").c_str());
    SessionOptions options = Options();
    options.arguments = {"implicit.txt"};  // names unit 2 when it is opened implicitly
    ScreenSession session(SelectAndCopy(), options);
    ASSERT_TRUE(WaitForDataPrompt(session, 2));
    session.Type("data.txt\r");
    ASSERT_TRUE(WaitForOutputPrompt(session, 3));
    session.Type("old.txt\r");
    ASSERT_TRUE(session.WaitForText(35, 6, "Okay? (Y or N): "));
    session.Type(c.answer + "\r");
    EXPECT_EQ(session.Finish(), 0) << session.errorOutput();
    EXPECT_EQ(ReadWholeFile(folder_ / "old.txt"),
              c.connected ? "first line\r\n" : "old contents\r\n");
    // After a refusal to overwrite, unit 2 has no file, and the first write to it takes the name
    // from the arguments. Exactly one of the two files must therefore receive the copied line.
    EXPECT_EQ(std::filesystem::exists(folder_ / "implicit.txt"), !c.connected);
    if (!c.connected) {
      EXPECT_EQ(ReadWholeFile(folder_ / "implicit.txt"), "first line\r\n");
    }
  }
}

TEST_F(FileSelection, AskedAgainUntilTheDataFileIsFound) {
  ScreenSession session(SelectAndCopy(), Options());
  ASSERT_TRUE(WaitForDataPrompt(session, 2));
  session.Type("nope\r");
  // Each failed attempt moves the data prompt down four rows: from row 2, the refusal takes row 3,
  // rows 4 and 5 stay blank and the prompt returns on row 6.
  ASSERT_TRUE(WaitForDataPrompt(session, 6));
  session.Type("   \r");  // a blank name names no file
  ASSERT_TRUE(WaitForDataPrompt(session, 10));
  session.Type("data.txt\r");
  ASSERT_TRUE(WaitForOutputPrompt(session, 11));
  session.Type("out.txt\r");
  EXPECT_EQ(session.Finish(), 0) << session.errorOutput();
  EXPECT_EQ(session.Text(0, 3, 17), " File not found: ");
  EXPECT_EQ(session.Text(17, 3, 17), Field16("nope") + " ");
  // The 17 cells of text and 63 blanks fill the 80 columns, so nothing stands where a name would.
  EXPECT_EQ(session.Row(7), " File not found: " + Blanks(63));
  for (const int row : {4, 5, 8, 9}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(session.Row(row), Blanks(80));
  }
  EXPECT_EQ(session.Text(27, 6, 3), "   ");
  EXPECT_EQ(session.Text(1, 12, 21), "File will be created:");
  EXPECT_EQ(session.events().scrolledLines, 0);
}

TEST_F(FileSelection, TheScreenScrollsWhenTheAttemptsRunPastTheBottom) {
  constexpr int kFailures = 6;
  ScreenSession session(SelectAndCopy(), Options());
  for (int k = 0; k < kFailures; ++k) {
    // The row tells this prompt from the earlier ones with the same text, so each name is typed
    // only after the preceding refusal has been shown.
    ASSERT_TRUE(WaitForDataPrompt(session, 2 + 4 * k));
    session.Type("missing" + std::to_string(k) + "\r");
  }
  ASSERT_TRUE(WaitForDataPrompt(session, 2 + 4 * kFailures));
  session.Type("data.txt\r");
  ASSERT_TRUE(WaitForOutputPrompt(session, 3 + 4 * kFailures));
  session.Type("out.txt\r");
  EXPECT_EQ(session.Finish(), 0) << session.errorOutput();
  // The last record, "File will be created", stands at row 4 + 4 * 6 = 28 of the first screen;
  // the line end sent when the units are closed takes the cursor to row 29.
  const int scrolled = 29 - (ScreenSession::kRows - 1);
  // On 25 rows the cursor can go no lower than row 24, so reaching row 29 scrolls 29 - 24 = 5
  // lines.
  EXPECT_EQ(session.events().scrolledLines, scrolled);
  EXPECT_EQ(session.Text(1, 28 - scrolled, 21), "File will be created:");
  EXPECT_EQ(session.Text(29, 27 - scrolled, 7), "out.txt");
  EXPECT_EQ(session.Text(27, 26 - scrolled, 8), "data.txt");
  for (int k = 2; k < kFailures; ++k) {
    SCOPED_TRACE(k);
    // For k = 2 this is 3 + 8 - 5 = row 6, and for k = 5 it is row 18. The prompt three rows below
    // the last refusal, on row 21, is the one answered with data.txt.
    const int row = 3 + 4 * k - scrolled;
    EXPECT_EQ(session.Text(1, row, 24), "File not found: missing" + std::to_string(k));
    EXPECT_EQ(session.Row(row + 1), Blanks(80));
    EXPECT_EQ(session.Row(row + 2), Blanks(80));
    EXPECT_EQ(session.Text(0, row + 3, 24), "Enter name of data file:");
  }
  EXPECT_EQ(ReadWholeFile(folder_ / "out.txt"), "first line\r\n");
}

TEST_F(FileSelection, ANameWithLeadingBlanksIsFound) {
  ScreenSession session(SelectAndCopy(), Options());
  ASSERT_TRUE(WaitForDataPrompt(session, 2));
  session.Type("   data.txt\r");
  ASSERT_TRUE(WaitForOutputPrompt(session, 3));
  session.Type("  out.txt\r");
  EXPECT_EQ(session.Finish(), 0) << session.errorOutput();
  // The screen keeps the leading blanks as typed, while the file created on disk is named without
  // them.
  EXPECT_EQ(session.Text(23, 4, 16), Field16("  out.txt"));
  EXPECT_EQ(ReadWholeFile(folder_ / "out.txt"), "first line\r\n");
}

TEST_F(FileSelection, ALongNameIsUsedAndShownWhole) {
  const std::string longName = "abcdefghijklmnopqrst";
  WriteWholeFile(folder_ / longName, kDataLines);
  // A name cut to 16 characters would find this file instead.
  WriteWholeFile(folder_ / "abcdefghijklmnop", "cut name..\r\n");
  const std::string outputName = "network-200-links.txt";
  WriteWholeFile(folder_ / outputName, "old contents\r\n");
  ScreenSession session(SelectAndCopy(), Options());
  ASSERT_TRUE(WaitForDataPrompt(session, 2));
  // Three characters more than an existing name: if the name were cut to 20 characters, the file
  // would be found and no second data prompt would come.
  session.Type(longName + "xyz\r");
  ASSERT_TRUE(WaitForDataPrompt(session, 6));
  EXPECT_EQ(session.Text(1, 3, 40), "File not found: abcdefghijklmnopqrstxyz ");
  session.Type(longName + "\r");
  ASSERT_TRUE(WaitForOutputPrompt(session, 7));
  session.Type(outputName + "\r");
  ASSERT_TRUE(session.WaitForText(35, 10, "Okay? (Y or N): "));
  // The 21-character name widens the record beyond its usual field: 25 + 21 + 15 = 61 cells.
  EXPECT_EQ(session.Text(0, 9, 61),
            " The present contents of network-200-links.txt will be lost. ");
  session.Type("Y\r");
  EXPECT_EQ(session.Finish(), 0) << session.errorOutput();
  // Also shows that the data came from the file with the long name, since the decoy's first line
  // is "cut name..".
  EXPECT_EQ(ReadWholeFile(folder_ / outputName), "first line\r\n");
}

TEST_F(FileSelection, AUtf8NameIsShownAsTyped) {
  const std::string missing = "\xc3\xa9t\xc3\xa9.txt";  // 9 bytes, 7 characters
  const std::string output = "sortie-\xc3\xa9.txt";
  ScreenSession session(SelectAndCopy(), Options());
  ASSERT_TRUE(WaitForDataPrompt(session, 2));
  session.Type(missing + "\r");
  ASSERT_TRUE(WaitForDataPrompt(session, 6));
  // The name stands in its 16-byte field: 7 cells and 7 blanks.
  EXPECT_EQ(session.Text(1, 3, 31), "File not found: " + missing + Blanks(8));
  session.Type("data.txt\r");
  ASSERT_TRUE(WaitForOutputPrompt(session, 7));
  session.Type(output + "\r");
  EXPECT_EQ(session.Finish(), 0) << session.errorOutput();
  // The name has 13 bytes but 12 characters, so it fills 12 cells: 22 for the text, 12 for the
  // name and one blank make 35.
  EXPECT_EQ(session.Text(1, 8, 35), "File will be created: " + output + Blanks(1));
  EXPECT_EQ(ReadWholeFile(folder_ / output), "first line\r\n");
}

// Controls, C1 controls in either encoding and format characters in a typed name are shown as
// the PC's glyphs, one per byte: the name can neither move the cursor nor turn the text.
TEST_F(FileSelection, ControlsInANameShowAsGlyphs) {
  struct Case {
    int line;
    std::string typed;
    std::string shown;
  };
  const Case cases[] = {
      {__LINE__, "\x1b[2J\x1b[H", "\u2190[2J\u2190[H"},
      {__LINE__, "\xe2\x80\xaex.txt", "\u0393\u00c7\u00abx.txt"},
      {__LINE__,
       "\xc2\x9b"
       "31mred",
       "\u252c\u00a231mred"},
      {__LINE__,
       "\xef\xbb\xbf"
       "bom",
       "\u2229\u2557\u2510bom"},
      {__LINE__,
       "a\x07"
       "b",
       "a\u2022b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // An out.txt left by the preceding case would bring up the overwrite question, which this
    // script does not answer.
    std::remove((folder_ / "out.txt").c_str());
    ScreenSession session(SelectAndCopy(), Options());
    ASSERT_TRUE(WaitForDataPrompt(session, 2));
    // The terminal edits lines: a control character is typed after Ctrl-V, which takes the
    // next byte as it is.
    std::string keys;
    for (const char k : c.typed) {
      if (static_cast<unsigned char>(k) < 0x20) keys += '\x16';
      keys += k;
    }
    session.Type(keys + "\r");
    ASSERT_TRUE(WaitForDataPrompt(session, 6));
    EXPECT_EQ(session.Text(1, 3, 16), "File not found: ");
    // These names are shown one cell per byte, so the byte count is the width: "a", the bell and
    // "b" are three bytes and three cells.
    const int cells = static_cast<int>(c.typed.size());
    EXPECT_EQ(session.Text(17, 3, cells), c.shown);
    session.Type("data.txt\r");
    ASSERT_TRUE(WaitForOutputPrompt(session, 7));
    session.Type("out.txt\r");
    EXPECT_EQ(session.Finish(), 0) << session.errorOutput();
    // The whole row is checked, not just the name, because a colour sequence that took effect
    // would also alter the cells after it.
    for (int column = 0; column < ScreenSession::kColumns; ++column) {
      EXPECT_TRUE(session.PlainCell(column, 3)) << "column " << column;
    }
    // Neither a property of the terminal was changed nor an answer drawn from it by the bytes of
    // the name.
    EXPECT_EQ(session.events().propertyChanges, 0);
    EXPECT_EQ(session.events().responses, "");
  }
}

TEST_F(FileSelection, ABlankOutputNameTakesTheNextArgument) {
  SessionOptions options = Options();
  options.arguments = {"fromarg.txt"};
  ScreenSession session(SelectAndCopy(), options);
  ASSERT_TRUE(WaitForDataPrompt(session, 2));
  session.Type("data.txt\r");
  ASSERT_TRUE(WaitForOutputPrompt(session, 3));
  session.Type("\r");
  EXPECT_EQ(session.Finish(), 0) << session.errorOutput();
  // The blank name is treated as a new file and shown as blanks: 23 cells of text and 57 blanks.
  // The name from the arguments does not appear on this row.
  EXPECT_EQ(session.Row(4), " File will be created: " + Blanks(57));
  EXPECT_EQ(ReadWholeFile(folder_ / "fromarg.txt"), "first line\r\n");
}

TEST_F(FileSelection, ADirectoryNamedAsTheDataFileStopsTheRun) {
  ASSERT_EQ(mkdir((folder_ / "folder").c_str(), 0755), 0);
  ScreenSession session(SelectAndCopy(), Options());
  ASSERT_TRUE(WaitForDataPrompt(session, 2));
  session.Type("folder\r");
  // Unlike a missing file, a directory does not bring the prompt back: the run ends with a report
  // that quotes the typed name.
  ExpectStop(session, "F6414: OPEN(folder)");
}

TEST_F(FileSelection, FilesThatCannotServeAreRefusedWithTheirCause) {
  // A data file that may not be read, and an output file that may not be written, are refused
  // where "File not found" stands, and asked for again; the overwrite question never comes.
  WriteWholeFile(folder_ / "secret.txt", kDataLines);
  WriteWholeFile(folder_ / "locked.txt", "old contents\r\n");
  ASSERT_EQ(chmod((folder_ / "secret.txt").c_str(), 0), 0);
  ASSERT_EQ(chmod((folder_ / "locked.txt").c_str(), 0444), 0);
  ASSERT_EQ(symlink("nowhere.txt", (folder_ / "dangling.txt").c_str()), 0);
  SessionOptions options = Options();
  // Permission bits do not hold back root, so the two permission refusals could not be seen in a
  // session with root's rights.
  options.asNobody = true;
  ScreenSession session(SelectAndCopy(), options);
  ASSERT_TRUE(WaitForDataPrompt(session, 2));
  session.Type("secret.txt\r");
  ASSERT_TRUE(WaitForDataPrompt(session, 6));
  EXPECT_EQ(session.Text(0, 3, 38), " File cannot be read: secret.txt      ");
  session.Type("data.txt\r");
  ASSERT_TRUE(WaitForOutputPrompt(session, 7));
  session.Type("locked.txt\r");
  // An output refusal costs two rows, not four, because the output prompt's format has no slashes:
  // refusal on row 8, prompt on row 9, then rows 10 and 11 for the dangling link.
  ASSERT_TRUE(WaitForOutputPrompt(session, 9));
  EXPECT_EQ(session.Text(0, 8, 40), " File cannot be written: locked.txt     ");
  session.Type("dangling.txt\r");
  ASSERT_TRUE(WaitForOutputPrompt(session, 11));
  EXPECT_EQ(session.Text(0, 10, 44), " File is a link to nothing: dangling.txt    ");
  session.Type("out.txt\r");
  EXPECT_EQ(session.Finish(), 0) << session.errorOutput();
  EXPECT_EQ(session.Text(1, 12, 21), "File will be created:");
  for (int row = 0; row < ScreenSession::kRows; ++row) {
    EXPECT_EQ(session.Row(row).find("Okay?"), std::string::npos) << row;
  }
  // At a terminal the screen tells of a refusal; nothing goes to standard error.
  EXPECT_EQ(session.errorOutput(), "");
  EXPECT_EQ(ReadWholeFile(folder_ / "locked.txt"), "old contents\r\n");
}

TEST_F(FileSelection, TheDataFileConfirmedAsOutputFileStopsTheRunUntouched) {
  ScreenSession session(SelectAndCopy(), Options());
  ASSERT_TRUE(WaitForDataPrompt(session, 2));
  session.Type("data.txt\r");
  ASSERT_TRUE(WaitForOutputPrompt(session, 3));
  session.Type("data.txt\r");
  // The data file exists and can be written, so its name passes the check and the usual question
  // appears. The run stops only at the open that follows the confirmation.
  ASSERT_TRUE(session.WaitForText(35, 6, "Okay? (Y or N): "));
  session.Type("y\r");
  ExpectStop(session, "F6413: OPEN(data.txt)");
  // The stop comes before anything is written, so the data file keeps all four of its lines.
  EXPECT_EQ(ReadWholeFile(folder_ / "data.txt"), kDataLines);
}

TEST_F(FileSelection, EndOfFileAtEachReadStopsTheRun) {
  WriteWholeFile(folder_ / "old.txt", "old contents\r\n");
  struct Case {
    int line;
    std::vector<std::string> answers;  // typed before Ctrl-D
  };
  const Case cases[] = {
      {__LINE__, {}},
      {__LINE__, {"data.txt"}},
      {__LINE__, {"data.txt", "old.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScreenSession session(SelectAndCopy(), Options());
    ASSERT_TRUE(WaitForDataPrompt(session, 2));
    for (const std::string& answer : c.answers) session.Type(answer + "\r");
    // The row of the read that will meet the end of file: 2 with no answers, 3 after the data
    // file's name, and 2 + 2 + 2 = 6 after both names, as the overwrite question stands three rows
    // below the output prompt.
    const int row = 2 + static_cast<int>(c.answers.size()) + (c.answers.size() > 1 ? 2 : 0);
    ASSERT_TRUE(session.WaitUntil([&] { return session.CursorRow() == row; }));
    // Ctrl-D means end of file only on an empty input line, so it is typed by itself once the
    // cursor has reached the expected row.
    session.Type("\x04");
    ExpectStop(session, "F6501: READ(CON)");
    // Holds in the third case too, where the overwrite question was pending: without an answer the
    // old file is kept.
    EXPECT_EQ(ReadWholeFile(folder_ / "old.txt"), "old contents\r\n");
  }
}

}  // namespace
}  // namespace zelkova
