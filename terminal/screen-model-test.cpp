// The screen model against a terminal emulator: the same bytes give the same cells and cursor,
// and the model's repaint draws the same screen again.
#include "terminal/screen-model.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdint>
#include <string>
#include <vector>

#include "terminal/glyphs.h"
#include "terminal/utf8-sequence.h"

namespace zelkova {
namespace {

// A terminal emulator of `columns` by `rows` in UTF-8, read cell by cell as the model is.
class Emulator {
 public:
  Emulator(int columns, int rows) : vterm_(vterm_new(rows, columns)), columns_(columns) {
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vterm_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Take(const std::string& bytes) { vterm_input_write(vterm_, bytes.data(), bytes.size()); }

  // As ScreenModel::Cell: a blank for an empty cell, "" for the right half of a wide character.
  std::string Cell(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    if (cell.chars[0] == static_cast<std::uint32_t>(-1)) return "";
    if (cell.chars[0] == 0) return " ";
    std::string text;
    for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cell.chars[k] != 0; ++k) {
      AppendUtf8(text, cell.chars[k]);
    }
    return text;
  }
  std::string Row(int row) const {
    std::string text;
    for (int column = 0; column < columns_; ++column) text += Cell(column, row);
    return text;
  }
  VTermPos Cursor() const {
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &cursor);
    return cursor;
  }

 private:
  VTerm* vterm_;
  VTermScreen* screen_ = nullptr;
  int columns_;
};

// The emulator takes the bytes as a terminal's output processing hands them on: with
// `newlineReturns`, each LF as CR LF.
std::string AsSent(const std::string& bytes, bool newlineReturns) {
  if (!newlineReturns) return bytes;
  std::string sent;
  for (const char c : bytes) {
    if (c == '\n') sent += '\r';
    sent += c;
  }
  return sent;
}

void ExpectAlike(const ScreenModel& model, const Emulator& emulator) {
  for (int row = 0; row < model.rows(); ++row) {
    EXPECT_EQ(model.Row(row), emulator.Row(row)) << "row " << row;
  }
  EXPECT_EQ(model.cursorRow(), emulator.Cursor().row);
  EXPECT_EQ(model.cursorColumn(), emulator.Cursor().col);
}

std::string AllGlyphs() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  std::string glyphs(bytes.size() * kGlyphBytes, '\0');
  glyphs.resize(RenderGlyphs(bytes.data(), bytes.size(), glyphs.data()));
  return glyphs;
}

struct Stream {
  int line;
  int columns;
  int rows;
  std::string bytes;
};

// Byte streams of the kinds the program sends, on small screens so that the edges are met.
std::vector<Stream> Streams() {
  const std::string wide = "\xe6\x97\xa5";   // two cells
  const std::string acute = "\xcc\x81";      // a combining mark
  const std::string arrow = "\xe2\x86\x93";  // the glyph of 0x19
  return {
      {__LINE__, 10, 4, "hello"},
      {__LINE__, 10, 4, "ab\rX"},
      {__LINE__, 10, 4, "ab\ncd\r\nef"},
      {__LINE__, 10, 4, "abc\b\bX\b\b\b\bY"},
      {__LINE__, 10, 4, "ab\fc\vd\ae"},
      {__LINE__, 20, 4, "a\tb\tc"},
      // Carriage control '1' before a record: CR LF FF BS SP CR.
      {__LINE__, 10, 4, "top\r\n\f\b \rnext"},
      // Characters of two and three bytes, wide ones, combining marks, four-byte ones.
      {__LINE__, 10, 4, "\xc3\xa9t\xc3\xa9 " + arrow + " \xe2\x82\xac"},
      {__LINE__, 10, 4, wide + "x" + wide + wide},
      {__LINE__, 10, 4, "e" + acute + "x" + wide + acute + "y"},
      {__LINE__, 10, 4, "\xf0\x9f\x98\x80z\xf0\x90\x8c\xb0"},
      // Wrapping at the right edge: text, a wide character that does not fit the last column,
      // and the wait to wrap after the last column, ended by CR, LF, BS and cursor moves.
      {__LINE__, 10, 4, "abcdefghijklmnopqrstuvwxy"},
      {__LINE__, 10, 4, "abcdefghi" + wide + "k"},
      {__LINE__, 10, 4, "abcdefghij"},
      {__LINE__, 10, 4, "abcdefgh" + wide},
      {__LINE__, 10, 4, "abcdefghij\x1b[K"},
      {__LINE__, 10, 4, "abcdefghij\rX"},
      {__LINE__, 10, 4, "abcdefghij\nX"},
      {__LINE__, 10, 4, "abcdefghij\bX"},
      {__LINE__, 10, 4, "abcdefghij\x1b[2DX"},
      {__LINE__, 10, 4, "abcdefghij\x1b[3;4HX"},
      {__LINE__, 10, 4, "abcdefghij" + acute + "X"},
      {__LINE__, 10, 4, "abcdefgh" + wide + "X"},
      // Scrolling at the bottom: by line feeds and by wrapping.
      {__LINE__, 10, 4, "1\r\n2\r\n3\r\n4\r\n5\r\n6"},
      {__LINE__, 10, 4, "\x1b[4;1H0123456789abcdefghijklmnopqrstu"},
      {__LINE__, 10, 4, "\x1b[4;1Hbottom\n\nlast"},
      // The program's own sequences: clearing, placing, moves, erasing.
      {__LINE__, 10, 4, "garbage\x1b[H\x1b[2J\x1b[2;3Hab\x1b[1;1Hc"},
      {__LINE__, 10, 4, "abc\x1b[5Cx\x1b[20Cy\x1b[3Dz\x1b[30Dw"},
      {__LINE__, 10, 4, "abc\x1b[Bd\x1b[2Ae\x1b[9Bf\x1b[Gg\x1b[5Gh"},
      {__LINE__, 10, 4, "\x1b[9;99HX\x1b[HY\x1b[;5HZ\x1b[2fW"},
      {__LINE__, 10, 4, "0123456789\r\n0123456789\x1b[1;4H\x1b[K\x1b[2;4H\x1b[1K"},
      {__LINE__, 10, 4, "0123456789\r\n0123456789\r\n0123\x1b[2;5H\x1b[J"},
      {__LINE__, 10, 4, "0123456789\r\n0123456789\r\n0123\x1b[2;5H\x1b[1J"},
      {__LINE__, 10, 4, "0123456789\x1b[1;3H\x1b[2Kx"},
      {__LINE__, 10, 4, "0123456789\x1b[Kx"},
      // The editor's drawing of a field: to its column, the text, the rest erased, back.
      {__LINE__, 20, 4, "Name: old text here\r\x1b[6Cnew\x1b[K\x1b[2D"},
      // A wide character erased whole, overwritten whole, and shown again.
      {__LINE__, 10, 4, wide + wide + "\x1b[1;1H\x1b[Kz" + wide},
      {__LINE__, 10, 4, wide + wide + "\x1b[1;1Hab"},
      // Sequences that change no cell: modes, attributes, charsets, saving the cursor.
      {__LINE__, 10, 4,
       "a\x1b[?2004hb\x1b[1mc\x1b[0md\x1b(Be\x1b"
       "7f\x1b[6ng"},
      // Bytes that are no character: U+FFFD, one cell each.
      {__LINE__, 10, 4,
       "a\xff"
       "b\xc3(c"},
      // Every glyph, on a screen of the dialogue's size.
      {__LINE__, 80, 25, AllGlyphs()},
  };
}

TEST(ScreenModel, TakesBytesAsATerminalEmulatorDoes) {
  for (const bool newlineReturns : {false, true}) {
    for (const Stream& s : Streams()) {
      SCOPED_TRACE(s.line);
      SCOPED_TRACE(newlineReturns);
      ScreenModel model(s.columns, s.rows, newlineReturns);
      model.Take(s.bytes);
      Emulator emulator(s.columns, s.rows);
      emulator.Take(AsSent(s.bytes, newlineReturns));
      ExpectAlike(model, emulator);
      EXPECT_TRUE(model.settled());
    }
  }
}

TEST(ScreenModel, TakesBytesInAnyPieces) {
  for (const Stream& s : Streams()) {
    SCOPED_TRACE(s.line);
    ScreenModel whole(s.columns, s.rows);
    whole.Take(s.bytes);
    for (std::size_t cut = 1; cut < s.bytes.size(); ++cut) {
      SCOPED_TRACE(cut);
      ScreenModel pieces(s.columns, s.rows);
      pieces.Take(std::string_view(s.bytes).substr(0, cut));
      pieces.Take(std::string_view(s.bytes).substr(cut));
      for (int row = 0; row < s.rows; ++row) ASSERT_EQ(pieces.Row(row), whole.Row(row));
      ASSERT_EQ(pieces.cursorColumn(), whole.cursorColumn());
      ASSERT_EQ(pieces.cursorRow(), whole.cursorRow());
      ASSERT_EQ(pieces.wrapPending(), whole.wrapPending());
    }
  }
}

TEST(ScreenModel, ItsRepaintDrawsTheSameScreenOverAnyOther) {
  for (const Stream& s : Streams()) {
    SCOPED_TRACE(s.line);
    ScreenModel model(s.columns, s.rows);
    model.Take(s.bytes);
    std::string repaint;
    model.AppendRepaint(repaint);
    // The terminal shows something else meanwhile, as after a shell's commands.
    Emulator emulator(s.columns, s.rows);
    emulator.Take("$ ls\r\nother text all over\r\n$ fg\r\n");
    emulator.Take(repaint);
    ExpectAlike(model, emulator);
    // The wrap state is the model's too: what follows lands alike.
    std::string more = "Z";
    more += "\xe6\x97\xa5\r\nnext";
    model.Take(more);
    emulator.Take(AsSent(more, true));
    ExpectAlike(model, emulator);
  }
}

TEST(ScreenModel, TheLowestRowWrittenIsTheLowestThatIsNotBlank) {
  struct Case {
    int line;
    std::string bytes;
    int lowest;
  };
  const Case cases[] = {
      {__LINE__, "", -1},
      {__LINE__, "\x1b[3;1H   ", -1},
      {__LINE__, "a", 0},
      {__LINE__, "\x1b[3;5Hx\x1b[1;1H", 2},
      {__LINE__, "\x1b[4;1Hx\x1b[K\r\n\r\n", 3},
      {__LINE__, "\x1b[4;1Hx\x1b[1;1H\x1b[2J", -1},
      {__LINE__, "\x1b[2;1Hx\x1b[3;4Hy\x1b[3;4H\x1b[K", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScreenModel model(10, 6);
    model.Take(c.bytes);
    EXPECT_EQ(model.LowestWritten(), c.lowest);
  }
}

TEST(ScreenModel, ANewSizeKeepsTheTopLeft) {
  ScreenModel model(10, 4);
  model.Take(
      "0123456\xe6\x97\xa5"
      "9\r\nabc\r\n\r\nlast\x1b[4;9H");
  model.Resize(8, 3);
  EXPECT_EQ(model.Row(0), "0123456 ");  // the wide character cut at the edge goes whole
  EXPECT_EQ(model.Row(1), "abc     ");
  EXPECT_EQ(model.Row(2), "        ");
  EXPECT_EQ(model.cursorColumn(), 7);
  EXPECT_EQ(model.cursorRow(), 2);
  model.Resize(12, 5);
  EXPECT_EQ(model.Row(0), "0123456     ");
  EXPECT_EQ(model.Row(4), "            ");
  EXPECT_EQ(model.cursorColumn(), 7);
}

}  // namespace
}  // namespace zelkova
