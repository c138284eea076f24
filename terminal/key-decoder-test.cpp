// The keys decoded from a terminal's bytes, whole or in pieces.
#include "terminal/key-decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace zelkova {
namespace {

// Runs DecodeKey over tables of byte strings and compares the key, the number of bytes taken and
// the bytes handed back. kKeys holds the terminal's own control characters that the tests start
// from; the test of changed settings works on a copy, so the others still see these values.
// Finished keys are decoded with `complete` false, which shows that they need no timeout to be
// recognised. Unfinished ones are decoded twice, first as if more bytes may come and then as if
// none will.
const OsKeyCharacters kKeys{3, 0x1C, 0x1A, 4, 0x7F, 0x16};

TEST(KeyDecoder, DecodesTheKeysOfTheUsualTerminals) {
  struct Case {
    int line;
    // A std::string can carry the NUL row, which as a plain literal would be an empty string. Rows
    // with a letter such as b or d right after ESC write it as \033, because a \x escape would
    // take that letter as another hex digit.
    std::string bytes;
    Key key;
    // Smaller than the size of `bytes` when something follows the key: "ab" gives 1, and the b is
    // left for the next call.
    std::size_t used;
  };
  const Case cases[] = {
      {__LINE__, "a", Key::Character, 1},
      {__LINE__, "ab", Key::Character, 1},
      {__LINE__, "\xc3\xa9x", Key::Character, 2},
      {__LINE__, "\xe6\x97\xa5", Key::Character, 3},
      {__LINE__, "\xf0\x9f\x98\x80", Key::Character, 4},
      {__LINE__, "\xff", Key::Character, 1},
      {__LINE__, "\xc3x", Key::Character, 1},  // a lead byte that nothing continues
      // The one UTF-8 rule: a malformed sequence is one byte, a well-formed one is whole.
      {__LINE__, "\xed\xa0\x80", Key::Character, 1},      // an encoded surrogate
      {__LINE__, "\xe0\x80\xaf", Key::Character, 1},      // overlong
      {__LINE__, "\xf4\x90\x80\x80", Key::Character, 1},  // past U+10FFFF
      {__LINE__, "\xc2\x85", Key::Character, 2},          // U+0085, shown as two glyphs
      {__LINE__, "\xe2\x80\x8b", Key::Character, 3},      // U+200B, a format character
      {__LINE__, "\r", Key::Enter, 1},
      {__LINE__, "\n", Key::Enter, 1},
      {__LINE__, "\x1b[D", Key::Left, 3},
      {__LINE__, "\x1bOD", Key::Left, 3},
      {__LINE__, "\x1b[C", Key::Right, 3},
      {__LINE__, "\x1b[A", Key::Up, 3},
      {__LINE__, "\x1bOB", Key::Down, 3},
      {__LINE__, "\x1b[H", Key::Home, 3},
      {__LINE__, "\x1bOH", Key::Home, 3},
      {__LINE__, "\x1b[1~", Key::Home, 4},
      {__LINE__, "\x1b[7~", Key::Home, 4},
      {__LINE__, "\x1b[F", Key::End, 3},
      {__LINE__, "\x1bOF", Key::End, 3},
      {__LINE__, "\x1b[4~", Key::End, 4},
      {__LINE__, "\x1b[8~", Key::End, 4},
      {__LINE__, "\x1b[3~", Key::Delete, 4},
      {__LINE__, "\x1b[1;2D", Key::Left, 6},
      {__LINE__, "\x1b[1;5D", Key::WordLeft, 6},
      {__LINE__, "\x1b[1;5C", Key::WordRight, 6},
      {__LINE__, "\x1bOd", Key::WordLeft, 3},
      {__LINE__, "\x1bOc", Key::WordRight, 3},
      {__LINE__, "\x02", Key::Left, 1},
      {__LINE__, "\x06", Key::Right, 1},
      {__LINE__, "\x14", Key::Transpose, 1},
      {__LINE__, "\x19", Key::Yank, 1},
      {__LINE__, "\x1b[15~", Key::Unknown, 5},
      {__LINE__, "\x1b[12;40R", Key::CursorReport, 8},
      // Esc before a whole key gives it Alt: with Enter and the signal keys it is the key
      // alone, with any other a key of no meaning, taken whole.
      {__LINE__, "\x1bx", Key::Unknown, 2},
      {__LINE__, "\x1b\x1b[D", Key::Unknown, 4},
      {__LINE__, "\x1b\xc3\xa9", Key::Unknown, 3},
      {__LINE__, "\033b", Key::WordLeft, 2},
      {__LINE__, "\033B", Key::WordLeft, 2},
      {__LINE__, "\033f", Key::WordRight, 2},
      {__LINE__, "\033F", Key::WordRight, 2},
      {__LINE__, "\033d", Key::KillWordAfter, 2},
      {__LINE__, "\033D", Key::KillWordAfter, 2},
      {__LINE__, "\x1b\x7f", Key::KillWordBefore, 2},
      {__LINE__, "\x1b\x08", Key::KillWordBefore, 2},
      {__LINE__, "\x1b\033b", Key::Unknown, 3},
      {__LINE__, "\x1b\r", Key::Enter, 2},
      {__LINE__, "\x1b\x1b\r", Key::Enter, 3},
      {__LINE__, "\x1b\x03", Key::Interrupt, 2},
      {__LINE__, "\x1b\x1b\x1b[12;40Rx", Key::Unknown, 10},
      {__LINE__, "\x01", Key::Home, 1},
      {__LINE__, "\x05", Key::End, 1},
      {__LINE__, "\x7f", Key::Backspace, 1},
      {__LINE__, "\x08", Key::Backspace, 1},
      {__LINE__, "\t", Key::Tab, 1},
      {__LINE__, "\x0b", Key::KillToEnd, 1},
      {__LINE__, "\x15", Key::KillToStart, 1},
      {__LINE__, "\x17", Key::KillWord, 1},
      {__LINE__, "\x04", Key::EndOfInput, 1},
      {__LINE__, std::string(1, '\0'), Key::EndOfInput, 1},
      {__LINE__, "\x03", Key::Interrupt, 1},
      {__LINE__, "\x1c", Key::Quit, 1},
      {__LINE__, "\x1a", Key::Suspend, 1},
      {__LINE__, "\x16", Key::Literal, 1},
      {__LINE__, "\x07", Key::Unknown, 1},
  };
  for (const Case& c : cases) {
    // Names the table row in a failure message, since all rows share the same expectations.
    SCOPED_TRACE(c.line);
    KeyEvent event;
    EXPECT_EQ(DecodeKey(c.bytes, kKeys, false, event), c.used);
    EXPECT_EQ(event.key, c.key);
    // The bytes include each leading ESC. Two ESCs before ESC [ 12 ; 40 R make 2 + 8 = 10 bytes,
    // and the x after them stays out.
    EXPECT_EQ(event.bytes, c.bytes.substr(0, c.used));
  }
  KeyEvent report;
  // The event's bytes are a view into the argument, so the text must outlive the event; a string
  // literal does.
  DecodeKey("\x1b[12;40R", kKeys, false, report);
  EXPECT_EQ(report.row, 12);
  EXPECT_EQ(report.column, 40);
}

// ControlKey compares a byte with the terminal's settings before its fixed Ctrl letters, so a
// setting wins where both claim the same byte.
TEST(KeyDecoder, TheTerminalsOwnCharactersComeFirst) {
  OsKeyCharacters keys = kKeys;
  keys.erase = 0x08;
  // With the default settings this byte is Home, as the first table shows.
  keys.interrupt = 0x01;  // stty intr ^A
  KeyEvent event;
  DecodeKey("\x01", keys, false, event);
  EXPECT_EQ(event.key, Key::Interrupt);
  // No byte equals -1, so 0x03 passes all the settings and reaches the fixed letters, where Ctrl-C
  // has no entry.
  keys.interrupt = -1;  // switched off
  DecodeKey("\x03", keys, false, event);
  EXPECT_EQ(event.key, Key::Unknown);
}

TEST(KeyDecoder, AnUnfinishedKeyWaitsForItsRestUnlessNoneIsComing) {
  struct Case {
    int line;
    std::string bytes;
    Key key;  // with nothing more coming
    // An escape sequence is taken with all its bytes, but a cut UTF-8 character gives up only its
    // first: E6 97 takes 1, and 97 is left for another call.
    std::size_t used;
  };
  const Case cases[] = {
      {__LINE__, "\x1b", Key::Unknown, 1},
      {__LINE__, "\x1b[", Key::Unknown, 2},
      {__LINE__, "\x1b[1", Key::Unknown, 3},
      {__LINE__, "\x1b[12;4", Key::Unknown, 6},
      {__LINE__, "\x1bO", Key::Unknown, 2},
      {__LINE__, "\xe6\x97", Key::Character, 1},
      // Esc waits for the key after it, and gives it Alt whole.
      {__LINE__, "\x1b\x1b", Key::Unknown, 2},
      {__LINE__, "\x1b\xc3", Key::Unknown, 2},
      {__LINE__, "\x1b\x1b[", Key::Unknown, 3},
      {__LINE__, "\x1b\x1b\x1b[1;", Key::Unknown, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    KeyEvent event;
    // Zero asks the caller to keep the bytes and try again with more behind them.
    EXPECT_EQ(DecodeKey(c.bytes, kKeys, false, event), 0u);
    EXPECT_EQ(DecodeKey(c.bytes, kKeys, true, event), c.used);
    EXPECT_EQ(event.key, c.key);
  }
  KeyEvent event;
  // With no byte to take the result is 0 even when `complete` is true, so here 0 does not mean
  // that a key is unfinished.
  EXPECT_EQ(DecodeKey("", kKeys, true, event), 0u);
}

}  // namespace
}  // namespace zelkova
