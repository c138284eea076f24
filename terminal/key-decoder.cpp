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
    case Control('E'):
      return Key::End;
    case Control('I'):
      return Key::Tab;
    case Control('K'):
      return Key::KillToEnd;
    case Control('U'):
      return Key::KillToStart;
    case Control('W'):
      return Key::KillWord;
    default:
      return Key::Unknown;
  }
}

// The key of a final byte after ESC [ or ESC O, with the first number of the parameters.
Key SequenceKey(char final, int first) {
  switch (final) {
    case 'A':
      return Key::Up;
    case 'B':
      return Key::Down;
    case 'C':
      return Key::Right;
    case 'D':
      return Key::Left;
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
    // Modifiers (ESC [ 1 ; 5 D) leave the key what it is.
    event.key = SequenceKey(final, numbers[0] == 0 ? 1 : numbers[0]);
  }
  return i + 1;
}

}  // namespace

std::size_t DecodeKey(std::string_view pending, const OsKeyCharacters& keys, bool complete,
                      KeyEvent& event) {
  if (pending.empty()) return 0;
  event = KeyEvent{};
  const auto first = static_cast<unsigned char>(pending[0]);
  if (first == kEscape) {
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
      event.key = SequenceKey(pending[2], 1);
      if (pending[2] == '~') event.key = Key::Unknown;
      event.bytes = pending.substr(0, 3);
      return 3;
    }
    // ESC and another key: a key with Alt, which means nothing here.
    event.key = Key::Unknown;
    event.bytes = pending.substr(0, 2);
    return 2;
  }
  if (first < 0x20 || first == 0x7F) {
    event.key = ControlKey(first, keys);
    event.bytes = pending.substr(0, 1);
    return 1;
  }
  // A character is a well-formed sequence by the one UTF-8 rule; any other byte stands alone.
  event.key = Key::Character;
  const Utf8Decoded d = DecodeUtf8(pending.data(), pending.size());
  const std::size_t length = d.status == Utf8Status::Complete ? d.length : 1;
  if (d.status == Utf8Status::Unfinished && !complete) return 0;
  event.bytes = pending.substr(0, length);
  return length;
}

}  // namespace zelkova
