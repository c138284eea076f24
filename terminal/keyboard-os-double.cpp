// The keyboard and screen double of the line editor's tests.
#include "terminal/keyboard-os-double.h"

#include <algorithm>
#include <cstring>

#include "terminal/cell-width.h"
#include "terminal/utf8-sequence.h"

namespace zelkova {

// Plays a scripted terminal: Read and ReadKeys take the entries of `steps` from the front, and
// Write passes standard output to Draw, which interprets it on a grid of cells. A cursor query met
// while drawing queues its reply in answer_, which ReadKeys hands out before the next step.
// Sequences cut between writes wait in partial_, and pendingWrap_ remembers a full line until the
// next character or cursor movement. Resize and resume steps set events_, which stay set until
// TakeTerminalEvents collects them.
KeyboardOs::KeyboardOs(Os& real, int columns, int rows)
    : real_(real),
      columns_(columns),
      rows_(rows),
      cells_(static_cast<std::size_t>(rows),
             std::vector<std::string>(static_cast<std::size_t>(columns), " ")) {}

// The second cell of a wide character is an empty string, so the character appears once and the
// row has fewer characters than columns. `row` counts from 0 and must be on the screen, as it is
// not checked.
std::string KeyboardOs::Row(int row) const {
  std::string text;
  for (const std::string& cell : cells_[static_cast<std::size_t>(row)]) text += cell;
  return text;
}

// Every variable but TERM reads as unset, so the environment of the machine running the tests has
// no influence.
const char* KeyboardOs::Environment(const char* name) {
  return std::strcmp(name, "TERM") == 0 ? "xterm" : nullptr;
}

OsTerminalSize KeyboardOs::TerminalSize(int handle) {
  if (!IsTerminal(handle)) return {};
  return {columns_, rows_};
}

bool KeyboardOs::StartKeyInput(int, OsKeyCharacters& keys) {
  // A refusal leaves `keys` and the count of starts untouched.
  if (!keyInput) return false;
  keys = characters;
  ++starts;
  return true;
}

// Uses up one step per call and only its keys; text to show, resizes and resumes are not acted on
// here. An empty script reads as 0 bytes, the end of input.
OsResult KeyboardOs::Read(int, char* data, std::size_t count) {
  ++lineReads;
  if (steps.empty()) return {0};
  const std::string keys = steps.front().keys;
  steps.erase(steps.begin());
  const std::size_t n = std::min(count, keys.size());
  std::memcpy(data, keys.data(), n);
  return {static_cast<std::int64_t>(n)};
}

OsKeys KeyboardOs::ReadKeys(int, char* data, std::size_t count, int timeoutMs) {
  OsKeys keys;
  std::string bytes;
  if (!answer_.empty()) {
    // The swap also empties answer_, so the reply is delivered once.
    bytes.swap(answer_);
  } else if (!steps.empty()) {
    const KeyboardStep step = steps.front();
    steps.erase(steps.begin());
    // Drawn directly rather than through Write, so this text reaches the screen but not `written`.
    Draw(step.shown);
    if (step.resizeTo > 0 || step.resume) {
      if (step.resizeTo > 0) {
        columns_ = step.resizeTo;
        for (auto& row : cells_) row.resize(static_cast<std::size_t>(columns_), " ");
        events_.resized = true;
      }
      events_.resumed = events_.resumed || step.resume;
      // A resize or resume step ends the wait without keys, so any keys in the same step are not
      // delivered.
      keys.wait = OsKeyWait::Interrupted;
      return keys;
    }
    bytes = step.keys;
  } else {
    // Nothing more is typed: a wait with a limit ends, one without ends the input.
    keys.wait = timeoutMs >= 0 ? OsKeyWait::TimedOut : OsKeyWait::Ended;
    return keys;
  }
  if (bytes.size() > count) {
    // The rest comes with the next read.
    answer_ = bytes.substr(count) + answer_;
    bytes.resize(count);
  }
  std::memcpy(data, bytes.data(), bytes.size());
  keys.count = bytes.size();
  return keys;
}

void KeyboardOs::Suspend() {
  ++suspends;
  Draw(shownWhileStopped);
}

OsTerminalEvents KeyboardOs::TakeTerminalEvents() {
  // Copied before clearing, so each event is reported once.
  const OsTerminalEvents events = events_;
  events_ = {};
  return events;
}

OsResult KeyboardOs::Write(int handle, const char* data, std::size_t count) {
  // Output to other handles counts as fully written but is neither drawn nor recorded.
  if (handle != kStandardOutput) return {static_cast<std::int64_t>(count)};
  written.append(data, count);
  // Puts the cut-off start back in front: ESC [ in one write and K in the next act as one
  // sequence. The joined string is a copy, so Draw can clear partial_ at once.
  Draw(partial_ + std::string(data, count));
  return {static_cast<std::int64_t>(count)};
}

void KeyboardOs::LineFeed() {
  if (cursorRow + 1 < rows_) {
    ++cursorRow;
    return;
  }
  // On the bottom row the top row is dropped and a blank one added, while the cursor stays where
  // it is. The column is never changed here.
  cells_.erase(cells_.begin());
  cells_.emplace_back(static_cast<std::size_t>(columns_), " ");
  ++scrolled;
}

void KeyboardOs::Put(const std::string& text, int cells) {
  if (cells == 0) {
    if (cursorColumn > 0) cells_[cursorRow][cursorColumn - 1] += text;
    return;
  }
  // The wrap put off by the previous character happens only now that another one needs room.
  if (pendingWrap_) {
    cursorColumn = 0;
    LineFeed();
    pendingWrap_ = false;
  }
  auto& row = cells_[static_cast<std::size_t>(cursorRow)];
  row[static_cast<std::size_t>(cursorColumn)] = text;
  if (cells == 2 && cursorColumn + 1 < columns_) row[cursorColumn + 1] = "";
  cursorColumn += cells;
  // On 10 columns, a character in column 9 leaves the cursor at 9 with the wrap pending. A CR then
  // returns to the start of the same row instead of the next one.
  if (cursorColumn >= columns_) {
    cursorColumn = columns_ - 1;
    pendingWrap_ = true;
  }
}

void KeyboardOs::Draw(const std::string& bytes) {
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
      while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';')) ++j;
      if (j >= bytes.size()) {
        partial_ = bytes.substr(i);
        return;
      }
      const std::string parameters = bytes.substr(i + 2, j - i - 2);
      // A missing or zero count means 1, so ESC [ C and ESC [ 0 C both move one column.
      const int n = parameters.empty() ? 1 : std::max(1, std::atoi(parameters.c_str()));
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
        case 'H': {
          const std::size_t semicolon = parameters.find(';');
          // Positions are sent from 1 and kept from 0: ESC [ 5 ; 3 H gives row 4, column 2.
          // Missing numbers go to 0 and positions off the screen to its edge.
          cursorRow = std::clamp(std::atoi(parameters.c_str()) - 1, 0, rows_ - 1);
          cursorColumn =
              semicolon == std::string::npos
                  ? 0
                  : std::clamp(std::atoi(parameters.c_str() + semicolon + 1) - 1, 0, columns_ - 1);
          break;
        }
        case 'n':
          if (parameters == "6" && answersCursor) {
            answer_ += "\x1b[" + std::to_string(cursorRow + 1) + ";" +
                       std::to_string(cursorColumn + 1) + "R";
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
      // A bell does not move the cursor, so a pending wrap survives it.
      if (c != '\a') pendingWrap_ = false;
      ++i;
      continue;
    }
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
    // Control bytes without a meaning here and bytes outside a shown character are recorded and
    // leave the cursor in place.
    if (byte < 0x20 || byte == 0x7F || byte >= 0x80) {
      unknown += c;
    } else {
      Put(std::string(1, c), 1);
    }
    ++i;
  }
}

}  // namespace zelkova
