// ScreenModel: the cells of a terminal as the bytes that the program sent it left them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelkova {

// Follows what a Linux terminal that takes cursor sequences shows of the bytes it is sent, so
// that the whole screen can be drawn again from here. It takes:
// - the characters that ScanSequence finds, each on CellWidth cells: a wide character on two,
//   a combining mark joined to the character before it; a character that does not fit the
//   rest of the row, or comes after one that filled its last column, wraps to the next row;
//   any other byte of 0x80 and above is one cell of U+FFFD;
// - CR, LF (with the carriage return that the terminal's output processing gives it when
//   `newlineReturns`), BS, TAB (to the next multiple of 8), FF and VT (as LF), and BEL and the
//   other control bytes, which change no cell;
// - the sequences ESC [ n A, B, C, D (cursor moves), ESC [ n G and ESC [ r ; c H or f (cursor
//   placing), ESC [ n J (erase in screen) and ESC [ n K (erase in row); every other escape or
//   control sequence is taken whole and changes nothing.
// A line feed at the bottom row scrolls the screen up. The bytes may come in any pieces: a
// sequence or a character cut at the end of one piece is finished by the next.
//
// A cell holds the UTF-8 text of its character and its marks: a blank when empty, "" for the
// right half of a wide character. Writing over either half of a wide character blanks the
// other, as terminals do.
class ScreenModel {
 public:
  ScreenModel(int columns, int rows, bool newlineReturns = true);

  // Interprets `bytes` as the terminal does.
  void Take(std::string_view bytes);
  // The terminal took a new size: the cells at the top left are kept, a wide character cut at
  // the right edge is blanked, and the cursor stays inside.
  void Resize(int columns, int rows);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int cursorColumn() const { return column_; }
  int cursorRow() const { return row_; }
  // A character was written at the row's last column: the cursor stays on it, and the next
  // character goes to the start of the next row.
  bool wrapPending() const { return wrapPending_; }
  // No sequence or character waits for its rest.
  bool settled() const { return partial_.empty(); }

  const std::string& Cell(int column, int row) const {
    return cells_[Index(column, row, columns_)];
  }
  // The cells of `row` one after the other.
  std::string Row(int row) const;
  // The lowest row that holds anything but blanks, or -1 when the screen is blank.
  int LowestWritten() const;

  // Appends the bytes that draw the whole model on the terminal, whatever it shows: the screen
  // cleared, the text of every row, and the cursor placed, in its wrap state too.
  void AppendRepaint(std::string& out) const;

 private:
  // The place of a cell in a screen `columns` wide.
  static std::size_t Index(int column, int row, int columns) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
           static_cast<std::size_t>(column);
  }
  std::string& At(int column, int row) { return cells_[Index(column, row, columns_)]; }
  // Takes the bytes at data[0, count); returns the bytes taken, fewer when a sequence or a
  // character is cut at the end.
  std::size_t TakeControl(const char* data, std::size_t count);
  std::size_t TakeEscape(const char* data, std::size_t count);
  void Put(std::string_view text, int cells);
  void Join(std::string_view mark);
  void LineFeed();
  // Blanks the cells [from, to) of `row`, and the half of a wide character left outside them.
  void Erase(int row, int from, int to);
  void ControlSequence(char final, const int* numbers, int count);

  int columns_;
  int rows_;
  bool newlineReturns_;
  std::vector<std::string> cells_;  // row after row
  int column_ = 0;
  int row_ = 0;
  bool wrapPending_ = false;
  std::string partial_;  // the start of a sequence or character cut at the end of a piece
};

}  // namespace zelkova
