// The formatted READ: format control over the items, cutting fields and converting them.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "format/format-control.h"
#include "format/statements.h"
#include "units/error-stop.h"

namespace zelkova {
namespace {

constexpr std::int64_t kDecimalLimit = 2147483647;
constexpr std::int64_t kBasedLimit = 0xFFFFFFFF;
// Fields are read in batches of this many characters; between batches a field that runs
// on past the end of an internal record is finished at once.
constexpr std::int64_t kBatch = 256;

int DigitValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

// The field text of an I field, taken one character at a time, so that a field of any
// length needs no work area and every character counts.
class IntegerField {
 public:
  explicit IntegerField(FormatHost& host) : host_(host) {}

  void Take(int c) {
    if (c == '+' || c == '-') {
      if (state_ != State::Start) host_.Fail(report::kIntegerBadChar);
      negative_ = c == '-';
      state_ = State::Sign;
      return;
    }
    if (c == '#') {
      if (state_ == State::Hash || state_ == State::Based) host_.Fail(report::kSecondHash);
      std::int64_t base = state_ == State::Digits && value_ != 0 ? value_ : 16;
      if (base < 2 || base > 36) host_.Fail(report::kBadBase);
      base_ = static_cast<int>(base);
      value_ = 0;
      state_ = State::Hash;
      return;
    }
    int digit = DigitValue(c);
    if (state_ == State::Hash || state_ == State::Based) {
      if (digit < 0 || digit >= base_) host_.Fail(report::kIntegerBadChar);
      value_ = value_ * base_ + digit;
      if (value_ > kBasedLimit) host_.Fail(report::kIntegerOverflow);
      state_ = State::Based;
      return;
    }
    if (digit < 0 || digit > 9) host_.Fail(report::kIntegerBadChar);
    value_ = value_ * 10 + digit;
    if (value_ > kDecimalLimit) host_.Fail(report::kIntegerOverflow);
    state_ = State::Digits;
  }

  // `count` zeros; a nonzero value overflows within a few of them.
  void TakeZeros(std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
      Take('0');
      if (value_ == 0) break;  // further zeros leave the value 0 and change nothing else
    }
  }

  std::int16_t Value() const {
    std::int64_t value = value_;
    if (state_ == State::Based)
      value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    if (negative_) value = -value;
    if (value < -32768 || value > 32767) host_.Fail(report::kIntegerOverflow);
    return static_cast<std::int16_t>(value);
  }

 private:
  enum class State : std::uint8_t { Start, Sign, Digits, Hash, Based };

  FormatHost& host_;
  State state_ = State::Start;
  bool negative_ = false;
  int base_ = 10;
  std::int64_t value_ = 0;
};

// The field text of a Z field: only its rightmost 2 * size characters are used, so they are
// kept in a ring of hexadecimal digits over the item's own bytes (most significant first).
class HexField {
 public:
  HexField(FormatHost& host, unsigned char* bytes, std::int64_t size)
      : host_(host), bytes_(bytes), slots_(2 * size) {
    if (size > 0) std::memset(bytes_, 0, static_cast<std::size_t>(size));
  }

  void Take(int c) {
    if (slots_ == 0) return;  // an empty text item uses no digit
    int digit = DigitValue(c);
    if (digit < 0 || digit > 15) {
      digit = 0;
      lastBad_ = count_;
    }
    Set(count_ % slots_, digit);
    ++count_;
  }

  void TakeZeros(std::int64_t count) {
    if (slots_ == 0) return;
    if (count >= slots_) {
      std::memset(bytes_, 0, static_cast<std::size_t>(slots_ / 2));  // every digit used is 0
      count_ += count;
      return;
    }
    for (std::int64_t i = 0; i < count; ++i) Take('0');
  }

  // Brings the digits into order, the missing leading ones being zeros.
  void Finish() {
    if (slots_ == 0) return;
    if (lastBad_ >= 0 && lastBad_ >= count_ - slots_) host_.Fail(report::kHexBadChar);
    std::int64_t shift = count_ % slots_;  // the slot of the oldest digit used
    auto size = static_cast<std::size_t>(slots_ / 2);
    std::rotate(bytes_, bytes_ + shift / 2, bytes_ + size);
    if (shift % 2 != 0) {
      unsigned char first = bytes_[0] >> 4;
      for (std::size_t i = 0; i + 1 < size; ++i) {
        bytes_[i] = static_cast<unsigned char>((bytes_[i] << 4) | (bytes_[i + 1] >> 4));
      }
      bytes_[size - 1] = static_cast<unsigned char>((bytes_[size - 1] << 4) | first);
    }
  }

 private:
  void Set(std::int64_t slot, int digit) {
    unsigned char& byte = bytes_[slot / 2];
    byte = slot % 2 == 0 ? static_cast<unsigned char>((byte & 0x0F) | (digit << 4))
                         : static_cast<unsigned char>((byte & 0xF0) | digit);
  }

  FormatHost& host_;
  unsigned char* bytes_;
  std::int64_t slots_;
  std::int64_t count_ = 0;
  std::int64_t lastBad_ = -1;
};

// The fields are cut from the record's characters one NextChar at a time, or, where the record
// holds them in memory, straight from a view of them (the run): the characters taken from the
// run are handed back to the record before every other record call, so that the record sees
// the same reading point at every call as without the run.
class Reader final : public FormatHost {
 public:
  Reader(InputRecord& record, const CompiledFormat& format)
      : record_(record), control_(format, *this, record.BlankZero()) {}

  void Run(std::span<const ReadItem> items) {
    for (const ReadItem& item : items) {
      for (std::int32_t i = 0; i < item.count;) {
        const Step& step = EditElement(item, i++);
        if (item.kind == ItemKind::Integer && step.kind == StepKind::Integer && i < item.count) {
          i += ReadRepeatedIntegers(item.integers + i, item.count - i, step);
        }
      }
    }
    fieldStart_ = -1;
    control_.NextDataStep(false);
    Record().EndInputRecord();
  }

  void TransferLiteral(const char*, std::size_t) override { Fail(report::kLiteralInRead); }

  void EndRecord() override {
    Record().EndInputRecord();
    // A text variable's next record goes on from the reading point.
    if (record_.Kind() == RecordKind::Internal) {
      recordOffset_ = std::min(recordOffset_ + position_, Columns::kColumnLimit);
    }
    position_ = 0;
  }

  bool IsTerminal() const override { return false; }
  bool RecordEndsRepeatFreely() const override { return record_.Kind() == RecordKind::Internal; }
  std::int64_t Position() const override { return position_; }
  // A stop points at where the decoding stood: the character of the field that cannot stand
  // there, the start of a field whose value does not fit, or else the reading point.
  [[noreturn]] void Fail(int number) override {
    std::int64_t column = position_;
    if (fieldStart_ >= 0) {
      const bool wholeField = number == report::kIntegerOverflow || number == report::kHexBadChar;
      column = fieldStart_ + (wholeField ? 0 : std::max<std::int64_t>(fieldTaken_ - 1, 0));
    }
    Record().Fail(number, "column " + std::to_string(recordOffset_ + column + 1));
    std::abort();  // Fail never returns
  }
  [[noreturn]] void FailInFormat(int number, std::uint32_t position) override {
    Record().Fail(number, FormatPosition(position));
    std::abort();  // Fail never returns
  }

 private:
  // The record, after the characters taken from the run have been handed back to it.
  InputRecord& Record() {
    if (runTaken_ > 0) {
      record_.TakeChars(runTaken_);
      runTaken_ = 0;
    }
    runLeft_ = 0;
    return record_;
  }

  // True when the run holds at least `width` characters, fetching a new view when needed.
  bool RunHolds(std::int64_t width) {
    if (static_cast<std::int64_t>(runLeft_) >= width) return true;
    std::string_view view = Record().PeekChars(std::numeric_limits<std::size_t>::max());
    run_ = view.data();
    runLeft_ = view.size();
    return static_cast<std::int64_t>(runLeft_) >= width;
  }

  // Edits one element; returns the data step that edited it.
  const Step& EditElement(const ReadItem& item, std::int32_t index) {
    fieldStart_ = -1;
    const Step& step = control_.NextDataStep(true);
    switch (item.kind) {
      case ItemKind::Integer: {
        std::int16_t& value = item.integers[index];
        if (step.kind == StepKind::Integer) {
          IntegerField field(*this);
          CutNumeric(step.width, control_.blankZero(), field);
          value = field.Value();
          return step;
        }
        unsigned char bytes[2];
        if (step.kind == StepKind::Character) {
          EditText(bytes, 2, step);
          value = static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
          return step;
        }
        if (step.kind == StepKind::Hex) {
          EditHex(bytes, 2, step);
          value = static_cast<std::int16_t>((bytes[0] << 8) | bytes[1]);
          return step;
        }
        Fail(report::kIntegerItemMismatch);
      }
      case ItemKind::Text: {
        auto* text =
            reinterpret_cast<unsigned char*>(item.text) + std::int64_t{index} * item.length;
        if (step.kind == StepKind::Character) {
          EditText(text, item.length, step);
          return step;
        }
        if (step.kind == StepKind::Hex) {
          EditHex(text, item.length, step);
          return step;
        }
        Fail(report::kTextItemMismatch);
      }
      case ItemKind::Line: {
        if (step.kind != StepKind::Character) Fail(report::kTextItemMismatch);
        EditLine(*item.line, step);
        return step;
      }
      case ItemKind::Real: {
        float& value = item.reals[index];
        unsigned char bytes[4];
        if (step.kind == StepKind::Character) {
          EditText(bytes, 4, step);
          std::uint32_t bits = 0;
          for (int b = 0; b < 4; ++b) bits |= std::uint32_t{bytes[b]} << (8 * b);
          value = std::bit_cast<float>(bits);
          return step;
        }
        if (step.kind == StepKind::Hex) {
          EditHex(bytes, 4, step);
          std::uint32_t bits = 0;
          for (int b = 0; b < 4; ++b) bits = (bits << 8) | bytes[b];
          value = std::bit_cast<float>(bits);
          return step;
        }
        Fail(report::kRealItemMismatch);
      }
    }
    Fail(report::kIntegerItemMismatch);
  }

  // The I descriptor `step` has just edited an integer and is used again for the next ones:
  // nothing can happen between those fields, so the fields that lie whole in the run and hold
  // only blanks, digits and a leading sign, with a value that fits, are read here in one loop
  // into `values` (at most `most` of them). Returns how many; the field that stopped the loop
  // is left to the general cut, which reads it, or stops the run, as it always does.
  std::int32_t ReadRepeatedIntegers(std::int16_t* values, std::int32_t most, const Step& step) {
    most = std::min(most, control_.RepeatsAfterCurrent());
    const std::int64_t width = step.width;
    if (most <= 0 || width <= 0) return 0;
    const bool blankZero = control_.blankZero();
    const auto size = static_cast<std::size_t>(width);
    std::int32_t done = 0;
    // The run is kept in locals while the loop goes and stored back before it is refilled.
    const char* text = run_;
    std::size_t left = runLeft_;
    std::size_t taken = 0;
    for (; done < most; ++done) {
      if (left < size) {
        run_ = text;
        runLeft_ = left;
        runTaken_ += taken;
        taken = 0;
        const bool holds = RunHolds(width);
        text = run_;
        left = runLeft_;
        if (!holds) break;
      }
      std::int32_t value = 0;
      bool negative = false;
      bool started = false;  // a sign or a digit was taken
      bool plain = true;
      for (std::size_t k = 0; k < size; ++k) {
        int c = static_cast<unsigned char>(text[k]);
        if (c == ' ' || c == '\t') {
          if (!blankZero) continue;
          c = '0';
        }
        if (c >= '0' && c <= '9') {
          value = value * 10 + (c - '0');
          started = true;
          if (value > 32768) {
            plain = false;
            break;
          }
        } else if ((c == '-' || c == '+') && !started) {
          negative = c == '-';
          started = true;
        } else {
          plain = false;
          break;
        }
      }
      if (!plain || (value == 32768 && !negative)) break;
      values[done] = static_cast<std::int16_t>(negative ? -value : value);
      text += size;
      left -= size;
      taken += size;
    }
    run_ = text;
    runLeft_ = left;
    runTaken_ += taken;
    if (done == 0) return 0;
    control_.TakeRepeats(done);
    Columns& columns = control_.columns();
    position_ += done * width;
    columns.current = position_;
    columns.furthest = std::max(columns.furthest, position_);
    return done;
  }

  // Cuts a numeric field of width `width` and hands its field text to `field`; blanks and
  // tabs go in as zeros when `blankZero`, and are dropped otherwise.
  template <typename Field>
  void CutNumeric(std::int64_t width, bool blankZero, Field& field) {
    BeginField();
    bool random = control_.columns().randomAccess;
    if (RunHolds(width)) return CutFromRun(width, blankZero, random, field);
    bool textEnded = false;  // random access: a comma ended the field text
    std::int64_t taken = 0;
    InputRecord& record = Record();
    while (taken < width) {
      std::int64_t batchEnd = std::min(width, taken + kBatch);
      while (taken < batchEnd) {
        int c = record.NextChar();
        if (c == InputRecord::kRecordEnd) return EndField(taken);
        ++taken;
        if (textEnded) continue;
        fieldTaken_ = taken;
        if (c == ',') {
          if (record.Refetched()) Fail(report::kCommaRefetched);
          if (!random) return EndField(taken);
          textEnded = true;
        } else if (c == ' ' || c == '\t') {
          if (blankZero) field.Take('0');
        } else {
          field.Take(c);
        }
      }
      if (taken < width && record.AtEndlessBlanks()) {
        std::int64_t rest = width - taken;
        record.SkipChars(rest);
        taken += rest;
        if (!textEnded && blankZero) field.TakeZeros(rest);
      }
    }
    EndField(taken);
  }

  // The same cut over a field that lies whole in the run: no record end can come, and the
  // characters are never fetched again.
  template <typename Field>
  void CutFromRun(std::int64_t width, bool blankZero, bool random, Field& field) {
    const char* text = run_;
    bool textEnded = false;
    std::int64_t taken = 0;
    while (taken < width) {
      int c = static_cast<unsigned char>(text[taken++]);
      if (textEnded) continue;
      fieldTaken_ = taken;
      if (c == ',') {
        if (!random) break;
        textEnded = true;
      } else if (c == ' ' || c == '\t') {
        if (blankZero) field.Take('0');
      } else {
        field.Take(c);
      }
    }
    auto used = static_cast<std::size_t>(taken);
    run_ += used;
    runLeft_ -= used;
    runTaken_ += used;
    EndField(taken);
  }

  void EditHex(unsigned char* bytes, std::int64_t size, const Step& step) {
    HexField field(*this, bytes, size);
    CutNumeric(step.width > 0 ? step.width : 2 * size, true, field);
    field.Finish();
  }

  void EditText(unsigned char* text, std::int64_t length, const Step& step) {
    std::int64_t width = step.width > 0 ? step.width : length;
    BeginField();
    InputRecord& record = Record();
    std::int64_t taken = 0;
    if (width > length) {
      std::int64_t skipped = record.SkipChars(width - length);
      taken = skipped;
      if (skipped < width - length) {
        if (length > 0) std::memset(text, ' ', static_cast<std::size_t>(length));
        return EndField(taken);
      }
      width = length;
    }
    std::int64_t i = 0;
    while (i < width) {
      std::string_view view = record.PeekChars(static_cast<std::size_t>(width - i));
      if (!view.empty()) {
        std::memcpy(text + i, view.data(), view.size());
        record.TakeChars(view.size());
        i += static_cast<std::int64_t>(view.size());
        continue;
      }
      int c = record.NextChar();
      if (c == InputRecord::kRecordEnd) break;
      text[i++] = static_cast<unsigned char>(c);
    }
    if (length > i) std::memset(text + i, ' ', static_cast<std::size_t>(length - i));
    EndField(taken + i);
  }

  // The whole rest of the record (with a width, at most that many characters) into a growable
  // text: a record end, or the end of a text variable, ends it. A console line whose end the
  // console could not keep is no whole line: the READ stops instead of using the part kept.
  void EditLine(std::string& text, const Step& step) {
    const std::int64_t width =
        step.width > 0 ? step.width : std::numeric_limits<std::int64_t>::max();
    BeginField();
    InputRecord& record = Record();
    text.clear();
    std::int64_t taken = 0;
    while (taken < width) {
      std::string_view view = record.PeekChars(static_cast<std::size_t>(
          std::min<std::int64_t>(width - taken, std::numeric_limits<std::int32_t>::max())));
      if (!view.empty()) {
        text.append(view);
        record.TakeChars(view.size());
        taken += static_cast<std::int64_t>(view.size());
        continue;
      }
      if (record.AtEndlessBlanks()) break;
      const int c = record.NextChar();
      if (c == InputRecord::kRecordEnd) break;
      text.push_back(static_cast<char>(c));
      ++taken;
    }
    if (record.LineCut()) Fail(report::kConsoleLineTooLong);
    EndField(taken);
  }

  // Applies the pending move before a field.
  void ApplyPendingMove() {
    Columns& columns = control_.columns();
    if (!columns.movePending) return;
    columns.movePending = false;
    InputRecord& record = Record();
    std::int64_t target = columns.current;
    if (target <= columns.furthest) {
      if (target != position_) {
        record.SeekColumn(target);
        position_ = target;
      }
    } else {
      if (position_ != columns.furthest) {
        record.SeekColumn(columns.furthest);
        position_ = columns.furthest;
      }
      position_ += record.SkipChars(target - columns.furthest);
      columns.furthest = position_;
    }
    columns.current = position_;
  }

  // A field begins where the pending move puts the reading point.
  void BeginField() {
    ApplyPendingMove();
    fieldStart_ = position_;
    fieldTaken_ = 0;
  }

  void EndField(std::int64_t taken) {
    Columns& columns = control_.columns();
    position_ = std::min(position_ + taken, Columns::kColumnLimit);
    columns.current = position_;
    columns.furthest = std::max(columns.furthest, position_);
  }

  InputRecord& record_;
  FormatControl control_;
  std::int64_t position_ = 0;  // the column of the reading point
  // The offset of the current record's column 0 from the first character of a text variable,
  // whose record ends go on along the same variable; 0 on a unit's record.
  std::int64_t recordOffset_ = 0;
  // The column where the field being edited began, or -1 between fields, and how many of its
  // characters were taken so far: a stop points at them.
  std::int64_t fieldStart_ = -1;
  std::int64_t fieldTaken_ = 0;
  const char* run_ = nullptr;  // the run: characters of the record not taken yet
  std::size_t runLeft_ = 0;
  std::size_t runTaken_ = 0;  // characters taken from the run, not yet handed back
};

}  // namespace

void EditRead(InputRecord& record, const CompiledFormat& format, std::span<const ReadItem> items) {
  Reader(record, format).Run(items);
}

}  // namespace zelkova
