// Fuzz target of the key decoder and the line editor against the fake terminal: a script of
// keys, pastes, resizes and stops is typed at the editor, line after line, while a terminal
// emulator (libvterm) shows what the editor writes. A plain model of the editing, written here
// on its own over the keys that DecodeKey gives, is run over the same script first. Aborts
// when, at any wait for keys:
//
//   - the line or the cursor differ from the model's, or the cursor is not at the start of a
//     unit (a character with its combining marks, or what is shown as glyphs);
//   - the screen, as the emulator shows it after the editor's drawing by pieces and the
//     terminal's repaints (after a stop, a resize or Ctrl-L), differs from the screen of the
//     same prompt and one whole drawing of the line (LineEditor::Drawing); while the terminal
//     is too small for the screen only the line and the cursor are compared;
//
// or when the lines handed out, or the bells rung, differ from the model's.
//
// Layout of an input: the first byte chooses the kinds of the questions (its value modulo 3
// is the first line's kind, the kinds then take turns) and the prompt's row (the value
// divided by 3, modulo 24). Then records, each a header byte whose top three bits are the
// operation and whose low five bits, n, its argument:
//
//   0  keys: the next n + 1 bytes, each less its top bit, typed in one read
//   1  a key of the table below, typed in a read of its own
//   2  a key of the table, typed in the same read as the record before
//   3  a paste of the next n + 1 bytes, each less its top bit
//   4  a paste of 8 n bytes 'x', with a LF after them when n is odd
//   5  a resize to 30 + 3 n columns (less than 80: too small for the screen)
//   6  a stop and a continue of the process, as by another program
//   7  Enter
//
// Non-ASCII bytes come only from the table, where the terminal emulator and the editor agree
// on the width of each character. An 'R' is typed as an 'S', so that no typed key is taken for
// a report of the cursor; and every read ends after a CR, a LF, an end of the input (Ctrl-D,
// NUL) or the end of a paste, so that a line starts with no key half read.
#include <vterm.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "os/fake-terminal-double.h"
#include "terminal/answer-kind.h"
#include "terminal/cell-width.h"
#include "terminal/decimal-digits.h"
#include "terminal/key-decoder.h"
#include "terminal/line-editor.h"
#include "terminal/name-completion.h"
#include "terminal/size-rule.h"
#include "terminal/terminal.h"
#include "terminal/utf8-sequence.h"

namespace {

using namespace zelkova;

constexpr int kRows = 25;
constexpr int kFirstColumns = 80;
constexpr std::size_t kMostBytes = LineEditor::kMostBytes;
constexpr std::size_t kReadBytes = 256;  // the most bytes one read of the editor takes
constexpr char kPrompt[] = "Name? ";
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

// Keys that random bytes seldom make: escape sequences, characters of several bytes and
// malformed ones.
constexpr const char* kKeyTable[32] = {
    "\x1b[D",   "\x1b[C",   "\x1b[A",   "\x1b[B",       "\x1b[H",       "\x1b[F",    "\x1b[3~",
    "\x7f",     "\033b",    "\033f",    "\033d",        "\x1b\x7f",     "\x1b[1;5D", "\x1b[1;5C",
    "\x1bOd",   "\x1bOc",   "\x14",     "\x19",         "\x17",         "\x0b",      "\x15",
    "\x16",     "\xcc\x81", "\xc3\xa9", "\xe6\x97\xa5", "\xed\xa0\x80", "\xc3",      "\xe2\x80\x8b",
    "\xc2\x85", "\x1b",     "\x1a",     "\xcc\xa7",
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "editor fuzz: %s\n", what.c_str());
  std::abort();
}

std::string Visible(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && c != '\\') {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

// The script of one input.
struct Script {
  int firstKind = 0;
  int promptRow = 0;
  std::vector<KeyboardStep> steps;
};

std::string Typed(const std::uint8_t* data, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    char c = static_cast<char>(data[i] & 0x7F);
    if (c == 'R') c = 'S';
    text += c;
  }
  return text;
}

Script ReadScript(const std::uint8_t* data, std::size_t size) {
  Script script;
  if (size == 0) return script;
  script.firstKind = data[0] % kAnswerKinds;
  script.promptRow = (data[0] / kAnswerKinds) % kRows;
  std::vector<KeyboardStep> steps;
  const auto type = [&steps](std::string keys) {
    steps.push_back({std::move(keys), 0, false, {}});
  };
  for (std::size_t i = 1; i < size;) {
    const int op = data[i] >> 5;
    const int n = data[i] & 31;
    ++i;
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n) + 1, size - i);
    switch (op) {
      case 0:
        if (count > 0) type(Typed(data + i, count));
        i += count;
        break;
      case 1:
        type(kKeyTable[n]);
        break;
      case 2:
        if (steps.empty() || steps.back().keys.empty()) {
          type(kKeyTable[n]);
        } else {
          steps.back().keys += kKeyTable[n];
        }
        break;
      case 3: {
        std::string paste(kPasteStart);
        paste += Typed(data + i, count);
        paste += kPasteEnd;
        type(std::move(paste));
        i += count;
        break;
      }
      case 4: {
        std::string paste(kPasteStart);
        paste.append(8 * static_cast<std::size_t>(n), 'x');
        if (n % 2 == 1) paste += '\n';
        paste += kPasteEnd;
        type(std::move(paste));
        break;
      }
      case 5:
        steps.push_back({{}, 30 + 3 * n, false, {}});
        break;
      case 6:
        steps.push_back({{}, 0, true, {}});
        break;
      default:
        type("\r");
        break;
    }
  }
  // Every read ends after a CR, a LF, Ctrl-D, NUL or the end of a paste, and takes at most
  // kReadBytes.
  for (KeyboardStep& step : steps) {
    if (step.keys.empty()) {
      if (step.resizeTo > 0 || step.resume) script.steps.push_back(step);
      continue;
    }
    std::string_view rest = step.keys;
    while (!rest.empty()) {
      std::size_t end = rest.find_first_of(std::string_view("\r\n\x04\0", 4));
      end = end == std::string_view::npos ? rest.size() : end + 1;
      const std::size_t mark = rest.find(kPasteEnd);
      if (mark != std::string_view::npos) end = std::min(end, mark + kPasteEnd.size());
      end = std::min(end, kReadBytes);
      script.steps.push_back({std::string(rest.substr(0, end)), 0, false, {}});
      rest.remove_prefix(end);
    }
  }
  return script;
}

// ---------------------------------------------------------------------------------------------
// The plain model: the line as a string, its units found afresh at every use.

struct Unit {
  std::size_t start;
  std::size_t length;
  bool character;  // a character shown as such, which combining marks join
};

std::vector<Unit> Units(std::string_view line) {
  std::vector<Unit> units;
  std::size_t i = 0;
  while (i < line.size()) {
    const Utf8Decoded d = DecodeUtf8(line.data() + i, line.size() - i);
    const std::size_t length = d.status == Utf8Status::Complete ? d.length : 1;
    const bool shown = d.status == Utf8Status::Complete &&
                       ((d.code >= 0x20 && d.code < 0x7F) || IsShownCode(d.code));
    const bool mark = shown && CodeWidth(d.code) == 0;
    if (mark && !units.empty() && units.back().character) {
      units.back().length += length;
    } else {
      units.push_back({i, length, shown && !mark});
    }
    i += length;
  }
  return units;
}

bool AtUnitStart(std::string_view line, std::size_t at) {
  if (at == line.size()) return true;
  for (const Unit& u : Units(line)) {
    if (u.start == at) return true;
  }
  return false;
}

// The unit that holds `at`: its index, or the count of units at the end.
std::size_t UnitIndex(const std::vector<Unit>& units, std::size_t at) {
  std::size_t k = 0;
  while (k < units.size() && units[k].start + units[k].length <= at) ++k;
  return k;
}

std::size_t StartOf(const std::vector<Unit>& units, std::size_t k, std::size_t size) {
  return k < units.size() ? units[k].start : size;
}

bool IsWord(std::string_view line, const Unit& u) {
  if (!u.character) return false;
  const char c = line[u.start];
  return static_cast<unsigned char>(c) >= 0x80 || IsDecimalDigit(c) || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z');
}

struct Snapshot {
  std::string line;
  std::size_t cursor;
};

class Model {
 public:
  Model(std::vector<KeyboardStep> steps, OsFiles& names, OsKeyCharacters keys)
      : steps_(std::move(steps)), names_(names), keys_(keys) {}

  // Edits one line of `kind`; false at the end of the input (the line is then no line).
  bool Edit(AnswerKind kind, std::string& line) {
    kind_ = kind;
    line_.clear();
    cursor_ = 0;
    browsed_ = histories_[static_cast<std::size_t>(kind)];
    browsed_.emplace_back();
    at_ = browsed_.size() - 1;
    ended_ = false;
    for (;;) {
      const KeyEvent event = NextKey();
      if (ended_) return false;
      // While the terminal is too small for the screen, the keys that edit mean nothing.
      if (withheld_ && event.key != Key::Interrupt && event.key != Key::Quit &&
          event.key != Key::Suspend && event.key != Key::Repaint) {
        continue;
      }
      switch (Apply(event)) {
        case Outcome::Key:
          break;
        case Outcome::Line:
          line = line_;
          return true;
        case Outcome::End:
          return false;
      }
    }
  }

  bool stepsLeft() const { return !steps_.empty(); }

  std::vector<Snapshot> snapshots;
  int bells = 0;

 private:
  // One read of the fake terminal: the keys of the next step, or an interruption.
  enum class Read { Keys, Interrupted, Nothing };
  Read Take() {
    snapshots.push_back({line_, cursor_});
    if (steps_.empty()) return Read::Nothing;
    const KeyboardStep step = steps_.front();
    steps_.erase(steps_.begin());
    if (step.resizeTo > 0) withheld_ = step.resizeTo < kScreenColumns;
    if (step.resizeTo > 0 || step.resume) return Read::Interrupted;
    pending_ += step.keys;
    return Read::Keys;
  }

  bool ReadMore(int timeoutMs) {
    for (;;) {
      switch (Take()) {
        case Read::Keys:
          return true;
        case Read::Interrupted:
          if (timeoutMs >= 0) return false;
          break;
        case Read::Nothing:
          if (timeoutMs < 0) ended_ = true;
          return false;
      }
    }
  }

  KeyEvent NextKey() {
    for (;;) {
      KeyEvent event;
      std::size_t used = DecodeKey(pending_, keys_, false, event);
      if (used == 0 && !pending_.empty() && !ReadMore(50)) {
        if (ended_) return {};
        used = DecodeKey(pending_, keys_, true, event);
      }
      if (used > 0) {
        keyBytes_.assign(pending_, 0, used);
        pending_.erase(0, used);
        event.bytes = keyBytes_;
        return event;
      }
      if (pending_.empty() && !ReadMore(-1) && ended_) return {};
    }
  }

  int NextByte() {
    while (pending_.empty()) {
      if (!ReadMore(-1) && ended_) return -1;
    }
    const auto byte = static_cast<unsigned char>(pending_[0]);
    pending_.erase(0, 1);
    return byte;
  }

  void Bell() { ++bells; }

  std::size_t UnitStart(std::size_t at, bool forward) const {
    if (at >= line_.size()) return line_.size();
    const std::vector<Unit> units = Units(line_);
    const std::size_t k = UnitIndex(units, at);
    if (units[k].start == at) return at;
    return forward ? StartOf(units, k + 1, line_.size()) : units[k].start;
  }

  std::size_t Before() const {
    const std::vector<Unit> units = Units(line_);
    const std::size_t k = UnitIndex(units, cursor_);
    return k == 0 ? 0 : units[k - 1].start;
  }

  std::size_t After() const {
    const std::vector<Unit> units = Units(line_);
    return StartOf(units, UnitIndex(units, cursor_) + 1, line_.size());
  }

  std::size_t WordStart() const {
    const std::vector<Unit> units = Units(line_);
    std::size_t k = UnitIndex(units, cursor_);
    while (k > 0 && !IsWord(line_, units[k - 1])) --k;
    while (k > 0 && IsWord(line_, units[k - 1])) --k;
    return StartOf(units, k, line_.size());
  }

  std::size_t WordEnd() const {
    const std::vector<Unit> units = Units(line_);
    std::size_t k = UnitIndex(units, cursor_);
    while (k < units.size() && !IsWord(line_, units[k])) ++k;
    while (k < units.size() && IsWord(line_, units[k])) ++k;
    return StartOf(units, k, line_.size());
  }

  void Insert(std::string_view bytes) {
    if (line_.size() + bytes.size() > kMostBytes) {
      Bell();
      return;
    }
    line_.insert(cursor_, bytes);
    cursor_ = UnitStart(cursor_ + bytes.size(), true);
  }

  void Erase(std::size_t from, std::size_t to) {
    if (from >= to) return;
    line_.erase(from, to - from);
    cursor_ = UnitStart(from, false);
  }

  void Kill(std::size_t from, std::size_t to) {
    if (from >= to) return;
    kill_ = line_.substr(from, to - from);
    Erase(from, to);
  }

  void Move(std::size_t to, bool possible) {
    if (!possible) {
      Bell();
      return;
    }
    cursor_ = to;
  }

  void Transpose() {
    const std::vector<Unit> units = Units(line_);
    std::size_t k = UnitIndex(units, cursor_);
    if (units.size() >= 2 && k == units.size()) --k;
    if (k == 0 || k >= units.size()) {
      Bell();
      return;
    }
    const Unit a = units[k - 1];
    const Unit b = units[k];
    const std::string swapped = line_.substr(b.start, b.length) + line_.substr(a.start, a.length);
    line_.replace(a.start, swapped.size(), swapped);
    cursor_ = UnitStart(a.start + swapped.size(), true);
  }

  void Complete() {
    std::size_t begin = 0;
    while (begin < cursor_ && line_[begin] == ' ') ++begin;
    const NameCompletion completion =
        CompleteName(names_, std::string_view(line_).substr(begin, cursor_ - begin));
    if (line_.size() + completion.added.size() > kMostBytes ||
        completion.added.find_first_of("\r\n") != std::string::npos) {
      Bell();
      return;
    }
    if (!completion.added.empty()) Insert(completion.added);
    if (completion.ambiguous) Bell();
  }

  // True when the paste held a line end.
  bool Paste() {
    std::string text;
    for (;;) {
      const std::size_t at = pending_.find(kPasteEnd);
      if (at != std::string::npos) {
        text = pending_.substr(0, at);
        pending_.erase(0, at + kPasteEnd.size());
        break;
      }
      if (!ReadMore(-1) && ended_) {
        text = pending_;
        pending_.clear();
        break;
      }
    }
    if (withheld_) return false;
    const std::size_t end = text.find_first_of("\r\n");
    const std::string first = text.substr(0, end);
    if (!first.empty()) Insert(first);
    if (end == std::string::npos) return false;
    std::size_t rest = end + 1;
    if (text[end] == '\r' && rest < text.size() && text[rest] == '\n') ++rest;
    if (rest < text.size()) {
      pending_.insert(0, std::string(kPasteStart) + text.substr(rest) + std::string(kPasteEnd));
    }
    return true;
  }

  void Accept() {
    std::vector<std::string>& history = histories_[static_cast<std::size_t>(kind_)];
    if (!line_.empty() && (history.empty() || history.back() != line_)) history.push_back(line_);
  }

  // What a key did: an edit, or the end of the line, or of the input.
  enum class Outcome { Key, Line, End };

  Outcome Apply(const KeyEvent& event) {
    const bool atEnd = cursor_ == line_.size();
    switch (event.key) {
      case Key::Character:
        Insert(event.bytes);
        return Outcome::Key;
      case Key::Literal: {
        const int byte = NextByte();
        if (withheld_) return Outcome::Key;
        if (byte == '\r' || byte == '\n') {
          Bell();
        } else if (byte >= 0) {
          Insert(std::string(1, static_cast<char>(byte)));
        }
        return Outcome::Key;
      }
      case Key::Enter:
        Accept();
        return Outcome::Line;
      case Key::Left:
        Move(Before(), cursor_ > 0);
        return Outcome::Key;
      case Key::Right:
        Move(After(), !atEnd);
        return Outcome::Key;
      case Key::WordLeft:
        Move(WordStart(), cursor_ > 0);
        return Outcome::Key;
      case Key::WordRight:
        Move(WordEnd(), !atEnd);
        return Outcome::Key;
      case Key::Home:
        cursor_ = 0;
        return Outcome::Key;
      case Key::End:
        cursor_ = line_.size();
        return Outcome::Key;
      case Key::Backspace:
        if (cursor_ == 0) {
          Bell();
        } else {
          Erase(Before(), cursor_);
        }
        return Outcome::Key;
      case Key::EndOfInput:
        if (line_.empty()) return Outcome::End;
        [[fallthrough]];
      case Key::Delete:
        if (atEnd) {
          Bell();
        } else {
          Erase(cursor_, After());
        }
        return Outcome::Key;
      case Key::KillToEnd:
        Kill(cursor_, line_.size());
        return Outcome::Key;
      case Key::KillToStart:
        Kill(0, cursor_);
        return Outcome::Key;
      case Key::KillWord: {
        std::size_t from = cursor_;
        while (from > 0 && line_[from - 1] == ' ') --from;
        while (from > 0 && line_[from - 1] != ' ') --from;
        Kill(from, cursor_);
        return Outcome::Key;
      }
      case Key::KillWordAfter:
        Kill(cursor_, WordEnd());
        return Outcome::Key;
      case Key::KillWordBefore:
        Kill(WordStart(), cursor_);
        return Outcome::Key;
      case Key::Transpose:
        Transpose();
        return Outcome::Key;
      case Key::Yank:
        if (kill_.empty()) {
          Bell();
        } else {
          Insert(kill_);
        }
        return Outcome::Key;
      case Key::Up:
      case Key::Down: {
        const bool up = event.key == Key::Up;
        if (up ? at_ == 0 : at_ + 1 == browsed_.size()) {
          Bell();
        } else {
          browsed_[at_] = line_;
          at_ = up ? at_ - 1 : at_ + 1;
          line_ = browsed_[at_];
          cursor_ = line_.size();
        }
        return Outcome::Key;
      }
      case Key::Tab:
        if (kind_ == AnswerKind::Name) {
          Complete();
        } else {
          Bell();
        }
        return Outcome::Key;
      case Key::Interrupt:
      case Key::Quit:
      case Key::Suspend:
        pending_.clear();
        return Outcome::Key;
      case Key::Repaint:
      case Key::CursorReport:
      case Key::PasteEnd:
        return Outcome::Key;
      case Key::PasteStart:
        if (Paste()) {
          Accept();
          return Outcome::Line;
        }
        return Outcome::Key;
      case Key::Unknown:
        Bell();
        return Outcome::Key;
    }
    return Outcome::Key;
  }

  std::vector<KeyboardStep> steps_;
  OsFiles& names_;
  OsKeyCharacters keys_;
  std::string pending_;
  std::string keyBytes_;
  AnswerKind kind_ = AnswerKind::Letter;
  std::string line_;
  std::size_t cursor_ = 0;
  std::string kill_;
  std::vector<std::string> histories_[kAnswerKinds];
  std::vector<std::string> browsed_;
  std::size_t at_ = 0;
  bool ended_ = false;
  bool withheld_ = false;
};

// ---------------------------------------------------------------------------------------------
// The terminal: libvterm screens, one that sees everything, one drawn afresh for each check.

class Emulator {
 public:
  Emulator(int rows, int columns) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.bell = [](void* user) {
      ++static_cast<Emulator*>(user)->bells;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
    vterm_output_set_callback(
        vt_,
        [](const char* data, std::size_t length, void* user) {
          static_cast<Emulator*>(user)->answers.append(data, length);
        },
        this);
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Feed(std::string_view bytes) {
    if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
  }
  void Resize(int rows, int columns) { vterm_set_size(vt_, rows, columns); }

  // The cells and the cursor, as text; an erased cell and a blank are one.
  std::string Picture() const {
    int rows = 0;
    int columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    std::string picture;
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, {row, column}, &cell);
        if (cell.chars[0] == 0 || (cell.chars[0] == ' ' && cell.chars[1] == 0)) {
          // A blank: an erased cell and a blank written look alike.
          picture += '.';
        } else if (cell.chars[0] == static_cast<std::uint32_t>(-1)) {
          // The right half of a wide character, whatever libvterm keeps in it besides.
          picture += "> ";
        } else {
          for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cell.chars[k] != 0; ++k) {
            char code[16];
            std::snprintf(code, sizeof code, "%s%X", k == 0 ? "" : "+",
                          static_cast<unsigned>(cell.chars[k]));
            picture += code;
          }
          picture += cell.width == 2 ? "|" : " ";
        }
      }
      picture += '\n';
    }
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &cursor);
    picture += "cursor " + std::to_string(cursor.row) + ' ' + std::to_string(cursor.col) + '\n';
    return picture;
  }

  int bells = 0;
  std::string answers;  // what the terminal sends back

 private:
  VTerm* vt_;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
};

class FuzzTerminal final : public FakeTerminal {
 public:
  FuzzTerminal() : screen_(kRows, kFirstColumns) {
    terminals = {kStandardInput, kStandardOutput};
    sizes = {{kFirstColumns, kRows}};
    keyInput = true;
    environment["TERM"] = "xterm";
    homes = {{"", "/home/fuzz"}, {"u", "/home/u"}};
  }

  void Watch(const Terminal& screen, const LineEditor& editor,
             const std::vector<Snapshot>& snapshots) {
    terminal_ = &screen;
    editor_ = &editor;
    snapshots_ = &snapshots;
  }

  // A new question: the screen cleared and the prompt at its row, as the dialogue draws them.
  void Ask(Terminal& screen, int row) {
    prompt_ = "\x1b[H\x1b[2J\x1b[" + std::to_string(row + 1) + ";1H" + kPrompt;
    screen.ClearScreen();
    screen.SetCursor(0, row);
    screen.Write(kStandardOutput, kPrompt, sizeof kPrompt - 1);
  }

  OsKeys ReadKeys(int handle, char* data, std::size_t count, int timeoutMs) override {
    Check();
    return FakeTerminal::ReadKeys(handle, data, count, timeoutMs);
  }

  int bells() const { return screen_.bells; }
  std::size_t waits() const { return waits_; }

 protected:
  void Show(std::string_view bytes) override {
    screen_.Feed(bytes);
    if (!screen_.answers.empty()) {
      Answer(screen_.answers);
      screen_.answers.clear();
    }
  }
  void SizeChanged(OsTerminalSize size) override {
    columns_ = size.columns;
    screen_.Resize(kRows, columns_);
  }

 private:
  void Check() {
    if (waits_ >= snapshots_->size()) Fail("the editor waits for keys more often than the model");
    const Snapshot& expected = (*snapshots_)[waits_++];
    const std::string_view line = editor_->line();
    if (line != expected.line || editor_->cursor() != expected.cursor) {
      Fail("line \"" + Visible(line) + "\" cursor " + std::to_string(editor_->cursor()) +
           ", the model's \"" + Visible(expected.line) + "\" cursor " +
           std::to_string(expected.cursor));
    }
    if (!AtUnitStart(line, editor_->cursor())) Fail("cursor inside a unit: " + Visible(line));
    if (terminal_->withheld()) return;
    Emulator whole(kRows, columns_);
    whole.Feed(prompt_);
    whole.Feed(editor_->Drawing());
    const std::string drawn = screen_.Picture();
    const std::string expectedPicture = whole.Picture();
    if (drawn != expectedPicture) {
      Fail("the screen drawn by pieces differs from a whole drawing of \"" + Visible(line) +
           "\"\n" + drawn + "--- whole:\n" + expectedPicture);
    }
  }

  Emulator screen_;
  int columns_ = kFirstColumns;
  std::string prompt_;
  const Terminal* terminal_ = nullptr;
  const LineEditor* editor_ = nullptr;
  const std::vector<Snapshot>* snapshots_ = nullptr;
  std::size_t waits_ = 0;
};

AnswerKind KindOf(const Script& script, std::size_t line) {
  return static_cast<AnswerKind>((static_cast<std::size_t>(script.firstKind) + line) %
                                 kAnswerKinds);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Script script = ReadScript(data, size);
  FuzzTerminal os;

  // The model first, over its own copy of the script.
  Model model(script.steps, os, os.characters);
  std::vector<std::string> expected;  // each line, or no value at an end of the input
  std::vector<bool> expectedEnds;
  for (std::size_t k = 0;; ++k) {
    std::string line;
    const bool got = model.Edit(KindOf(script, k), line);
    expected.push_back(got ? line : std::string());
    expectedEnds.push_back(!got);
    if (!got && !model.stepsLeft()) break;
  }

  os.steps = script.steps;
  Terminal screen(os);
  LineEditor editor(os, kStandardInput, kStandardOutput, screen);
  os.Watch(screen, editor, model.snapshots);
  for (std::size_t k = 0;; ++k) {
    if (k >= expected.size()) Fail("the editor takes more lines than the model");
    editor.ExpectAnswer(KindOf(script, k));
    os.Ask(screen, script.promptRow);
    std::string line;
    char buffer[4096];
    const OsResult r = editor.Read(buffer, sizeof buffer);
    if (!r.ok()) Fail("a read failed");
    const bool ended = r.value == 0;
    if (!ended) line.assign(buffer, static_cast<std::size_t>(r.value));
    if (ended != expectedEnds[k]) Fail("line " + std::to_string(k) + ": an end differs");
    if (!ended) {
      if (line.empty() || line.back() != '\n') Fail("a line without its LF");
      line.pop_back();
      if (line != expected[k]) {
        Fail("line " + std::to_string(k) + ": \"" + Visible(line) + "\", the model's \"" +
             Visible(expected[k]) + "\"");
      }
      if (line.find_first_of("\r\n") != std::string::npos) Fail("a line holds a CR or LF");
    }
    if (ended && os.steps.empty()) break;
  }
  if (os.waits() != model.snapshots.size()) Fail("the model waits for keys more often");
  if (os.bells() != model.bells) {
    Fail("bells " + std::to_string(os.bells()) + ", the model's " + std::to_string(model.bells));
  }
  if (os.starts != os.ends) Fail("key input started and ended unevenly");
  return 0;
}
