// LineEditor: keys to edits, and the drawing of the edited line on its own row.
#include "terminal/line-editor.h"

#include <algorithm>
#include <string>

#include "terminal/cell-width.h"
#include "terminal/decimal-digits.h"
#include "terminal/glyphs.h"
#include "terminal/name-completion.h"
#include "terminal/terminal.h"
#include "terminal/utf8-sequence.h"

namespace zelkova {

namespace {

// How long the rest of an escape sequence or of a character may take after its first byte.
constexpr int kSequenceWaitMs = 50;
// The least room of a field that shows '<' and '>' where text is hidden: the marks and one
// character between them.
constexpr int kMarkedRoomLeast = 3;

// One unit of the line, for the cursor, Backspace and Delete, as the line shows it: a character
// shown as such with the combining marks after it; or one well-formed sequence that a terminal
// is not given as a character (a control, a format character, a combining mark with nothing to
// join), shown as the glyphs of its bytes; or one byte of no well-formed sequence, as its glyph.
// The units follow the one UTF-8 rule that the key decoder takes keys by, so that a key typed is
// one unit or, a combining mark, joins the unit before it.
struct Piece {
  std::size_t start;
  std::size_t length;
  int cells;
  bool glyph;
};

std::vector<Piece> Pieces(std::string_view line) {
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i < line.size();) {
    const Utf8Decoded d = DecodeUtf8(line.data() + i, line.size() - i);
    const std::size_t length = d.status == Utf8Status::Complete ? d.length : 1;
    const bool printable = d.code >= 0x20 && d.code < 0x7F;
    const bool shown = d.status == Utf8Status::Complete && (printable || IsShownCode(d.code));
    const int cells = shown ? CodeWidth(d.code) : 0;
    if (shown && cells == 0 && !pieces.empty() && !pieces.back().glyph) {
      pieces.back().length += length;
    } else if (shown && cells > 0) {
      pieces.push_back({i, length, cells, false});
    } else {
      pieces.push_back({i, length, static_cast<int>(length), true});
    }
    i += length;
  }
  return pieces;
}

// The index of the piece that starts at byte `at`, or the count of pieces at the line's end.
std::size_t PieceAt(const std::vector<Piece>& pieces, std::size_t at) {
  std::size_t k = 0;
  while (k < pieces.size() && pieces[k].start < at) ++k;
  return k;
}

int Cells(const std::vector<Piece>& pieces, std::size_t from, std::size_t to) {
  int cells = 0;
  for (std::size_t k = from; k < to; ++k) cells += pieces[k].cells;
  return cells;
}

void AppendPiece(std::string& out, std::string_view line, const Piece& piece) {
  if (!piece.glyph) {
    out.append(line.substr(piece.start, piece.length));
    return;
  }
  char glyphs[kGlyphBytes * 4];  // a unit shown as glyphs is one sequence: at most 4 bytes
  out.append(glyphs, RenderGlyphs(line.data() + piece.start, piece.length, glyphs));
}

bool IsBlank(char c) { return c == ' '; }

// A unit of a word: a letter or a digit, where every character beyond ASCII that is shown as
// such counts as a letter.
bool IsWordUnit(std::string_view line, const Piece& piece) {
  if (piece.glyph) return false;
  const auto first = static_cast<unsigned char>(line[piece.start]);
  return first >= 0x80 || IsDecimalDigit(static_cast<char>(first)) ||
         (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
}

}  // namespace

std::unique_ptr<LineEditor> LineEditor::MakeFor(Os& os, int handle, Terminal& screen) {
  if (handle != kStandardInput || !os.IsTerminal(handle) || !OutputTakesCursorSequences(os)) {
    return nullptr;
  }
  return std::make_unique<LineEditor>(os, handle, kStandardOutput, screen);
}

LineEditor::LineEditor(Os& os, int inHandle, int outHandle, Terminal& screen)
    : os_(os), in_(inHandle), out_(outHandle), screen_(screen) {
  AppendBracketedPaste(pasteOn_, true);
  AppendBracketedPaste(pasteOff_, false);
}

OsResult LineEditor::Read(char* data, std::size_t count) {
  if (ready_.empty()) {
    // Bracketed paste is on while a line is edited, and off at every way out of it.
    if (!os_.StartKeyInput(in_, keys_, {out_, pasteOn_, pasteOff_})) {
      kind_ = AnswerKind::Letter;
      lastLineEdited_ = false;
      return os_.Read(in_, data, count);
    }
    // The terminal's modes come back however the edit ends: a lack of memory too.
    struct KeyInput {
      Os& os;
      ~KeyInput() { os.EndKeyInput(); }
    } keyInput{os_};
    OsResult failure;
    const Outcome outcome = Edit(failure);
    kind_ = AnswerKind::Letter;
    if (outcome == Outcome::Failed) return failure;
    if (outcome == Outcome::End) return {0};
    ready_ = line_ + '\n';
    lastLineEdited_ = true;
  }
  const std::size_t n = std::min(count, ready_.size());
  ready_.copy(data, n);
  ready_.erase(0, n);
  return {static_cast<std::int64_t>(n)};
}

LineEditor::Outcome LineEditor::Edit(OsResult& failure) {
  line_.clear();
  cursor_ = first_ = 0;
  browsed_ = histories_[static_cast<std::size_t>(kind_)];
  browsed_.emplace_back();
  historyAt_ = browsed_.size() - 1;
  ended_ = false;
  failure_ = {};
  columns_ = screen_.columns();
  FindStart();
  for (;;) {
    const KeyEvent event = NextKey();
    if (ended_) {
      failure = failure_;
      return failure_.ok() ? Outcome::End : Outcome::Failed;
    }
    // While the screen shows only why it is too small, the keys that edit mean nothing.
    if (screen_.withheld() && event.key != Key::Interrupt && event.key != Key::Quit &&
        event.key != Key::Suspend && event.key != Key::Repaint) {
      continue;
    }
    switch (event.key) {
      case Key::Character:
        Insert(event.bytes);
        break;
      case Key::Literal: {
        // CR and LF never enter a line: the line they would be in could not be handed out.
        const int byte = NextByte();
        // A byte that comes once the terminal is too small for the screen is dropped as a key.
        if (screen_.withheld()) break;
        if (byte == '\r' || byte == '\n') {
          Bell();
        } else if (byte >= 0) {
          const char c = static_cast<char>(byte);
          Insert(std::string_view(&c, 1));
        }
        break;
      }
      case Key::Enter:
        Accept();
        return Outcome::Line;
      case Key::Left:
        if (cursor_ == 0) {
          Bell();
        } else {
          MoveTo(Before(cursor_));
        }
        break;
      case Key::Right:
        if (cursor_ == line_.size()) {
          Bell();
        } else {
          MoveTo(After(cursor_));
        }
        break;
      case Key::WordLeft:
        if (cursor_ == 0) {
          Bell();
        } else {
          MoveTo(WordStartBefore(cursor_));
        }
        break;
      case Key::WordRight:
        if (cursor_ == line_.size()) {
          Bell();
        } else {
          MoveTo(WordEndAfter(cursor_));
        }
        break;
      case Key::Home:
        MoveTo(0);
        break;
      case Key::End:
        MoveTo(line_.size());
        break;
      case Key::Backspace:
        if (cursor_ == 0) {
          Bell();
        } else {
          Erase(Before(cursor_), cursor_);
        }
        break;
      case Key::EndOfInput:
        if (line_.empty()) {
          return Outcome::End;
        }
        [[fallthrough]];
      case Key::Delete:
        if (cursor_ == line_.size()) {
          Bell();
        } else {
          Erase(cursor_, After(cursor_));
        }
        break;
      case Key::KillToEnd:
        Kill(cursor_, line_.size());
        break;
      case Key::KillToStart:
        Kill(0, cursor_);
        break;
      case Key::KillWord: {
        std::size_t from = cursor_;
        while (from > 0 && IsBlank(line_[from - 1])) --from;
        while (from > 0 && !IsBlank(line_[from - 1])) --from;
        Kill(from, cursor_);
        break;
      }
      case Key::KillWordAfter:
        Kill(cursor_, WordEndAfter(cursor_));
        break;
      case Key::KillWordBefore:
        Kill(WordStartBefore(cursor_), cursor_);
        break;
      case Key::Transpose:
        Transpose();
        break;
      case Key::Yank:
        if (kill_.empty()) {
          Bell();
        } else {
          Insert(kill_);
        }
        break;
      case Key::Up:
      case Key::Down: {
        // An edit of a line taken before lasts while they are gone through.
        const bool up = event.key == Key::Up;
        if (up ? historyAt_ == 0 : historyAt_ + 1 == browsed_.size()) {
          Bell();
        } else {
          browsed_[historyAt_] = line_;
          historyAt_ = up ? historyAt_ - 1 : historyAt_ + 1;
          Replace(browsed_[historyAt_]);
        }
        break;
      }
      case Key::Tab:
        if (kind_ == AnswerKind::Name) {
          Complete();
        } else {
          Bell();
        }
        break;
      case Key::Interrupt:
      case Key::Quit:
        // As at the terminal: what was typed ahead goes, then the signal ends the process,
        // unless it is ignored.
        os_.DiscardTypedInput(in_);
        pending_.clear();
        os_.RaiseSignal(event.key == Key::Interrupt ? OsSignal::Interrupt : OsSignal::Quit);
        break;
      case Key::Suspend:
        os_.DiscardTypedInput(in_);
        pending_.clear();
        if (screen_.Suspend()) DrawAgain();
        break;
      case Key::Repaint:
        if (screen_.Repaint()) DrawAgain();
        break;
      case Key::CursorReport:
        // A late answer to an earlier question: it is no key.
        break;
      case Key::PasteStart:
        if (Paste()) {
          Accept();
          return Outcome::Line;
        }
        break;
      case Key::PasteEnd:
        // The end of a paste whose start was not seen: nothing was pasted.
        break;
      case Key::Unknown:
        Bell();
        break;
    }
  }
}

void LineEditor::FindStart() { start_ = std::clamp(screen_.cursorColumn(), 0, columns_ - 1); }

void LineEditor::DrawAgain() {
  columns_ = screen_.columns();
  start_ = std::min(start_, columns_ - 1);
  Draw();
}

bool LineEditor::ReadMore(int timeoutMs) {
  char buffer[256];
  for (;;) {
    const OsKeys keys = os_.ReadKeys(in_, buffer, sizeof buffer, timeoutMs);
    switch (keys.wait) {
      case OsKeyWait::Keys:
        pending_.append(buffer, keys.count);
        return true;
      case OsKeyWait::TimedOut:
        return false;
      case OsKeyWait::Interrupted:
        SeeToEvents();
        if (timeoutMs >= 0) return false;
        break;
      case OsKeyWait::Ended:
        ended_ = true;
        return false;
      case OsKeyWait::Failed:
        ended_ = true;
        failure_ = keys.failure;
        return false;
    }
  }
}

void LineEditor::SeeToEvents() {
  if (screen_.SeeToEvents()) DrawAgain();
}

KeyEvent LineEditor::NextKey() {
  for (;;) {
    KeyEvent event;
    std::size_t used = DecodeKey(pending_, keys_, false, event);
    if (used == 0 && !pending_.empty() && !ReadMore(kSequenceWaitMs)) {
      // The rest of a sequence did not come: what came is the key.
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

int LineEditor::NextByte() {
  while (pending_.empty()) {
    if (!ReadMore(-1) && ended_) return -1;
  }
  const auto byte = static_cast<unsigned char>(pending_[0]);
  pending_.erase(0, 1);
  return byte;
}

std::size_t LineEditor::UnitStart(std::size_t at, bool forward) const {
  if (at >= line_.size()) return line_.size();
  const std::vector<Piece> pieces = Pieces(line_);
  const std::size_t k = PieceAt(pieces, at);
  if (k < pieces.size() && pieces[k].start == at) return at;
  if (!forward) return k == 0 ? 0 : pieces[k - 1].start;
  return k < pieces.size() ? pieces[k].start : line_.size();
}

std::size_t LineEditor::WordStartBefore(std::size_t at) const {
  const std::vector<Piece> pieces = Pieces(line_);
  std::size_t k = PieceAt(pieces, at);
  while (k > 0 && !IsWordUnit(line_, pieces[k - 1])) --k;
  while (k > 0 && IsWordUnit(line_, pieces[k - 1])) --k;
  return k < pieces.size() ? pieces[k].start : line_.size();
}

std::size_t LineEditor::WordEndAfter(std::size_t at) const {
  const std::vector<Piece> pieces = Pieces(line_);
  std::size_t k = PieceAt(pieces, at);
  while (k < pieces.size() && !IsWordUnit(line_, pieces[k])) ++k;
  while (k < pieces.size() && IsWordUnit(line_, pieces[k])) ++k;
  return k < pieces.size() ? pieces[k].start : line_.size();
}

std::size_t LineEditor::Before(std::size_t at) const {
  const std::vector<Piece> pieces = Pieces(line_);
  const std::size_t k = PieceAt(pieces, at);
  return k == 0 ? 0 : pieces[k - 1].start;
}

std::size_t LineEditor::After(std::size_t at) const {
  const std::vector<Piece> pieces = Pieces(line_);
  const std::size_t k = PieceAt(pieces, at);
  return k + 1 < pieces.size() ? pieces[k + 1].start : line_.size();
}

void LineEditor::Insert(std::string_view bytes) {
  if (line_.size() + bytes.size() > kMostBytes) {
    Bell();
    return;
  }
  const bool atEnd = cursor_ == line_.size();
  const std::size_t from = cursor_;
  line_.insert(cursor_, bytes);
  // What was inserted may join what follows into one unit (a character before a lone mark):
  // the cursor goes after that unit.
  cursor_ = UnitStart(cursor_ + bytes.size(), true);
  // Typing at the end of a line that still fits shows just the character typed, as the
  // terminal's own echo would.
  const std::vector<Piece> pieces = Pieces(line_);
  const std::size_t k = PieceAt(pieces, from);
  const std::size_t first = PieceAt(pieces, first_);
  int room = std::max(1, columns_ - start_) - 1;
  if (room >= kMarkedRoomLeast && first > 0) --room;  // a '<' takes the field's first cell
  if (atEnd && k < pieces.size() && pieces[k].start == from &&
      Cells(pieces, first, pieces.size()) <= room) {
    std::string out;
    for (std::size_t j = k; j < pieces.size(); ++j) AppendPiece(out, line_, pieces[j]);
    Send(out);
    return;
  }
  Draw();
}

void LineEditor::Erase(std::size_t from, std::size_t to) {
  if (from >= to) return;
  line_.erase(from, to - from);
  // The bytes on both sides may now make one unit: the cursor goes to its start.
  cursor_ = UnitStart(from, false);
  Draw();
}

void LineEditor::Kill(std::size_t from, std::size_t to) {
  if (from >= to) return;
  kill_.assign(line_, from, to - from);
  Erase(from, to);
}

bool LineEditor::Paste() {
  std::string start;
  std::string end;
  AppendPasteMark(start, true);
  AppendPasteMark(end, false);
  // The paste's bytes, up to its end mark or the end of the input.
  std::string text;
  std::size_t scanned = 0;
  for (;;) {
    const std::size_t at = pending_.find(end, scanned);
    if (at != std::string::npos) {
      text.assign(pending_, 0, at);
      pending_.erase(0, at + end.size());
      break;
    }
    scanned = pending_.size() < end.size() ? 0 : pending_.size() - end.size() + 1;
    if (!ReadMore(-1) && ended_) {
      text = std::move(pending_);
      pending_.clear();
      break;
    }
  }
  // A paste that ends once the terminal is too small for the screen is dropped as a key.
  if (screen_.withheld()) return false;
  // One insertion up to the first line end: every byte as it is, whole or not at all.
  const std::size_t lineEnd = text.find_first_of("\r\n");
  const std::string_view first = std::string_view(text).substr(0, lineEnd);
  if (!first.empty()) Insert(first);
  if (lineEnd == std::string::npos) return false;
  std::size_t rest = lineEnd + 1;
  if (text[lineEnd] == '\r' && rest < text.size() && text[rest] == '\n') ++rest;
  if (rest < text.size()) {
    // What follows the line end is typed ahead for the next lines, a paste still.
    start.append(text, rest);
    start += end;
    pending_.insert(0, start);
  }
  return true;
}

void LineEditor::Transpose() {
  const std::vector<Piece> pieces = Pieces(line_);
  std::size_t k = PieceAt(pieces, cursor_);
  // At the end of the line the two units before the cursor change places.
  if (pieces.size() >= 2 && k == pieces.size()) --k;
  if (k == 0 || k >= pieces.size()) {
    Bell();
    return;
  }
  const Piece& before = pieces[k - 1];
  const Piece& at = pieces[k];
  std::string swapped = line_.substr(at.start, at.length);
  swapped.append(line_, before.start, before.length);
  line_.replace(before.start, swapped.size(), swapped);
  cursor_ = UnitStart(before.start + swapped.size(), true);
  Draw();
}

void LineEditor::Replace(std::string text) {
  line_ = std::move(text);
  cursor_ = line_.size();
  Draw();
}

void LineEditor::MoveTo(std::size_t cursor) {
  cursor_ = cursor;
  Draw();
}

void LineEditor::Complete() {
  std::size_t begin = 0;
  while (begin < cursor_ && IsBlank(line_[begin])) ++begin;
  const NameCompletion completion =
      CompleteName(os_, std::string_view(line_).substr(begin, cursor_ - begin));
  if (line_.size() + completion.added.size() > kMostBytes ||
      completion.added.find_first_of("\r\n") != std::string::npos) {
    Bell();
    return;
  }
  if (!completion.added.empty()) Insert(completion.added);
  if (completion.ambiguous) Bell();
}

void LineEditor::Accept() {
  // A line scrolled sideways is left showing its start.
  if (first_ != 0) {
    cursor_ = 0;
    Draw();
  }
  Send("\r\n");
  // The lines as taken enter the history; the edits of those gone through are dropped.
  browsed_.clear();
  std::vector<std::string>& history = histories_[static_cast<std::size_t>(kind_)];
  if (!line_.empty() && (history.empty() || history.back() != line_)) history.push_back(line_);
}

void LineEditor::Draw() {
  std::size_t first = 0;
  const std::string out = Render(first);
  first_ = first;
  Send(out);
}

std::string LineEditor::Drawing() const {
  std::size_t first = 0;
  return Render(first);
}

std::string LineEditor::Render(std::size_t& firstShown) const {
  const std::vector<Piece> pieces = Pieces(line_);
  // The cells of the field but its last column, which stays for the cursor at the line's end,
  // or for the '>' that tells of text hidden after the field. A '<' in the first cell tells of
  // text hidden before it; a field too narrow for both and a character has neither.
  const int room = std::max(1, columns_ - start_) - 1;
  const bool marks = room >= kMarkedRoomLeast;
  const auto roomFrom = [&](std::size_t first) { return marks && first > 0 ? room - 1 : room; };
  const std::size_t cursor = PieceAt(pieces, cursor_);
  // The unit under the cursor is shown whole; at the line's end the cursor takes a cell alone.
  const std::size_t through = cursor < pieces.size() ? cursor + 1 : cursor;
  std::size_t first = std::min(PieceAt(pieces, first_), cursor);
  while (first < cursor && Cells(pieces, first, through) > roomFrom(first)) ++first;
  while (first > 0 && Cells(pieces, first - 1, pieces.size()) <= roomFrom(first - 1)) --first;
  firstShown = first < pieces.size() ? pieces[first].start : line_.size();

  std::string out = "\r";
  AppendCursorForward(out, start_);
  const int before = room - roomFrom(first);  // the cell of '<', when there is one
  if (before > 0) out += '<';
  int shown = before;
  std::size_t k = first;
  for (; k < pieces.size() && shown + pieces[k].cells <= room; ++k) {
    AppendPiece(out, line_, pieces[k]);
    shown += pieces[k].cells;
  }
  AppendEraseToLineEnd(out);
  const int cursorCells = before + Cells(pieces, first, cursor);
  if (marks && k < pieces.size()) {
    // The '>' stands in the last column, where the terminal holds the cursor back from the
    // wrap: the cursor is then placed from the row's start, not moved back from there.
    AppendCursorForward(out, room - shown);
    out += '>';
    out += '\r';
    AppendCursorForward(out, start_ + cursorCells);
  } else {
    AppendCursorBack(out, shown - cursorCells);
  }
  return out;
}

void LineEditor::Bell() {
  std::string bell;
  AppendBell(bell);
  Send(bell);
}

void LineEditor::Send(std::string_view bytes) {
  // The screen has nowhere to report a failed write; the next record written reports it.
  screen_.Write(out_, bytes.data(), bytes.size());
}

}  // namespace zelkova
