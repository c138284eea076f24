// LineEditor: the console line typed at a terminal, edited on its own row.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "os/os.h"
#include "terminal/answer-kind.h"
#include "terminal/console-line.h"
#include "terminal/key-decoder.h"

namespace zelkova {

class Terminal;

// Takes lines from a terminal in key input and draws them as they are edited, on the row where
// the cursor stood when the line began, from that column to the right edge: a line too long for
// that room scrolls sideways, so that no other row is touched. Keys: Left, Right (and Ctrl-B,
// Ctrl-F), Alt-B, Alt-F and the Ctrl-arrows (a word: a run of letters and digits), Home, End
// (and Ctrl-A, Ctrl-E), Backspace, Delete, Ctrl-K (to the end), Ctrl-U (to the start), Ctrl-W
// (the word before the cursor, up to a blank), Alt-D and Alt-Backspace (the word after and
// before the cursor), Ctrl-T (the units before and at the cursor change places), Ctrl-Y (the
// text of the last kill, of which one is kept), Up and Down (the lines taken before for the same
// kind of question, ExpectAnswer), Tab (file names, when offered), Ctrl-V (the next byte as it
// is; never CR or LF), Enter. Ctrl-D ends the input on an empty line and deletes forward on any
// other. A paste is one insertion (Paste). The terminal's interrupt, quit and suspend
// characters do what they do at the terminal. The line is drawn through `screen`, which tells
// where the line begins and how wide the terminal is; whenever the screen is drawn again (after
// a stop, a resize, and on Ctrl-L) the line is drawn again over it, at the width of the moment,
// and while the screen is withheld every key but the signals' and Ctrl-L is dropped. A line
// holds at most kMostBytes bytes: a key that would make it longer rings the bell and adds
// nothing. The cursor stands at the start of a unit: a character with its combining marks, or
// what the line shows as glyphs.
class LineEditor {
 public:
  static constexpr std::size_t kMostBytes = kConsoleLineBytes;

  // The editor of `handle` when lines are edited there: `handle` is standard input, it and
  // standard output are terminals and standard output takes cursor sequences; else nullptr.
  static std::unique_ptr<LineEditor> MakeFor(Os& os, int handle, Terminal& screen);

  LineEditor(Os& os, int inHandle, int outHandle, Terminal& screen);

  // Reads as Os::Read does: the bytes of one edited line and its LF (what `count` leaves of
  // them comes with the next call), or no bytes at the end of the input. Where the terminal
  // refuses key input, the read goes to the terminal's own line discipline.
  OsResult Read(char* data, std::size_t count);

  // The next line edited answers a question of `kind`: Up and Down go through the lines taken
  // before for questions of that kind, and for a Name Tab completes file names. A line of no
  // kind given is a Letter's.
  void ExpectAnswer(AnswerKind kind) { kind_ = kind; }
  // True when the last line handed out was edited here, not given by the terminal's own line
  // discipline.
  bool lastLineEdited() const { return lastLineEdited_; }

  // The line being edited and the cursor in it, a byte offset at the start of a unit; and the
  // bytes that draw the line's field whole, from the start of its row, as the line stands. A
  // check that the drawing by pieces leaves the screen as one whole drawing would compares
  // the two.
  std::string_view line() const { return line_; }
  std::size_t cursor() const { return cursor_; }
  std::string Drawing() const;

 private:
  enum class Outcome { Line, End, Failed };

  Outcome Edit(OsResult& failure);
  // Learns from the screen where the cursor stands, where the line begins.
  void FindStart();
  // Draws the line again at the screen's width of the moment, after the screen was drawn.
  void DrawAgain();
  // The next key; Key::Unknown with empty bytes when the input ended or failed (`ended_`,
  // `failure_`).
  KeyEvent NextKey();
  // The next byte as it is, for Ctrl-V; -1 when the input ended or failed.
  int NextByte();
  // Reads more keys into `pending_`, waiting at most `timeoutMs`; false when none came. Signals
  // that interrupt the wait are seen to (a resize, a continue).
  bool ReadMore(int timeoutMs);
  void SeeToEvents();

  void Insert(std::string_view bytes);
  void Erase(std::size_t from, std::size_t to);
  // Erases [from, to) and keeps it for Yank, when it holds anything.
  void Kill(std::size_t from, std::size_t to);
  void Transpose();
  // Takes a paste, whose start mark was the last key: its bytes up to the first line end are
  // inserted, whole or not at all; true when it held a line end, which gives the line. A paste
  // whose end comes while the screen is withheld is dropped whole, as the keys typed then are.
  bool Paste();
  void Replace(std::string text);
  void MoveTo(std::size_t cursor);
  void Complete();
  void Accept();
  // Draws the shown part of the line from the start column and puts the cursor in place.
  void Draw();
  // The bytes Draw sends; `firstShown` receives the byte offset of the first unit shown.
  std::string Render(std::size_t& firstShown) const;
  void Bell();
  void Send(std::string_view bytes);

  // The byte offset of the character before or after `at`.
  std::size_t Before(std::size_t at) const;
  std::size_t After(std::size_t at) const;
  // `at` when a unit starts there; otherwise the start of the unit that holds it, or with
  // `forward` the start of the next.
  std::size_t UnitStart(std::size_t at, bool forward) const;
  // The start of the word before `at` and the end of the word after it: a word is a run of
  // letters and digits, what stands between words is passed over.
  std::size_t WordStartBefore(std::size_t at) const;
  std::size_t WordEndAfter(std::size_t at) const;

  Os& os_;
  int in_;
  int out_;
  Terminal& screen_;
  OsKeyCharacters keys_;
  std::string pasteOn_;                   // sent as key input starts: bracketed paste on
  std::string pasteOff_;                  // and as it ends: off
  AnswerKind kind_ = AnswerKind::Letter;  // of the next line
  bool lastLineEdited_ = false;
  // The lines taken, by kind: neither an empty line nor one like the last before it.
  std::array<std::vector<std::string>, kAnswerKinds> histories_;
  std::string ready_;  // an edited line not yet handed out
  std::string kill_;   // the text the last kill took, for Yank

  // The line being edited.
  std::string line_;
  std::size_t cursor_ = 0;  // byte offset of the cursor, at a character's start
  std::size_t first_ = 0;   // byte offset of the first character shown
  int start_ = 0;           // the column where the line begins
  int columns_ = 80;        // the terminal's width
  std::string pending_;     // bytes read and not yet decoded
  std::string keyBytes_;    // the bytes of the key NextKey gave last
  // While Up and Down go through them: the lines of the kind, each as edited since, and the line
  // typed before the first Up; historyAt_ indexes the one being edited.
  std::vector<std::string> browsed_;
  std::size_t historyAt_ = 0;
  bool ended_ = false;
  OsResult failure_;
};

}  // namespace zelkova
