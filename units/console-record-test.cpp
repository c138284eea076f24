// Tests of console records: carriage control in every console state, pieces of long records,
// the glyphs on a terminal, and console lines typed or redirected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "units/test-support.h"

namespace zelkova {
namespace {

using testing::MemoryRun;
using testing::ReadRecord;
using testing::Stops;
using testing::TakeRecord;
using testing::WriteRecord;

enum class State { AtLineStart, LineEndOwed, PromptOpen, AfterRead };

// Brings a fresh console into `state` and returns what it has sent so far.
std::string Enter(MemoryRun& run, State state) {
  switch (state) {
    case State::AtLineStart:
      break;
    case State::LineEndOwed:
      WriteRecord(*run.units, kConsoleUnit, " A");
      break;
    case State::PromptOpen:
      WriteRecord(*run.units, kConsoleUnit, " P", true);
      break;
    case State::AfterRead:
      WriteRecord(*run.units, kConsoleUnit, " A");
      ReadRecord(*run.units, kConsoleUnit);
      break;
  }
  return run.os.output();
}

TEST(ConsoleRecordTest, CarriageControlInEveryState) {
  struct Case {
    int line;
    State state;
    char first;
    std::string sent;  // what the record "<first>B" sends
  };
  const Case cases[] = {
      {__LINE__, State::AtLineStart, '+', "\rB"},
      {__LINE__, State::AtLineStart, '0', "\r\nB"},
      {__LINE__, State::AtLineStart, '1', "\r\n\f\b \rB"},
      {__LINE__, State::AtLineStart, ' ', "B"},
      {__LINE__, State::AtLineStart, 'x', "B"},
      {__LINE__, State::LineEndOwed, '+', "\rB"},
      {__LINE__, State::LineEndOwed, '0', "\r\n\r\nB"},
      {__LINE__, State::LineEndOwed, '1', "\r\n\f\b \rB"},
      {__LINE__, State::LineEndOwed, ' ', "\r\nB"},
      {__LINE__, State::LineEndOwed, '7', "\r\nB"},
      {__LINE__, State::PromptOpen, '+', "+B"},
      {__LINE__, State::PromptOpen, '0', "0B"},
      {__LINE__, State::PromptOpen, '1', "1B"},
      {__LINE__, State::PromptOpen, ' ', " B"},
      {__LINE__, State::AfterRead, '+', "\rB"},
      {__LINE__, State::AfterRead, '0', "\r\nB"},
      {__LINE__, State::AfterRead, '1', "\r\n\f\b \rB"},
      {__LINE__, State::AfterRead, ' ', "B"},
  };
  for (bool terminal : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      SCOPED_TRACE(terminal ? "terminal" : "redirected");
      // Both streams terminals: one connection, so that a READ sees the WRITE's state.
      MemoryRun run({"answer\n"}, true, terminal);
      if (!terminal && c.state == State::AfterRead) continue;
      std::string before = Enter(run, c.state);
      WriteRecord(*run.units, kConsoleUnit, std::string(1, c.first) + "B");
      EXPECT_EQ(run.os.output().substr(before.size()), c.sent);
    }
  }
}

TEST(ConsoleRecordTest, ClosingEndsAnOwedLine) {
  struct Case {
    int line;
    State state;
    std::string sentAtClose;
  };
  const Case cases[] = {
      {__LINE__, State::AtLineStart, ""},
      {__LINE__, State::LineEndOwed, "\r\n"},
      {__LINE__, State::PromptOpen, "\r\n"},
      {__LINE__, State::AfterRead, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MemoryRun run({"answer\n"}, true, true);
    std::string before = Enter(run, c.state);
    run.units->CloseAllUnits();
    EXPECT_EQ(run.os.output().substr(before.size()), c.sentAtClose);
  }
}

TEST(ConsoleRecordTest, EmptyRecordsAndBlankLines) {
  MemoryRun run;
  WriteRecord(*run.units, kConsoleUnit, "");  // at a line start: nothing at all
  EXPECT_EQ(run.os.output(), "");
  WriteRecord(*run.units, kConsoleUnit, "");  // a line end is owed now
  EXPECT_EQ(run.os.output(), "\r\n");
  // '//' before a text after a finished line gives two empty lines.
  OutputRecord& r = run.units->StartWrite(kConsoleUnit);
  r.EndOutputRecord();
  r.EndOutputRecord();
  r.PutChars(" Text", 5);
  r.EndOutputRecord();
  r.FinishWrite(false);
  EXPECT_EQ(run.os.output(), "\r\n\r\n\r\n\r\nText");
}

TEST(ConsoleRecordTest, LongRecordsGoOutInPiecesWithOneControl) {
  MemoryRun run;
  WriteRecord(*run.units, kConsoleUnit, " A");
  std::string record = std::string("0").append(299, 'a');
  WriteRecord(*run.units, kConsoleUnit, record);
  EXPECT_EQ(run.os.output(), "A\r\n\r\n" + std::string(299, 'a'));
  // One write for the control and first piece, one per further piece.
  EXPECT_EQ(run.os.calls(OsOp::Write), 4);
}

TEST(ConsoleRecordTest, MovingBackReplacesCharacters) {
  MemoryRun run;
  OutputRecord& r = run.units->StartWrite(kConsoleUnit);
  r.PutChars(" abcdef", 7);
  r.SetColumn(3);
  r.PutChars("XY", 2);
  r.SetColumn(9);  // beyond the end: blanks fill the gap
  r.PutChars("Z", 1);
  r.EndOutputRecord();
  r.FinishWrite(false);
  EXPECT_EQ(run.os.output(), "abXYef  Z");
}

TEST(ConsoleRecordTest, MovingBackIntoASentPieceDropsWhatCannotBeReplaced) {
  MemoryRun run;
  OutputRecord& r = run.units->StartWrite(kConsoleUnit);
  std::string text(140, 'a');
  r.PutChars(text.data(), text.size());
  r.SetColumn(2);
  r.PutChars("0123456789", 10);
  r.EndOutputRecord();
  r.FinishWrite(false);
  // 131 sent (the first taken as control); of the ten, the first 130 - 2 columns would replace
  // sent characters, so they are dropped; nothing is written outside the record.
  EXPECT_EQ(run.os.output(), std::string(131, 'a') + std::string(8, 'a'));
}

TEST(ConsoleRecordTest, PromptAndAnswerShareTheLine) {
  MemoryRun run({"42\n"}, true, true);
  WriteRecord(*run.units, kConsoleUnit, " Nodes? ", true);
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "42");
  EXPECT_EQ(run.os.output(), "Nodes? ");
  // After the READ the cursor stands at a line start.
  WriteRecord(*run.units, kConsoleUnit, " next");
  EXPECT_EQ(run.os.output(), "Nodes? next");
}

TEST(ConsoleRecordTest, ReadEndsAnOwedLineFirst) {
  MemoryRun run({"yes\n"}, true, true);
  WriteRecord(*run.units, kConsoleUnit, " Question");
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "yes");
  EXPECT_EQ(run.os.output(), "Question\r\n");
}

TEST(ConsoleRecordTest, RedirectedStreamsKeepSeparateStates) {
  // Input redirected: the READ does not touch the output side, whose line end stays owed.
  MemoryRun run({"yes\n"}, false, true);
  WriteRecord(*run.units, kConsoleUnit, " Question");
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "yes");
  WriteRecord(*run.units, kConsoleUnit, " Next");
  EXPECT_EQ(run.os.output(), "Question\r\nNext");
}

TEST(ConsoleRecordTest, PreconnectedUnits) {
  MemoryRun run({"five\n", "zero\n"}, false, false);
  WriteRecord(*run.units, 6, " six");
  WriteRecord(*run.units, 0, " zero");
  EXPECT_EQ(ReadRecord(*run.units, 5), "five");
  EXPECT_EQ(ReadRecord(*run.units, 0), "zero");
  EXPECT_EQ(run.os.output(), "six\r\nzero");
}

TEST(ConsoleRecordTest, TerminalShowsGlyphsRedirectedPassesBytes) {
  const std::string record = std::string(" \x19\x1B\xB0\x01\x7F\xFF\x80~\0", 10);
  {
    MemoryRun run({}, false, true);
    WriteRecord(*run.units, kConsoleUnit, record);
    EXPECT_EQ(run.os.output(), "\u2193\u2190\u2591\u263A\u2302\u00A0\u00C7~ ");
  }
  {
    MemoryRun run({}, false, false);
    WriteRecord(*run.units, kConsoleUnit, record);
    EXPECT_EQ(run.os.output(), record.substr(1));
  }
  {
    // The control sequences themselves are sent as controls.
    MemoryRun run({}, false, true);
    WriteRecord(*run.units, kConsoleUnit, " a");
    WriteRecord(*run.units, kConsoleUnit, "1b");
    EXPECT_EQ(run.os.output(), "a\r\n\f\b \rb");
  }
}

TEST(ConsoleRecordTest, RedirectedLines) {
  MemoryRun run({"ab", "c\r\nde", "f\nlast"}, false, false);
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "abc");
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "def");
  // The input ends without a line end: the text is still a line.
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "last");
  EXPECT_TRUE(
      Stops([&] { ReadRecord(*run.units, kConsoleUnit); }, 6501, StatementKind::Read, "CON"));
}

TEST(ConsoleRecordTest, LongRedirectedLineGivesItsFirst132Characters) {
  std::string longLine(200, 'x');
  longLine[131] = 'y';
  MemoryRun run({longLine + "\nnext\n"}, false, false);
  InputRecord& r = run.units->StartRead(kConsoleUnit);
  std::string got = TakeRecord(r);
  EXPECT_EQ(got.size(), 132u);
  EXPECT_EQ(got.back(), 'y');
  r.EndInputRecord();
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "next");
}

TEST(ConsoleRecordTest, LineCutTellsARedirectedLineThatLostItsEnd) {
  struct Case {
    int line;
    std::string input;  // one line and its line end
    std::size_t kept;   // the characters the record hands out
    bool cut;
  };
  const Case cases[] = {
      {__LINE__, std::string(131, 'a') + "\n", 131, false},
      {__LINE__, std::string(131, 'a') + "\r\n", 131, false},
      {__LINE__, std::string(131, 'a'), 131, false},  // the input's last line, without LF
      {__LINE__, std::string(132, 'a') + "\n", 132, true},
      {__LINE__, std::string(132, 'a') + "\r\n", 132, true},
      {__LINE__, std::string(131, 'a') + "\r\r\n", 131, true},
      {__LINE__, std::string(200, 'a') + "\n", 132, true},
      {__LINE__, std::string("ab\r") + std::string(200, 'a') + "\n", 2, true},
      {__LINE__, "\n", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MemoryRun run({c.input + (c.input.back() == '\n' ? "short\n" : "")}, false, false);
    InputRecord& r = run.units->StartRead(kConsoleUnit);
    EXPECT_FALSE(r.LineCut());
    // Known from the first character of the record on, and after the record has ended.
    r.NextChar();
    EXPECT_EQ(r.LineCut(), c.cut);
    r.SeekColumn(0);
    EXPECT_EQ(TakeRecord(r).size(), c.kept);
    EXPECT_EQ(r.LineCut(), c.cut);
    r.EndInputRecord();
    EXPECT_EQ(r.LineCut(), c.cut);
    if (c.input.back() != '\n') continue;
    // The next line is whole again, from the start of the next READ on.
    InputRecord& next = run.units->StartRead(kConsoleUnit);
    EXPECT_FALSE(next.LineCut());
    EXPECT_EQ(TakeRecord(next), "short");
    EXPECT_FALSE(next.LineCut());
    next.EndInputRecord();
  }
}

TEST(ConsoleRecordTest, LineCutWithinOneRead) {
  // A second record of the same READ ('/' in its format) is judged by its own line.
  MemoryRun run({std::string(150, 'a') + "\nshort\n" + std::string(140, 'b') + "\n"});
  InputRecord& r = run.units->StartRead(kConsoleUnit);
  EXPECT_EQ(r.SkipChars(1000), 132);
  EXPECT_TRUE(r.LineCut());
  r.EndInputRecord();
  EXPECT_EQ(r.NextChar(), 's');
  EXPECT_FALSE(r.LineCut());
  r.EndInputRecord();
  EXPECT_EQ(r.NextChar(), 'b');
  EXPECT_TRUE(r.LineCut());
  r.EndInputRecord();
}

TEST(ConsoleRecordTest, CtrlZAtTheLineEndIsTheEndOfFile) {
  struct Case {
    int line;
    std::string input;
    bool ends;
  };
  const Case cases[] = {
      {__LINE__, "\x1A\n", true},
      {__LINE__, "abc\x1A\n", true},
      {__LINE__, "abc\x1A\r\n", true},
      {__LINE__,
       "a\x1A"
       "bc\n",
       false},
      {__LINE__, "\x1A", true},
      {__LINE__, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MemoryRun run({c.input}, false, false);
    bool stopped =
        Stops([&] { ReadRecord(*run.units, kConsoleUnit); }, 6501, StatementKind::Read, "CON");
    EXPECT_EQ(stopped, c.ends);
  }
}

TEST(ConsoleRecordTest, TypedLines) {
  // At a terminal every read is one line; Ctrl-D after text ends a line without LF.
  MemoryRun run({"one\n", "two", "three\n", ""}, true, true);
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "one");
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "two");
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "three");
  // Ctrl-D on an empty line.
  EXPECT_TRUE(
      Stops([&] { ReadRecord(*run.units, kConsoleUnit); }, 6501, StatementKind::Read, "CON"));
}

TEST(ConsoleRecordTest, TypedLineTooLong) {
  {
    MemoryRun run({std::string(131, 'a') + "\n"}, true, true);
    EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit).size(), 131u);
  }
  {
    MemoryRun run({std::string(132, 'a') + "\n"}, true, true);
    EXPECT_TRUE(
        Stops([&] { ReadRecord(*run.units, kConsoleUnit); }, 6407, StatementKind::Read, "CON"));
  }
}

TEST(ConsoleRecordTest, ReadThatTakesNothingStillTakesALine) {
  MemoryRun run({"skipped\nkept\n"});
  InputRecord& r = run.units->StartRead(kConsoleUnit);
  r.EndInputRecord();
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "kept");
}

TEST(ConsoleRecordTest, PositionWithinALine) {
  MemoryRun run({"abcdef\r\n"});
  InputRecord& r = run.units->StartRead(kConsoleUnit);
  EXPECT_EQ(r.SkipChars(2), 2);
  EXPECT_EQ(r.NextChar(), 'c');
  r.SeekColumn(0);
  EXPECT_EQ(r.NextChar(), 'a');
  EXPECT_EQ(r.SkipChars(100), 5);
  EXPECT_EQ(r.NextChar(), InputRecord::kRecordEnd);
  EXPECT_EQ(r.NextChar(), InputRecord::kRecordEnd);
  EXPECT_FALSE(r.BlankZero());
  EXPECT_FALSE(r.AtEndlessBlanks());
  r.EndInputRecord();
}

TEST(ConsoleRecordTest, ReadFailure) {
  MemoryRun run({"x\n"});
  run.os.AddFault(OsOp::Read, 1, OsCause::Other, 5);
  EXPECT_TRUE(
      Stops([&] { ReadRecord(*run.units, kConsoleUnit); }, 6500, StatementKind::Read, "CON"));
}

TEST(ConsoleRecordTest, ShortWritesAreContinued) {
  MemoryRun run;
  run.os.LimitWrites(3);
  WriteRecord(*run.units, kConsoleUnit, " a long record");
  EXPECT_EQ(run.os.output(), "a long record");
}

TEST(ConsoleRecordTest, BrokenConsoleStopsOnceWithoutClosingLineEnd) {
  MemoryRun run;
  run.os.AddFault(OsOp::Write, 1, OsCause::BrokenPipe, EPIPE, 1, true);
  EXPECT_TRUE(Stops([&] { WriteRecord(*run.units, kConsoleUnit, " text"); }, 6422,
                    StatementKind::Write, "CON"));
  EXPECT_EQ(testing::StopDetail([&] { WriteRecord(*run.units, kConsoleUnit, "x"); }), "no stop");
  // Nothing more is tried on the broken output, the closing included.
  int writes = run.os.calls(OsOp::Write);
  run.units->CloseAllUnits();
  EXPECT_EQ(run.os.calls(OsOp::Write), writes);
}

TEST(ConsoleRecordTest, BrokenPipeIsNamed) {
  MemoryRun run;
  run.os.AddFault(OsOp::Write, 1, OsCause::BrokenPipe, EPIPE, 1);
  EXPECT_EQ(testing::StopDetail([&] { WriteRecord(*run.units, kConsoleUnit, " text"); }),
            "broken pipe");
}

}  // namespace
}  // namespace zelkova
