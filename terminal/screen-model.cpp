// ScreenModel: the bytes sent to a terminal, interpreted into its cells, and the bytes that
// draw the cells again.
#include "terminal/screen-model.h"

#include <algorithm>

#include "terminal/cell-width.h"
#include "terminal/decimal-digits.h"
#include "terminal/terminal.h"
#include "terminal/utf8-sequence.h"

namespace zelkova {
namespace {

constexpr char kEscape = '\x1b';
constexpr std::string_view kBlank = " ";
constexpr std::string_view kReplacement = "\xef\xbf\xbd";  // U+FFFD
constexpr int kTabStop = 8;
// Further parameters are passed over, not stored; ControlSequence reads at most the first two.
constexpr int kMostNumbers = 4;

}  // namespace

// Sizes below 1 are raised to 1, so columns_ - 1 and rows_ - 1 are always valid places. The cells
// are sized from columns_ and rows_, which must therefore stay declared before cells_ in the
// class.
ScreenModel::ScreenModel(int columns, int rows, bool newlineReturns)
    : columns_(std::max(columns, 1)),
      rows_(std::max(rows, 1)),
      newlineReturns_(newlineReturns),
      cells_(static_cast<std::size_t>(columns_ * rows_), std::string(kBlank)) {}

std::string ScreenModel::Row(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) text += Cell(column, row);
  return text;
}

// A blank that was written counts the same as an empty cell, so a row of typed spaces is passed
// over.
int ScreenModel::LowestWritten() const {
  for (int row = rows_ - 1; row >= 0; --row) {
    for (int column = 0; column < columns_; ++column) {
      if (Cell(column, row) != kBlank) return row;
    }
  }
  return -1;
}

void ScreenModel::Resize(int columns, int rows) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  // A cell's index depends on the width, so the cells move to a new grid: the first cell of row 1
  // goes from index 10 to 8 when 10 columns become 8.
  std::vector<std::string> cells(static_cast<std::size_t>(columns * rows), std::string(kBlank));
  for (int row = 0; row < std::min(rows, rows_); ++row) {
    for (int column = 0; column < std::min(columns, columns_); ++column) {
      // The target is indexed by the new width and At by the old one, so columns_ must not change
      // before this loop ends.
      cells[Index(column, row, columns)] = std::move(At(column, row));
    }
    // A wide character whose right half is cut off goes whole.
    if (columns < columns_ && Cell(columns, row).empty()) {
      // With 10 columns cut to 8 and a wide character on columns 7 and 8, the old cell 8 is "", so
      // the new column 7 becomes a blank.
      cells[static_cast<std::size_t>(row * columns + columns - 1)].assign(1, ' ');
    }
  }
  cells_ = std::move(cells);
  columns_ = columns;
  rows_ = rows;
  column_ = std::min(column_, columns_ - 1);
  row_ = std::min(row_, rows_ - 1);
  // After 10 columns grow to 12, a cursor on column 9 has room to its right; a wait kept here
  // would send the next character to a new row.
  wrapPending_ = false;
}

// Each step hands the bytes at the front to one handler and moves on by the number it took. Zero
// means that a sequence or character is cut, and the rest is kept in partial_ for the next call.
void ScreenModel::Take(std::string_view bytes) {
  // Declared outside the block because `bytes` and `data` point into it until the loop ends.
  std::string joined;
  if (!partial_.empty()) {
    joined = std::move(partial_);
    joined += bytes;
    // A moved-from string may still hold text, and settled() relies on this one being empty.
    partial_.clear();
    bytes = joined;
  }
  const char* data = bytes.data();
  std::size_t count = bytes.size();
  while (count > 0) {
    // Read as unsigned, since a signed char of 0x80 and above would be negative and pass for a
    // control byte.
    const auto byte = static_cast<unsigned char>(*data);
    std::size_t taken = 0;
    // Tested before the control bytes, because ESC (0x1B) is itself below 0x20.
    if (byte == kEscape) {
      taken = TakeEscape(data, count);
    } else if (byte < 0x20 || byte == 0x7F) {
      taken = TakeControl(data, count);
    } else if (byte < 0x80) {
      Put(std::string_view(data, 1), 1);
      taken = 1;
    } else {
      const Sequence s = ScanSequence(data, count);
      if (s.kind == SequenceKind::Unfinished) {
        taken = 0;
      } else if (s.kind == SequenceKind::Character) {
        const int cells = CellWidth(data, s.length);
        if (cells == 0) {
          Join(std::string_view(data, s.length));
        } else {
          Put(std::string_view(data, s.length), cells);
        }
        taken = s.length;
      } else {
        Put(kReplacement, 1);
        // One byte is taken, so what follows is read afresh: in C3 28 the first byte gives U+FFFD
        // and the second still shows as "(".
        taken = 1;
      }
    }
    if (taken == 0) {
      partial_.assign(data, count);
      return;
    }
    data += taken;
    count -= taken;
  }
}

std::size_t ScreenModel::TakeControl(const char* data, std::size_t) {
  switch (*data) {
    case '\r':
      column_ = 0;
      wrapPending_ = false;
      break;
    case '\n':
      if (newlineReturns_) column_ = 0;
      LineFeed();
      break;
    case '\v':
    case '\f':
      LineFeed();
      break;
    case '\b':
      // BS stops at column 0 and never goes up a row. While waiting to wrap the cursor is still on
      // the last character, so "abcdefghij", BS, "X" on 10 columns replaces the i.
      if (column_ > 0) --column_;
      wrapPending_ = false;
      break;
    case '\t':
      // From column 3 to 8, from 8 to 16, but no further than the last column: on 10 columns a tab
      // at 8 stops at 9. The cells passed over keep their text.
      column_ = std::min(columns_ - 1, (column_ / kTabStop + 1) * kTabStop);
      wrapPending_ = false;
      break;
    default:
      break;  // BEL, NUL and the others show nothing
  }
  return 1;
}

// Returns the length of the whole sequence, or 0 when its end has not arrived; nothing is changed
// before the end is seen, so a cut sequence can be read again from its ESC.
std::size_t ScreenModel::TakeEscape(const char* data, std::size_t count) {
  if (count < 2) return 0;
  std::size_t i = 1;
  if (data[1] != '[') {
    // ESC, intermediate bytes, one final byte.
    while (i < count && data[i] >= 0x20 && data[i] <= 0x2F) ++i;
    return i < count ? i + 1 : 0;
  }
  // ESC [, parameter bytes, intermediate bytes, one final byte.
  i = 2;
  int numbers[kMostNumbers] = {};
  int k = 0;
  bool plain = true;  // no private marker among the parameters
  while (i < count && data[i] >= 0x30 && data[i] <= 0x3F) {
    const char c = data[i];
    if (IsDecimalDigit(c)) {
      // A number that has reached 10000 takes no more digits, which keeps a long run of them from
      // overflowing an int. The limits of the screen cut it down later.
      if (k < kMostNumbers && numbers[k] < 10000) {
        numbers[k] = AppendDigit(numbers[k], DecimalDigit(c));
      }
    } else if (c == ';') {
      // An omitted number stays 0: ESC [ ; 5 H gives 0 and 5.
      ++k;
    } else {
      // A sequence such as ESC [ ? 2004 h is still read to its end, so that none of it shows as
      // text, but it is not carried out.
      plain = false;
    }
    ++i;
  }
  bool intermediates = false;
  while (i < count && data[i] >= 0x20 && data[i] <= 0x2F) {
    intermediates = true;
    ++i;
  }
  if (i >= count) return 0;
  // A byte that cannot end the sequence ends it unfinished, and is taken on its own.
  if (data[i] < 0x40 || data[i] > 0x7E) return i;
  // k counts the semicolons and may run past the array, hence the limit on the count passed.
  if (plain && !intermediates) ControlSequence(data[i], numbers, std::min(k + 1, kMostNumbers));
  return i + 1;
}

void ScreenModel::ControlSequence(char final, const int* numbers, int count) {
  const int n = std::max(numbers[0], 1);  // a count: 0 or none means 1
  switch (final) {
    case 'A':
      row_ = std::max(0, row_ - n);
      break;
    case 'B':
      row_ = std::min(rows_ - 1, row_ + n);
      break;
    case 'C':
      column_ = std::min(columns_ - 1, column_ + n);
      break;
    case 'D':
      column_ = std::max(0, column_ - n);
      break;
    case 'G':
      // Columns are counted from 1 in the sequence and from 0 here: ESC [ 5 G goes to column 4.
      column_ = std::min(columns_ - 1, n - 1);
      break;
    case 'H':
    case 'f':
      row_ = std::min(rows_ - 1, n - 1);
      // A column that is missing or 0 means the first: ESC [ 2 f goes to row 1, column 0.
      column_ = std::min(columns_ - 1, std::max(count > 1 ? numbers[1] : 0, 1) - 1);
      break;
    case 'J':
      // The number itself is used, not n, because 0 and 1 name different erases.
      switch (numbers[0]) {
        case 0:
          Erase(row_, column_, columns_);
          for (int row = row_ + 1; row < rows_; ++row) Erase(row, 0, columns_);
          break;
        case 1:
          for (int row = 0; row < row_; ++row) Erase(row, 0, columns_);
          // The cell under the cursor is erased too, hence column_ + 1.
          Erase(row_, 0, column_ + 1);
          break;
        case 2:
          for (int row = 0; row < rows_; ++row) Erase(row, 0, columns_);
          break;
        default:
          break;
      }
      return;  // an erase leaves the cursor and its wrap state as they were
    case 'K':
      switch (numbers[0]) {
        case 0:
          Erase(row_, column_, columns_);
          break;
        case 1:
          Erase(row_, 0, column_ + 1);
          break;
        case 2:
          Erase(row_, 0, columns_);
          break;
        default:
          break;
      }
      return;
    default:
      return;  // changes nothing shown, the wrap state included
  }
  wrapPending_ = false;
}

void ScreenModel::Erase(int row, int from, int to) {
  from = std::clamp(from, 0, columns_);
  to = std::clamp(to, from, columns_);
  if (from == to) return;
  // `from` is the right half of a wide character that starts outside the range. This must be
  // looked at before the loop below overwrites the "" that shows it.
  if (Cell(from, row).empty() && from > 0) At(from - 1, row).assign(1, ' ');
  // `to` is the right half of a wide character whose left half is about to be blanked.
  if (to < columns_ && Cell(to, row).empty()) At(to, row).assign(1, ' ');
  for (int column = from; column < to; ++column) At(column, row).assign(1, ' ');
}

// Moves down without changing the column; a caller that wants column 0 sets it itself.
void ScreenModel::LineFeed() {
  wrapPending_ = false;
  if (row_ + 1 < rows_) {
    ++row_;
    return;
  }
  const auto width = static_cast<std::ptrdiff_t>(columns_);
  // Every row moves up by one while row_ stays at the bottom. On a screen of one row nothing is
  // moved, and the row is just blanked.
  std::move(cells_.begin() + width, cells_.end(), cells_.begin());
  for (auto cell = cells_.end() - width; cell != cells_.end(); ++cell) cell->assign(1, ' ');
}

void ScreenModel::Put(std::string_view text, int cells) {
  // On a screen one column wide, a wide character is kept in a single cell with no right half.
  cells = std::min(cells, columns_);
  // A wide character at column 9 of 10 needs 11 columns, so it goes to the next row and column 9
  // keeps what it had.
  if (wrapPending_ || column_ + cells > columns_) {
    column_ = 0;
    LineFeed();
  }
  // Writing over half of a wide character blanks its other half.
  Erase(row_, column_, column_ + cells);
  At(column_, row_) = std::string(text);
  if (cells == 2) At(column_ + 1, row_).clear();
  // After the last column the cursor stays on the character written there, waiting to wrap.
  if (column_ + cells >= columns_) {
    // The cursor stays on the character's first cell: column 8 for a wide one on columns 8 and 9
    // of 10. Join relies on this to find the character.
    wrapPending_ = true;
  } else {
    column_ += cells;
  }
}

void ScreenModel::Join(std::string_view mark) {
  int column = wrapPending_ ? column_ : column_ - 1;
  // "" is the right half of a wide character, whose text, and so its marks, belong in the cell to
  // the left.
  if (column > 0 && Cell(column, row_).empty()) --column;
  // A mark with no character before it on the row shows nothing.
  if (column < 0) return;
  At(column, row_).append(mark.data(), mark.size());
}

void ScreenModel::AppendRepaint(std::string& out) const {
  AppendClearScreen(out);
  for (int row = 0; row < rows_; ++row) {
    int end = columns_;
    while (end > 0 && Cell(end - 1, row) == kBlank) --end;
    // The clearing has already left the row blank.
    if (end == 0) continue;
    // Each row is placed by itself, which also ends the wait to wrap after a full row, so that
    // even a full bottom row does not scroll the screen.
    AppendCursorPlace(out, 0, row);
    // Blanks before and between the text are sent as spaces. The "" of a right half adds nothing,
    // as the wide character itself moves the terminal on by two.
    for (int column = 0; column < end; ++column) out += Cell(column, row);
  }
  if (wrapPending_) {
    // The character at the last column written again leaves the terminal waiting to wrap.
    AppendCursorPlace(out, column_, row_);
    out += Cell(column_, row_);
  } else {
    AppendCursorPlace(out, column_, row_);
  }
}

}  // namespace zelkova
