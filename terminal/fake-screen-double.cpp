// The fake screen of the line editor's tests.
#include "terminal/fake-screen-double.h"

#include <algorithm>
#include <cstring>

#include "terminal/cell-width.h"
#include "terminal/utf8-sequence.h"

namespace zelkova {

// Plays a terminal as a grid of cells, so that tests can look at what would stand on the screen.
// Draw takes output bytes apart and applies them through Put and LineFeed, which share the cursor
// and the pending wrap; Write only records the bytes and passes them on. Sequences that Draw does
// not know gather in `unknown`, and one cut off at the end of the bytes is kept in partial_.
FakeScreen::FakeScreen(OsFiles& files, int columns, int rows)
    : FakeTerminal(&files),
      columns_(columns),
      rows_(rows),
      cells_(static_cast<std::size_t>(rows),
             std::vector<std::string>(static_cast<std::size_t>(columns), " ")) {
  terminals = {kStandardInput, kStandardOutput};
  sizes = {{columns, rows}};
  keyInput = true;
  environment["TERM"] = "xterm";
}

// The second cell of a wide character holds an empty string, so the text can have fewer characters
// than the row has columns.
std::string FakeScreen::Row(int row) const {
  std::string text;
  for (const std::string& cell : cells_[static_cast<std::size_t>(row)]) text += cell;
  return text;
}

OsResult FakeScreen::Write(int handle, const char* data, std::size_t count) {
  if (handle == kStandardOutput) written.append(data, count);
  return FakeTerminal::Write(handle, data, count);
}

// Narrowing drops the cells cut off on the right, and widening adds blank ones.
void FakeScreen::SizeChanged(OsTerminalSize size) {
  columns_ = size.columns;
  for (auto& row : cells_) row.resize(static_cast<std::size_t>(columns_), " ");
}

// On the last row the cursor stays and the grid moves up instead: the top row is lost and a blank
// one comes in below. The column is left alone, so a new line at the left edge needs '\r' as well.
void FakeScreen::LineFeed() {
  if (cursorRow + 1 < rows_) {
    ++cursorRow;
    return;
  }
  cells_.erase(cells_.begin());
  cells_.emplace_back(static_cast<std::size_t>(columns_), " ");
  ++scrolled;
}

// A character that fills the last column leaves the cursor there with a wrap pending. With 80
// columns the 80th character goes to column 79 and the cursor stays at 79; the 81st first moves to
// column 0 of the next row.
void FakeScreen::Put(const std::string& text, int cells) {
  if (cells == 0) {
    if (cursorColumn > 0) cells_[cursorRow][cursorColumn - 1] += text;
    return;
  }
  if (pendingWrap_) {
    cursorColumn = 0;
    LineFeed();
    pendingWrap_ = false;
  }
  auto& row = cells_[static_cast<std::size_t>(cursorRow)];
  row[static_cast<std::size_t>(cursorColumn)] = text;
  if (cells == 2 && cursorColumn + 1 < columns_) row[cursorColumn + 1] = "";
  cursorColumn += cells;
  if (cursorColumn >= columns_) {
    cursorColumn = columns_ - 1;
    pendingWrap_ = true;
  }
}

// partial_ is emptied on entry, so an unfinished tail is completed only if the caller passes it
// again at the front of `bytes`.
void FakeScreen::Draw(const std::string& bytes) {
  partial_.clear();
  for (std::size_t i = 0; i < bytes.size();) {
    const char c = bytes[i];
    if (c == '\x1b') {
      std::size_t j = i + 1;
      if (j >= bytes.size()) {
        partial_ = bytes.substr(i);
        return;
      }
      if (bytes[j] != '[') {
        unknown += bytes.substr(i, 2);
        i = j + 1;
        continue;
      }
      ++j;
      const bool privateMode = j < bytes.size() && bytes[j] == '?';
      if (privateMode) ++j;
      while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';')) ++j;
      if (j >= bytes.size()) {
        partial_ = bytes.substr(i);
        return;
      }
      // Skips ESC, '[' and a '?' if there is one: in ESC[?2004h the parameters are "2004" and the
      // final byte is 'h'.
      const std::size_t first = i + 2 + (privateMode ? 1 : 0);
      const std::string parameters = bytes.substr(first, j - first);
      // A missing count and a count of 0 both move by one, as on a real terminal.
      const int n = parameters.empty() ? 1 : std::max(1, std::atoi(parameters.c_str()));
      if (privateMode) {
        if (parameters == "2004" && (bytes[j] == 'h' || bytes[j] == 'l')) {
          pasteBrackets = bytes[j] == 'h';
        } else {
          unknown += bytes.substr(i, j - i + 1);
        }
        i = j + 1;
        continue;
      }
      switch (bytes[j]) {
        case 'C':
          cursorColumn = std::min(columns_ - 1, cursorColumn + n);
          break;
        case 'D':
          cursorColumn = std::max(0, cursorColumn - n);
          break;
        case 'K':
          for (int k = cursorColumn; k < columns_; ++k) cells_[cursorRow][k].assign(1, ' ');
          break;
        case 'J':
          if (parameters != "2") {
            unknown += bytes.substr(i, j - i + 1);
            break;
          }
          // Blanks the cells but leaves the cursor where it is; moving it takes a sequence of its
          // own.
          for (auto& row : cells_) {
            for (auto& cell : row) cell.assign(1, ' ');
          }
          break;
        case 'H': {
          const std::size_t semicolon = parameters.find(';');
          // Positions are sent counting from 1: ESC[5;10H gives row 4, column 9. A missing number
          // reads as 0, and the clamp turns the resulting -1 into 0.
          cursorRow = std::clamp(std::atoi(parameters.c_str()) - 1, 0, rows_ - 1);
          cursorColumn =
              semicolon == std::string::npos
                  ? 0
                  : std::clamp(std::atoi(parameters.c_str() + semicolon + 1) - 1, 0, columns_ - 1);
          break;
        }
        case 'n':
          // The reply counts from 1 as well: row 0, column 4 is answered with ESC[1;5R. With
          // answersCursor false the query gets no reply.
          if (parameters == "6" && answersCursor) {
            Answer("\x1b[" + std::to_string(cursorRow + 1) + ";" +
                   std::to_string(cursorColumn + 1) + "R");
          }
          break;
        default:
          unknown += bytes.substr(i, j - i + 1);
      }
      pendingWrap_ = false;
      i = j + 1;
      continue;
    }
    if (c == '\r' || c == '\n' || c == '\b' || c == '\a') {
      if (c == '\r') cursorColumn = 0;
      if (c == '\n') LineFeed();
      if (c == '\b') cursorColumn = std::max(0, cursorColumn - 1);
      if (c == '\a') ++bells;
      // A bell does not move the cursor, so a pending wrap outlives it.
      if (c != '\a') pendingWrap_ = false;
      ++i;
      continue;
    }
    // A character whose last bytes have not come yet is kept back whole, not drawn in pieces.
    const Sequence s = ScanSequence(bytes.data() + i, bytes.size() - i);
    if (s.kind == SequenceKind::Unfinished) {
      partial_ = bytes.substr(i);
      return;
    }
    if (s.kind == SequenceKind::Character) {
      Put(bytes.substr(i, s.length), CellWidth(bytes.data() + i, s.length));
      i += s.length;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    // Control bytes not handled above and stray bytes from 0x80 up take no cell and are only
    // noted.
    if (byte < 0x20 || byte == 0x7F || byte >= 0x80) {
      unknown += c;
    } else {
      Put(std::string(1, c), 1);
    }
    ++i;
  }
}

}  // namespace zelkova
