// Tests of TerminalConnection: carriage control in every console state, pieces of long records,
// the glyphs on a terminal, and console lines typed or redirected.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "units/test-support.h"

namespace zelkova {
namespace {

using namespace std::string_view_literals;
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

TEST(TerminalConnectionTest, CarriageControlInEveryState) {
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

TEST(TerminalConnectionTest, ClosingEndsAnOwedLine) {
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

TEST(TerminalConnectionTest, EmptyRecordsAndBlankLines) {
  MemoryRun run;
  WriteRecord(*run.units, kConsoleUnit, "");  // at a line start: nothing at all
  EXPECT_EQ(run.os.output(), "");
  WriteRecord(*run.units, kConsoleUnit, "");  // a line end is owed now
  EXPECT_EQ(run.os.output(), "\r\n");
  // '//' before a text after a finished line gives two empty lines.
  WriteStatement write = run.units->StartWrite(kConsoleUnit);
  OutputRecord& r = write.output();
  r.EndOutputRecord();
  r.EndOutputRecord();
  r.PutChars(" Text", 5);
  r.EndOutputRecord();
  r.FinishWrite(false);
  EXPECT_EQ(run.os.output(), "\r\n\r\n\r\n\r\nText");
}

TEST(TerminalConnectionTest, LongRecordsGoOutInPiecesWithOneControl) {
  MemoryRun run;
  WriteRecord(*run.units, kConsoleUnit, " A");
  std::string record = std::string("0").append(299, 'a');
  WriteRecord(*run.units, kConsoleUnit, record);
  EXPECT_EQ(run.os.output(), "A\r\n\r\n" + std::string(299, 'a'));
  // One write for the control and first piece, one per further piece.
  EXPECT_EQ(run.os.calls(OsOp::Write), 4);
}

TEST(TerminalConnectionTest, MovingBackReplacesCharacters) {
  MemoryRun run;
  WriteStatement write = run.units->StartWrite(kConsoleUnit);
  OutputRecord& r = write.output();
  r.PutChars(" abcdef", 7);
  r.SetColumn(3);
  r.PutChars("XY", 2);
  r.SetColumn(9);  // beyond the end: blanks fill the gap
  r.PutChars("Z", 1);
  r.EndOutputRecord();
  r.FinishWrite(false);
  EXPECT_EQ(run.os.output(), "abXYef  Z");
}

TEST(TerminalConnectionTest, MovingBackIntoASentPieceDropsWhatCannotBeReplaced) {
  MemoryRun run;
  WriteStatement write = run.units->StartWrite(kConsoleUnit);
  OutputRecord& r = write.output();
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

TEST(TerminalConnectionTest, PromptAndAnswerShareTheLine) {
  MemoryRun run({"42\n"}, true, true);
  WriteRecord(*run.units, kConsoleUnit, " Nodes? ", true);
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "42");
  EXPECT_EQ(run.os.output(), "Nodes? ");
  // After the READ the cursor stands at a line start.
  WriteRecord(*run.units, kConsoleUnit, " next");
  EXPECT_EQ(run.os.output(), "Nodes? next");
}

TEST(TerminalConnectionTest, ReadEndsAnOwedLineFirst) {
  MemoryRun run({"yes\n"}, true, true);
  WriteRecord(*run.units, kConsoleUnit, " Question");
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "yes");
  EXPECT_EQ(run.os.output(), "Question\r\n");
}

TEST(TerminalConnectionTest, RedirectedStreamsKeepSeparateStates) {
  // Input redirected: the READ does not touch the output side, whose line end stays owed.
  MemoryRun run({"yes\n"}, false, true);
  WriteRecord(*run.units, kConsoleUnit, " Question");
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "yes");
  WriteRecord(*run.units, kConsoleUnit, " Next");
  EXPECT_EQ(run.os.output(), "Question\r\nNext");
}

TEST(TerminalConnectionTest, PreconnectedUnits) {
  MemoryRun run({"five\n", "zero\n"}, false, false);
  WriteRecord(*run.units, 6, " six");
  WriteRecord(*run.units, 0, " zero");
  EXPECT_EQ(ReadRecord(*run.units, 5), "five");
  EXPECT_EQ(ReadRecord(*run.units, 0), "zero");
  EXPECT_EQ(run.os.output(), "six\r\nzero");
}

TEST(TerminalConnectionTest, TerminalShowsGlyphsRedirectedPassesBytes) {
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

// The parts one after the other.
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text.append(part);
  return text;
}

// Record bytes and what a terminal is sent for them, as text and one cell per byte.
struct Rendering {
  int line;
  std::string_view bytes;
  std::string_view shown;  // as text: UTF-8 characters as such, other bytes as glyphs
  std::string_view cells;  // one glyph per byte (ShowBytes)
};

const Rendering kRenderings[] = {
    {__LINE__,
     "\xC3"
     "\xA9"
     "t\xC3"
     "\xA9"sv,
     "\u00E9t\u00E9"sv, "\u251C\u2310t\u251C\u2310"sv},  // e acute
    {__LINE__,
     "\xC2"
     "\xA0"sv,
     "\u00A0"sv, "\u252C\u00E1"sv},  // no-break space
    {__LINE__,
     "\xE4"
     "\xB8"
     "\xAD"
     "\xE6"
     "\x96"
     "\x87"sv,
     "\u4E2D\u6587"sv, "\u03A3\u2555\u00A1\u00B5\u00FB\u00E7"sv},  // CJK
    {__LINE__,
     "\xF0"
     "\x9F"
     "\x98"
     "\x80"sv,
     "\U0001F600"sv, "\u2261\u0192\u00FF\u00C7"sv},  // emoji
    {__LINE__,
     "\xF4"
     "\x8F"
     "\xBF"
     "\xBF"sv,
     "\U0010FFFF"sv, "\u2320\u00C5\u2510\u2510"sv},  // last code point
    {__LINE__,
     "\xEE"
     "\x80"
     "\x80"sv,
     "\uE000"sv, "\u03B5\u00C7\u00C7"sv},  // private use
    {__LINE__,
     "\xC2"
     "\x85"sv,
     "\u252C\u00E0"sv, "\u252C\u00E0"sv},  // C1 NEL
    {__LINE__,
     "\xC2"
     "\x9B"
     "[2J"sv,
     "\u252C\u00A2[2J"sv, "\u252C\u00A2[2J"sv},  // C1 CSI
    {__LINE__,
     "\xC2"
     "\x80"sv,
     "\u252C\u00C7"sv, "\u252C\u00C7"sv},  // C1 lowest
    {__LINE__,
     "\xE2"
     "\x80"
     "\x8E"sv,
     "\u0393\u00C7\u00C4"sv, "\u0393\u00C7\u00C4"sv},  // LRM
    {__LINE__,
     "\xE2"
     "\x80"
     "\xAE"
     "abc"sv,
     "\u0393\u00C7\u00ABabc"sv, "\u0393\u00C7\u00ABabc"sv},  // RLO
    {__LINE__,
     "\xE2"
     "\x80"
     "\x8B"sv,
     "\u0393\u00C7\u00EF"sv, "\u0393\u00C7\u00EF"sv},  // ZWSP
    {__LINE__,
     "\xE2"
     "\x80"
     "\xA8"sv,
     "\u0393\u00C7\u00BF"sv, "\u0393\u00C7\u00BF"sv},  // line separator
    {__LINE__,
     "\xE2"
     "\x80"
     "\xA9"sv,
     "\u0393\u00C7\u2310"sv, "\u0393\u00C7\u2310"sv},  // paragraph separator
    {__LINE__,
     "\xEF"
     "\xBB"
     "\xBF"sv,
     "\u2229\u2557\u2510"sv, "\u2229\u2557\u2510"sv},  // BOM
    {__LINE__,
     "\xC2"
     "\xAD"sv,
     "\u252C\u00A1"sv, "\u252C\u00A1"sv},  // soft hyphen
    {__LINE__,
     "\xD8"
     "\x80"
     "\xD8"
     "\x86"sv,
     "\u256A\u00C7\u0606"sv, "\u256A\u00C7\u256A\u00E5"sv},  // Arabic number sign
    {__LINE__,
     "\xF0"
     "\x93"
     "\x90"
     "\xB9"
     "\xF0"
     "\x93"
     "\x91"
     "\x80"sv,
     "\u2261\u00F4\u00C9\u2563\U00013440"sv,
     "\u2261\u00F4\u00C9\u2563\u2261\u00F4\u00E6\u00C7"sv},  // Egyptian format since 15
    {__LINE__,
     "\xF3"
     "\xA0"
     "\x80"
     "\x81"sv,
     "\u2264\u00E1\u00C7\u00FC"sv, "\u2264\u00E1\u00C7\u00FC"sv},  // tag
    {__LINE__,
     "\xC0"
     "\xAF"sv,
     "\u2514\u00BB"sv, "\u2514\u00BB"sv},  // overlong slash 2
    {__LINE__,
     "\xE0"
     "\x80"
     "\xAF"sv,
     "\u03B1\u00C7\u00BB"sv, "\u03B1\u00C7\u00BB"sv},  // overlong slash 3
    {__LINE__,
     "\xF0"
     "\x80"
     "\x80"
     "\xAF"sv,
     "\u2261\u00C7\u00C7\u00BB"sv, "\u2261\u00C7\u00C7\u00BB"sv},  // overlong 4
    {__LINE__,
     "\xC1"
     "\xBF"sv,
     "\u2534\u2510"sv, "\u2534\u2510"sv},  // C1 lead
    {__LINE__,
     "\xED"
     "\xA0"
     "\x80"sv,
     "\u03C6\u00E1\u00C7"sv, "\u03C6\u00E1\u00C7"sv},  // surrogate
    {__LINE__,
     "\xF4"
     "\x90"
     "\x80"
     "\x80"sv,
     "\u2320\u00C9\u00C7\u00C7"sv, "\u2320\u00C9\u00C7\u00C7"sv},  // beyond 10FFFF
    {__LINE__,
     "\xF5"
     "\x80"
     "\x80"
     "\x80"sv,
     "\u2321\u00C7\u00C7\u00C7"sv, "\u2321\u00C7\u00C7\u00C7"sv},  // F5 lead
    {__LINE__,
     "\xF8"
     "\x88"
     "\x80"
     "\x80"
     "\x80"sv,
     "\u00B0\u00EA\u00C7\u00C7\u00C7"sv, "\u00B0\u00EA\u00C7\u00C7\u00C7"sv},  // five bytes
    {__LINE__,
     "\xFE"
     "\xFF"sv,
     "\u25A0\u00A0"sv, "\u25A0\u00A0"sv},  // FE FF
    {__LINE__,
     "a\x80"
     "b"sv,
     "a\u00C7b"sv, "a\u00C7b"sv},  // lone continuation
    {__LINE__,
     "\xC3"
     "A\xE4"
     "\xB8"
     "Z"sv,
     "\u251CA\u03A3\u2555Z"sv, "\u251CA\u03A3\u2555Z"sv},  // lead then ASCII
    {__LINE__,
     "ab\xE4"
     "\xB8"sv,
     "ab\u03A3\u2555"sv, "ab\u03A3\u2555"sv},  // cut at record end
    {__LINE__,
     "\xF0"
     "\x9F"
     "\x98"sv,
     "\u2261\u0192\u00FF"sv, "\u2261\u0192\u00FF"sv},  // cut 4-byte at end
    {__LINE__,
     "\x1B"
     "[2J"sv,
     "\u2190[2J"sv, "\u2190[2J"sv},  // escape sequence
    {__LINE__,
     "\x07"
     "\x08"
     "\x7F"
     "\x00"sv,
     "\u2022\u25D8\u2302 "sv, "\u2022\u25D8\u2302 "sv},  // controls
    {__LINE__,
     "\xC3"
     "\xA9"
     "\xC2"
     "\x85"
     "\xE4"
     "\xB8"
     "\xAD"
     "\xE2"
     "\x80"
     "\x8E"
     "!"sv,
     "\u00E9\u252C\u00E0\u4E2D\u0393\u00C7\u00C4!"sv,
     "\u251C\u2310\u252C\u00E0\u03A3\u2555\u00A1\u0393\u00C7\u00C4!"sv},  // mixed
};

// Writes one record " <bytes>" to a fresh console; `padding` characters 'a' stand before the
// bytes and `after` after them.
std::string Rendered(const Rendering& c, bool terminal, bool showBytes, std::size_t padding = 0,
                     std::size_t after = 0) {
  MemoryRun run({}, false, terminal);
  WriteStatement write = run.units->StartWrite(kConsoleUnit);
  OutputRecord& r = write.output();
  if (showBytes) r.ShowBytes();
  const std::string record =
      Join({" ", std::string(padding, 'a'), c.bytes, std::string(after, 'z')});
  // In small parts, so that pieces fill across several PutChars.
  for (std::size_t i = 0; i < record.size(); i += 7) {
    r.PutChars(record.data() + i, std::min<std::size_t>(7, record.size() - i));
  }
  r.EndOutputRecord();
  r.FinishWrite(false);
  return run.os.output();
}

TEST(TerminalConnectionTest, TerminalShowsUtf8TextAndGlyphsRedirectedPassesBytes) {
  for (const Rendering& c : kRenderings) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Rendered(c, true, false), c.shown);
    EXPECT_EQ(Rendered(c, true, true), c.cells);
    EXPECT_EQ(Rendered(c, false, false), c.bytes);
    EXPECT_EQ(Rendered(c, false, true), c.bytes);
  }
}

TEST(TerminalConnectionTest, ShowBytesLastsForOneWrite) {
  MemoryRun run({}, false, true);
  WriteStatement write = run.units->StartWrite(kConsoleUnit);
  OutputRecord& r = write.output();
  r.ShowBytes();
  r.PutChars(" \xC3\xA9", 3);
  r.EndOutputRecord();
  r.PutChars(" \xC3\xA9", 3);  // every record of that WRITE
  r.EndOutputRecord();
  r.FinishWrite(false);
  WriteRecord(*run.units, kConsoleUnit, " \xC3\xA9");
  EXPECT_EQ(run.os.output(), "\u251C\u2310\r\n\u251C\u2310\r\n\u00E9");
}

TEST(TerminalConnectionTest, PiecesOfALongRecordRenderAsTheWholeRecord) {
  // Wherever the first or second piece boundary falls in the bytes, the terminal gets what the
  // record shows whole: a character is never split, an invisible or malformed sequence still
  // shows one glyph per byte.
  const std::size_t firstBoundary = 131;  // data bytes in the first piece, after the control
  for (const Rendering& c : kRenderings) {
    SCOPED_TRACE(c.line);
    for (std::size_t boundary : {firstBoundary, firstBoundary + 132}) {
      for (std::size_t into = 0; into <= c.bytes.size(); ++into) {
        SCOPED_TRACE(into);
        const std::size_t padding = boundary - into;
        for (std::size_t after : {std::size_t{0}, std::size_t{9}, std::size_t{200}}) {
          const std::string pad(padding, 'a');
          const std::string tail(after, 'z');
          EXPECT_EQ(Rendered(c, true, false, padding, after), Join({pad, c.shown, tail}));
          EXPECT_EQ(Rendered(c, true, true, padding, after), Join({pad, c.cells, tail}));
          EXPECT_EQ(Rendered(c, false, false, padding, after), Join({pad, c.bytes, tail}));
        }
      }
    }
  }
}

TEST(TerminalConnectionTest, CharacterAcrossAPieceBoundaryComesOutWhole) {
  struct Case {
    int line;
    std::string record;
    std::string sent;
  };
  const std::string e = "\u00E9";          // 2 bytes
  const std::string han = "\u4E2D";        // 3 bytes
  const std::string smile = "\U0001F600";  // 4 bytes
  const Case cases[] = {
      // 140 characters: the first piece ends after the first byte of é.
      {__LINE__, Join({" ", std::string(130, 'a'), e, std::string(8, 'b')}),
       std::string(130, 'a') + e + std::string(8, 'b')},
      {__LINE__, Join({" ", std::string(129, 'a'), han, std::string(7, 'b')}),
       std::string(129, 'a') + han + std::string(7, 'b')},
      {__LINE__, Join({" ", std::string(130, 'a'), smile, std::string(5, 'b')}),
       std::string(130, 'a') + smile + std::string(5, 'b')},
      // 300 characters: characters across both boundaries, the last ending the record.
      {__LINE__,
       Join({" ", std::string(128, 'a'), smile, std::string(128, 'b'), han, std::string(33, 'c'),
             e}),
       std::string(128, 'a') + smile + std::string(128, 'b') + han + std::string(33, 'c') + e},
      // A character cut short at a boundary shows its bytes as glyphs, as it would whole.
      {__LINE__, Join({" ", std::string(129, 'a'), "\xE4\xB8", std::string(9, 'b')}),
       std::string(129, 'a') + "\u03A3\u2555" + std::string(9, 'b')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MemoryRun run({}, false, true);
    WriteRecord(*run.units, kConsoleUnit, c.record);
    EXPECT_EQ(run.os.output(), c.sent);
    // One write per piece, as for any long record.
    EXPECT_EQ(run.os.calls(OsOp::Write), static_cast<int>((c.record.size() + 131) / 132));
  }
}

TEST(TerminalConnectionTest, HeldBytesAndTheWidestGlyphsFitTheOutput) {
  // Three bytes held back at the boundary, then a whole piece of bytes with 3-byte glyphs.
  MemoryRun run({}, false, true);
  const std::string record =
      Join({" ", std::string(128, 'a'), "\xF0\x9F\x98\xFF", std::string(300, '\xB0')});
  WriteRecord(*run.units, kConsoleUnit, record);
  std::string shades;
  for (int i = 0; i < 300; ++i) shades += "\u2591";
  EXPECT_EQ(run.os.output(), std::string(128, 'a') + "\u2261\u0192\u00FF\u00A0" + shades);
}

TEST(TerminalConnectionTest, MovingBackIntoAPieceSentWithAHeldCharacter) {
  // The column bookkeeping is that of any long record: the held bytes count as sent, so what
  // would replace them is dropped, and the bytes of the next piece can still be replaced.
  MemoryRun run({}, false, true);
  WriteStatement write = run.units->StartWrite(kConsoleUnit);
  OutputRecord& r = write.output();
  const std::string text = Join({" ", std::string(130, 'a'), "\xC3\xA9", "bcdefgh"});
  r.PutChars(text.data(), text.size());
  r.SetColumn(2);
  r.PutChars("XYZ", 3);  // falls on sent characters: dropped
  r.SetColumn(131);
  r.PutChars("QR", 2);  // Q would replace the held lead byte: dropped; R replaces its second
  r.EndOutputRecord();
  r.FinishWrite(false);
  EXPECT_EQ(run.os.output(), std::string(130, 'a') + "\u251CRbcdefgh");
}

TEST(TerminalConnectionTest, AStopDropsTheHeldBytes) {
  MemoryRun run({}, false, true);
  WriteStatement write = run.units->StartWrite(kConsoleUnit);
  OutputRecord& r = write.output();
  const std::string text = Join({" ", std::string(130, 'a'), "\xC3\xA9", "b"});
  r.PutChars(text.data(), text.size());
  EXPECT_TRUE(
      Stops([&] { r.Fail(ReportNumber::TextItemMismatch); }, 6205, StatementKind::Write, "CON"));
  run.units->CloseAllUnits();
  // The first piece without its held byte, and the line end at the closing.
  EXPECT_EQ(run.os.output(), std::string(130, 'a') + "\r\n");
}

TEST(TerminalConnectionTest, RedirectedLines) {
  MemoryRun run({"ab", "c\r\nde", "f\nlast"}, false, false);
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "abc");
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "def");
  // The input ends without a line end: the text is still a line.
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "last");
  EXPECT_TRUE(
      Stops([&] { ReadRecord(*run.units, kConsoleUnit); }, 6501, StatementKind::Read, "CON"));
}

TEST(TerminalConnectionTest, ALineKeepsTheCrsThatDoNotEndIt) {
  struct Case {
    int line;
    std::vector<std::string> reads;  // the piped input, in the pieces the reads give
    std::string record;              // the first line's record, also the line quoted back
  };
  const Case cases[] = {
      {__LINE__, {"ab\rcd\nnext\n"}, "ab\rcd"},
      {__LINE__, {"12\r34\r\nnext\n"}, "12\r34"},
      {__LINE__, {"a\r\rb\r\nnext\n"}, "a\r\rb"},
      {__LINE__, {"\rb\nnext\n"}, "\rb"},
      {__LINE__, {"ab\r\r\nnext\n"}, "ab"},
      {__LINE__, {"\r\r\r\nnext\n"}, ""},
      {__LINE__, {"ab\r", "\r", "\nnext\n"}, "ab"},
      {__LINE__, {"ab\r", "c\nnext\n"}, "ab\rc"},
      {__LINE__, {"ab\r\r"}, "ab"},  // the last line, ended by CRs alone
      {__LINE__, {"ab\r\rc"}, "ab\r\rc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MemoryRun run(c.reads, false, false);
    EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), c.record);
    EXPECT_EQ(run.units->lastConsoleLine(), c.record);
    if (c.reads.back().ends_with("next\n")) {
      EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "next");
    }
    EXPECT_TRUE(
        Stops([&] { ReadRecord(*run.units, kConsoleUnit); }, 6501, StatementKind::Read, "CON"));
  }
}

TEST(TerminalConnectionTest, LongRedirectedLineGivesItsFirst132Characters) {
  std::string longLine(200, 'x');
  longLine[131] = 'y';
  MemoryRun run({longLine + "\nnext\n"}, false, false);
  ReadStatement read = run.units->StartRead(kConsoleUnit);
  InputRecord& r = read.input();
  std::string got = TakeRecord(r);
  EXPECT_EQ(got.size(), 132u);
  EXPECT_EQ(got.back(), 'y');
  r.EndInputRecord();
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "next");
}

TEST(TerminalConnectionTest, LineCutTellsARedirectedLineThatLostItsEnd) {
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
      // Every CR before the LF is part of the line end; a CR before other bytes is data.
      {__LINE__, std::string(131, 'a') + "\r\r\n", 131, false},
      {__LINE__, std::string(131, 'a') + std::string(300, '\r') + "\n", 131, false},
      {__LINE__, std::string(132, 'a') + "\r\r\n", 132, true},
      {__LINE__, std::string(200, 'a') + "\n", 132, true},
      {__LINE__, std::string("ab\r") + std::string(200, 'a') + "\n", 132, true},
      {__LINE__, std::string("ab\r") + std::string(128, 'a') + "\n", 131, false},
      {__LINE__, "\n", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MemoryRun run({c.input + (c.input.back() == '\n' ? "short\n" : "")}, false, false);
    ReadStatement read = run.units->StartRead(kConsoleUnit);
    InputRecord& r = read.input();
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
    ReadStatement nextRead = run.units->StartRead(kConsoleUnit);
    InputRecord& next = nextRead.input();
    EXPECT_FALSE(next.LineCut());
    EXPECT_EQ(TakeRecord(next), "short");
    EXPECT_FALSE(next.LineCut());
    next.EndInputRecord();
  }
}

TEST(TerminalConnectionTest, LineCutWithinOneRead) {
  // A second record of the same READ ('/' in its format) is judged by its own line.
  MemoryRun run({std::string(150, 'a') + "\nshort\n" + std::string(140, 'b') + "\n"});
  ReadStatement read = run.units->StartRead(kConsoleUnit);
  InputRecord& r = read.input();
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

TEST(TerminalConnectionTest, CtrlZAtTheLineEndIsTheEndOfFile) {
  struct Case {
    int line;
    std::string input;
    bool ends;
  };
  const Case cases[] = {
      {__LINE__, "\x1A\n", true},
      {__LINE__, "abc\x1A\n", true},
      {__LINE__, "abc\x1A\r\n", true},
      {__LINE__, "abc\x1A\r\r\r\n", true},
      {__LINE__, "abc\x1A\rd\n", false},
      {__LINE__,
       "a\x1A"
       "bc\n",
       false},
      {__LINE__, "\x1A", true},
      {__LINE__, "", true},
      // The input ends after a CR: the LF supplied makes the line end CR LF.
      {__LINE__, "n\x1A\r", true},
      {__LINE__, "\x1A\r", true},
      {__LINE__, "n\r", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MemoryRun run({c.input}, false, false);
    bool stopped =
        Stops([&] { ReadRecord(*run.units, kConsoleUnit); }, 6501, StatementKind::Read, "CON");
    EXPECT_EQ(stopped, c.ends);
  }
}

TEST(TerminalConnectionTest, CtrlZAndCrAtTheEndOfRedirectedInput) {
  // "n", Ctrl-Z, CR and then the end of the input, in one read or in pieces: the answer is not
  // taken, the READ stops at the end of the file as after "n", Ctrl-Z, CR, LF.
  for (const std::vector<std::string>& reads : {std::vector<std::string>{"y\nn\x1A\r"},
                                                {"y\nn\x1A", "\r"},
                                                {"y\n", "n", "\x1A", "\r"},
                                                {"y\nn\x1A\r\n"}}) {
    SCOPED_TRACE(reads.size());
    MemoryRun run(reads, false, false);
    EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "y");
    EXPECT_TRUE(
        Stops([&] { ReadRecord(*run.units, kConsoleUnit); }, 6501, StatementKind::Read, "CON"));
  }
  // A last line ended by a CR alone is an ordinary line.
  MemoryRun run({"n\r"}, false, false);
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "n");
  EXPECT_TRUE(
      Stops([&] { ReadRecord(*run.units, kConsoleUnit); }, 6501, StatementKind::Read, "CON"));
}

TEST(TerminalConnectionTest, TypedLines) {
  // At a terminal every read is one line; Ctrl-D after text ends a line without LF.
  MemoryRun run({"one\n", "two", "three\n", ""}, true, true);
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "one");
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "two");
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "three");
  // Ctrl-D on an empty line.
  EXPECT_TRUE(
      Stops([&] { ReadRecord(*run.units, kConsoleUnit); }, 6501, StatementKind::Read, "CON"));
}

TEST(TerminalConnectionTest, TypedLineTooLong) {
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

TEST(TerminalConnectionTest, ReadThatTakesNothingStillTakesALine) {
  MemoryRun run({"skipped\nkept\n"});
  ReadStatement read = run.units->StartRead(kConsoleUnit);
  InputRecord& r = read.input();
  r.EndInputRecord();
  EXPECT_EQ(ReadRecord(*run.units, kConsoleUnit), "kept");
}

TEST(TerminalConnectionTest, PositionWithinALine) {
  MemoryRun run({"abcdef\r\n"});
  ReadStatement read = run.units->StartRead(kConsoleUnit);
  InputRecord& r = read.input();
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

TEST(TerminalConnectionTest, ReadFailure) {
  MemoryRun run({"x\n"});
  run.os.AddFault(OsOp::Read, 1, OsCause::Other, 5);
  EXPECT_TRUE(
      Stops([&] { ReadRecord(*run.units, kConsoleUnit); }, 6500, StatementKind::Read, "CON"));
}

TEST(TerminalConnectionTest, ShortWritesAreContinued) {
  MemoryRun run;
  run.os.LimitWrites(3);
  WriteRecord(*run.units, kConsoleUnit, " a long record");
  EXPECT_EQ(run.os.output(), "a long record");
}

TEST(TerminalConnectionTest, BrokenConsoleStopsOnceWithoutClosingLineEnd) {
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

TEST(TerminalConnectionTest, BrokenPipeIsNamed) {
  MemoryRun run;
  run.os.AddFault(OsOp::Write, 1, OsCause::BrokenPipe, EPIPE, 1);
  const auto write = [&] { WriteRecord(*run.units, kConsoleUnit, " text"); };
  EXPECT_EQ(testing::StopText(write), "broken pipe");
  EXPECT_EQ(testing::StopDetail(write), "no stop");  // the console has failed: nothing is sent
}

}  // namespace
}  // namespace zelkova
