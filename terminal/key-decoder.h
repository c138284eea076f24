// The keys of a terminal in key input, decoded from the bytes it sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "os/os-terminal.h"

namespace zelkova {

enum class Key : std::uint8_t {
  Character,       // a character to insert: one well-formed UTF-8 sequence, or one byte of none
  Enter,           // CR, LF
  Left,            // ESC [ D, ESC O D, Ctrl-B
  Right,           // ESC [ C, ESC O C, Ctrl-F
  WordLeft,        // Alt-B, ESC [ 1 ; 5 D (Ctrl-Left), ESC O d
  WordRight,       // Alt-F, ESC [ 1 ; 5 C (Ctrl-Right), ESC O c
  Up,              // ESC [ A, ESC O A
  Down,            // ESC [ B, ESC O B
  Home,            // ESC [ H, ESC O H, ESC [ 1 ~, ESC [ 7 ~, Ctrl-A
  End,             // ESC [ F, ESC O F, ESC [ 4 ~, ESC [ 8 ~, Ctrl-E
  Backspace,       // DEL, Ctrl-H, the terminal's erase character
  Delete,          // ESC [ 3 ~
  Tab,             // Ctrl-I
  KillToEnd,       // Ctrl-K
  KillToStart,     // Ctrl-U
  KillWord,        // Ctrl-W
  KillWordAfter,   // Alt-D
  KillWordBefore,  // Alt-Backspace
  Transpose,       // Ctrl-T
  Yank,            // Ctrl-Y
  EndOfInput,      // the terminal's end-of-input character, Ctrl-D; NUL
  Interrupt,       // the terminal's interrupt character, Ctrl-C
  Quit,            // the terminal's quit character, Ctrl-backslash
  Suspend,         // the terminal's suspend character, Ctrl-Z
  Literal,         // the terminal's literal-next character, Ctrl-V: the next byte as it is
  Repaint,         // Ctrl-L: the screen drawn again
  CursorReport,    // ESC [ row ; column R, the terminal's answer to ESC [ 6 n
  PasteStart,      // ESC [ 200 ~: the bytes up to ESC [ 201 ~ are a paste, no keys
  PasteEnd,        // ESC [ 201 ~
  Unknown,         // any other control or escape sequence
};

struct KeyEvent {
  Key key = Key::Unknown;
  std::string_view bytes;  // the bytes the key took; for Character, the character's
  int row = 0;             // CursorReport: from 1
  int column = 0;          // CursorReport: from 1
};

// Decodes the key at the start of `pending` into `event` and returns the bytes it took, or 0
// when `pending` is empty or ends inside a key that more bytes could finish. With `complete`
// no more bytes are coming soon: an unfinished escape sequence is an Unknown key of the bytes
// present, and an unfinished UTF-8 sequence gives its first byte as a Character. Characters
// follow DecodeUtf8: a byte that starts no well-formed sequence is a Character of its own.
std::size_t DecodeKey(std::string_view pending, const OsKeyCharacters& keys, bool complete,
                      KeyEvent& event);

}  // namespace zelkova
