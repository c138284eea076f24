// The keys of a terminal in key input: control characters, escape sequences and characters.
#include "terminal/key-decoder.h"

#include "terminal/decimal-digits.h"
#include "terminal/utf8-sequence.h"

namespace zelkova {
namespace {

constexpr char kEscape = '\x1b';

constexpr int Control(char letter) { return letter & 0x1F; }

// The key of a control byte or DEL.
Key ControlKey(int byte, const OsKeyCharacters& keys) {
  if (byte == '\r' || byte == '\n') return Key::Enter;
  // The terminal's own characters come first: they are what the user has set.
  if (byte == keys.interrupt) return Key::Interrupt;
  if (byte == keys.quit) return Key::Quit;
  if (byte == keys.suspend) return Key::Suspend;
  // An end of input typed while the terminal still took whole lines is left as a NUL byte
  // when key input begins.
  if (byte == keys.endOfInput || byte == 0) return Key::EndOfInput;
  if (byte == keys.literalNext) return Key::Literal;
  if (byte == keys.erase || byte == 0x7F || byte == Control('H')) return Key::Backspace;
  switch (byte) {
    case Control('A'):
      return Key::Home;
    case Control('B'):
      return Key::Left;
    case Control('E'):
      return Key::End;
    case Control('F'):
      return Key::Right;
    case Control('I'):
      return Key::Tab;
    case Control('K'):
      return Key::KillToEnd;
    case Control('L'):
      return Key::Repaint;
    case Control('U'):
      return Key::KillToStart;
    case Control('T'):
      return Key::Transpose;
    case Control('W'):
      return Key::KillWord;
    case Control('Y'):
      return Key::Yank;
    default:
      return Key::Unknown;
  }
}

// The key of a final byte after ESC [ or ESC O, with the first number of the parameters and
// the modifier (the second number: 5 is Ctrl).
Key SequenceKey(char final, int first, int modifier = 1) {
  constexpr int kControl = 5;
  switch (final) {
    case 'A':
      return Key::Up;
    case 'B':
      return Key::Down;
    case 'C':
      return modifier == kControl ? Key::WordRight : Key::Right;
    case 'D':
      return modifier == kControl ? Key::WordLeft : Key::Left;
    case 'H':
      return Key::Home;
    case 'F':
      return Key::End;
    case '~':
      switch (first) {
        case 1:
        case 7:
          return Key::Home;
        case 4:
        case 8:
          return Key::End;
        case 3:
          return Key::Delete;
        case 200:
          return Key::PasteStart;
        case 201:
          return Key::PasteEnd;
        default:
          return Key::Unknown;
      }
    default:
      return Key::Unknown;
  }
}

// A control sequence: ESC [, parameter bytes, intermediate bytes, one final byte.
std::size_t DecodeControlSequence(std::string_view pending, bool complete, KeyEvent& event) {
  std::size_t i = 2;
  int numbers[2] = {0, 0};
  int k = 0;
  while (i < pending.size() && pending[i] >= 0x30 && pending[i] <= 0x3F) {
    const char c = pending[i];
    if (IsDecimalDigit(c)) {
      if (numbers[k] < 10000) numbers[k] = AppendDigit(numbers[k], DecimalDigit(c));
    } else if (c == ';' && k == 0) {
      k = 1;
    }
    ++i;
  }
  while (i < pending.size() && pending[i] >= 0x20 && pending[i] <= 0x2F) ++i;
  if (i >= pending.size()) {
    if (!complete) return 0;
    event.key = Key::Unknown;
    event.bytes = pending;
    return pending.size();
  }
  const char final = pending[i];
  event.bytes = pending.substr(0, i + 1);
  if (final < 0x40 || final > 0x7E) {
    // Not a control sequence after all: the bytes before the stray one go as one unknown key.
    event.key = Key::Unknown;
    event.bytes = pending.substr(0, i);
    return i;
  }
  if (final == 'R' && k == 1) {
    event.key = Key::CursorReport;
    event.row = numbers[0];
    event.column = numbers[1];
  } else {
    // Modifiers other than Ctrl with the arrows (ESC [ 1 ; 2 D) leave the key what it is.
    event.key = SequenceKey(final, numbers[0] == 0 ? 1 : numbers[0], numbers[1]);
  }
  return i + 1;
}

// The key that Alt with `key` makes: the word keys of Alt-B, Alt-F, Alt-D and Alt-Backspace;
// Enter stays Enter, so that an Esc typed just before it costs nothing; the signal keys and the
// marks of a paste stay what they are; any other means nothing here.
Key AltKey(const KeyEvent& key) {
  if (key.key == Key::Character && key.bytes.size() == 1) {
    switch (key.bytes[0]) {
      case 'b':
      case 'B':
        return Key::WordLeft;
      case 'f':
      case 'F':
        return Key::WordRight;
      case 'd':
      case 'D':
        return Key::KillWordAfter;
      default:
        return Key::Unknown;
    }
  }
  switch (key.key) {
    case Key::Backspace:
      return Key::KillWordBefore;
    case Key::Enter:
    case Key::Interrupt:
    case Key::Quit:
    case Key::Suspend:
    case Key::PasteStart:
    case Key::PasteEnd:
      return key.key;
    default:
      return Key::Unknown;
  }
}

// A key that does not start with ESC: a control byte, DEL or a character.
std::size_t DecodePlainKey(std::string_view pending, const OsKeyCharacters& keys, bool complete,
                           KeyEvent& event) {
  const auto first = static_cast<unsigned char>(pending[0]);
  if (first < 0x20 || first == 0x7F) {
    event.key = ControlKey(first, keys);
    event.bytes = pending.substr(0, 1);
    return 1;
  }
  // A character is a well-formed sequence by the one UTF-8 rule; any other byte stands alone.
  const Utf8Decoded d = DecodeUtf8(pending.data(), pending.size());
  if (d.status == Utf8Status::Unfinished && !complete) return 0;
  const std::size_t length = d.status == Utf8Status::Complete ? d.length : 1;
  event.key = Key::Character;
  event.bytes = pending.substr(0, length);
  return length;
}

// A key that starts with ESC and is not followed by another ESC: a control sequence, a key of
// ESC O, or Alt with a plain key.
std::size_t DecodeEscapeKey(std::string_view pending, const OsKeyCharacters& keys, bool complete,
                            KeyEvent& event) {
  if (pending.size() < 2) {
    if (!complete) return 0;
    event.key = Key::Unknown;
    event.bytes = pending.substr(0, 1);
    return 1;
  }
  if (pending[1] == '[') return DecodeControlSequence(pending, complete, event);
  if (pending[1] == 'O') {
    if (pending.size() < 3) {
      if (!complete) return 0;
      event.key = Key::Unknown;
      event.bytes = pending.substr(0, 2);
      return 2;
    }
    // The Ctrl-arrows of some terminals are ESC O c and ESC O d.
    switch (pending[2]) {
      case 'c':
        event.key = Key::WordRight;
        break;
      case 'd':
        event.key = Key::WordLeft;
        break;
      case '~':
        event.key = Key::Unknown;
        break;
      default:
        event.key = SequenceKey(pending[2], 1);
    }
    event.bytes = pending.substr(0, 3);
    return 3;
  }
  KeyEvent after;
  const std::size_t used = DecodePlainKey(pending.substr(1), keys, complete, after);
  if (used == 0) return 0;
  event.key = AltKey(after);
  event.bytes = pending.substr(0, 1 + used);
  return 1 + used;
}

}  // namespace

std::size_t DecodeKey(std::string_view pending, const OsKeyCharacters& keys, bool complete,
                      KeyEvent& event) {
  if (pending.empty()) return 0;
  event = KeyEvent{};
  // Each ESC before a whole key gives it Alt. The run of ESCs is counted rather than taken one
  // by one, so that no run, however long, goes deeper than one key.
  std::size_t alts = 0;
  while (alts + 1 < pending.size() && pending[alts] == kEscape && pending[alts + 1] == kEscape) {
    ++alts;
  }
  const std::string_view key = pending.substr(alts);
  const std::size_t used = key[0] == kEscape ? DecodeEscapeKey(key, keys, complete, event)
                                             : DecodePlainKey(key, keys, complete, event);
  if (used == 0) return 0;
  for (std::size_t k = 0; k < alts; ++k) event.key = AltKey(event);
  event.bytes = pending.substr(0, alts + used);
  return alts + used;
}

}  // namespace zelkova
