// The formatted READ: format control over the items, cutting fields and converting them.
#include "format/edit-input.h"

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
#include "format/numeric-fields.h"
#include "format/value-field.h"
#include "units/units.h"

namespace zelkova {
namespace {

// Fields are read in batches of this many characters; between batches a field that runs
// on past the end of an internal record is finished at once.
constexpr std::int64_t kBatch = 256;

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
        if (step.kind != StepKind::Integer || i == item.count) continue;
        switch (item.kind) {
          case ItemKind::Integer:
            i += ReadRepeatedFields<IntegerField>(item.integers + i, item.count - i, step);
            break;
          case ItemKind::Whole:
            i += ReadRepeatedFields<ValueField<ValueRule::Whole>>(item.integers + i, item.count - i,
                                                                  step);
            break;
          case ItemKind::Double:
            i += ReadRepeatedFields<ValueField<ValueRule::Real>>(item.doubles + i, item.count - i,
                                                                 step);
            break;
          default:
            break;
        }
      }
    }
    fieldStart_ = -1;
    control_.NextDataStep(false);
    Record().EndInputRecord();
  }

  void TransferLiteral(const char*, std::size_t) override { Fail(ReportNumber::LiteralInRead); }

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
  [[noreturn]] void Fail(ReportNumber number) override {
    std::int64_t column = position_;
    if (fieldStart_ >= 0) {
      const bool wholeField =
          number == ReportNumber::IntegerOverflow || number == ReportNumber::HexBadChar;
      column = fieldStart_ + (wholeField ? 0 : std::max<std::int64_t>(fieldTaken_ - 1, 0));
    }
    Record().Fail(number, "column " + std::to_string(recordOffset_ + column + 1));
    std::abort();  // Fail never returns
  }
  // Stops the run on a value field that cannot be read, pointing at the character its stop
  // names, with the reason.
  [[noreturn]] void FailValue(const ValueStop& stop) {
    std::string at = "column " + std::to_string(recordOffset_ + fieldStart_ + stop.at + 1);
    if (stop.reason != RowFault::None) {
      at += " (";
      at += FaultReason(stop.reason);
      at += ')';
    }
    Record().Fail(stop.number, at);
    std::abort();  // Fail never returns
  }
  [[noreturn]] void FailInFormat(FormatError error, std::uint32_t position) override {
    Record().Stop(ReportFor(error), FormatPosition(position), FormatErrorText(error));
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
          IntegerField field;
          CutNumeric(step.width, control_.blankZero(), field);
          StoreValue(field, value);
          return step;
        }
        if (!EditIntegerBytes(step, value)) Fail(ReportNumber::IntegerItemMismatch);
        return step;
      }
      case ItemKind::Whole: {
        std::int16_t& value = item.integers[index];
        if (step.kind == StepKind::Integer) {
          ValueField<ValueRule::Whole> field;
          CutNumeric(step.width, control_.blankZero(), field);
          StoreValue(field, value);
          return step;
        }
        if (!EditIntegerBytes(step, value)) Fail(ReportNumber::IntegerItemMismatch);
        return step;
      }
      case ItemKind::Double: {
        double& value = item.doubles[index];
        switch (step.kind) {
          case StepKind::Integer: {
            ValueField<ValueRule::Real> field;
            CutNumeric(step.width, control_.blankZero(), field);
            StoreValue(field, value);
            return step;
          }
          case StepKind::Real:
          case StepKind::RealD:
          case StepKind::RealE:
          case StepKind::RealG: {
            // The decimals of the descriptor imply none: the field is read as it is written.
            ValueField<ValueRule::RealOnly> field;
            CutNumeric(step.width, control_.blankZero(), field);
            StoreValue(field, value);
            return step;
          }
          default: {
            // Under A and Z, the 16-bit value their editing gives.
            std::int16_t integer = 0;
            if (!EditIntegerBytes(step, integer)) Fail(ReportNumber::IntegerItemMismatch);
            value = integer;
            return step;
          }
        }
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
        Fail(ReportNumber::TextItemMismatch);
      }
      case ItemKind::Line: {
        if (step.kind != StepKind::Character) Fail(ReportNumber::TextItemMismatch);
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
          for (const unsigned char byte : bytes) bits = (bits << 8) | byte;
          value = std::bit_cast<float>(bits);
          return step;
        }
        Fail(ReportNumber::RealItemMismatch);
      }
    }
    Fail(ReportNumber::IntegerItemMismatch);
  }

  // A 16-bit integer under A (its two bytes, the low-order one first) or Z; false under any
  // other step.
  bool EditIntegerBytes(const Step& step, std::int16_t& value) {
    unsigned char bytes[2];
    if (step.kind == StepKind::Character) {
      EditText(bytes, 2, step);
      value = static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
      return true;
    }
    if (step.kind == StepKind::Hex) {
      EditHex(bytes, 2, step);
      value = static_cast<std::int16_t>((bytes[0] << 8) | bytes[1]);
      return true;
    }
    return false;
  }

  // Stores the value of the field just cut, or stops the run.
  void StoreValue(const IntegerField& field, std::int16_t& value) {
    if (const ReportNumber stop = field.Value(value); stop != ReportNumber::None) Fail(stop);
  }
  template <ValueRule kRule>
  void StoreValue(const ValueField<kRule>& field, typename ValueField<kRule>::Value& value) {
    if (const ValueStop stop = field.Finish(value); stop.number != ReportNumber::None) {
      FailValue(stop);
    }
  }

  // The I descriptor `step` has just edited an integer item (of 16 bits, or a value item) and is
  // used again for the next ones: nothing can happen between those fields, so the fields that
  // lie whole in the run are cut here one after another, by the same cut as any field of
  // `Field`, into `values` (at most `most` of them). Returns how many; the field the run does not
  // hold is left to the general cut.
  template <typename Field, typename Value>
  std::int32_t ReadRepeatedFields(Value* values, std::int32_t most, const Step& step) {
    most = std::min(most, control_.RepeatsAfterCurrent());
    const std::int64_t width = step.width;
    if (most <= 0 || width <= 0) return 0;
    const bool blankZero = control_.blankZero();
    const bool random = control_.columns().randomAccess;
    const auto size = static_cast<std::size_t>(width);
    std::int32_t done = 0;
    // The run is kept in locals while the loop goes and stored back before it is refilled.
    const char* text = run_;
    std::size_t left = runLeft_;
    std::size_t taken = 0;
    std::int64_t position = position_;  // stored back at the end: a stop here names the field
    while (done < most) {
      if (left < size) {
        run_ = text;
        runLeft_ = left;
        runTaken_ += taken;
        taken = 0;
        if (!RunHolds(width)) {
          // Past the end of a text variable every field is blanks and reads as 0, in either
          // blank mode: the rest of the fields are filled at once, in time that does not grow
          // with their number.
          if (runLeft_ == 0 && Record().AtEndlessBlanks()) {
            std::fill(values + done, values + most, Value{0});
            const std::int64_t skipped = width * (most - done);
            Record().SkipChars(skipped);
            position = std::min(position + skipped, Columns::kColumnLimit);
            done = most;
            text = run_ = nullptr;
            left = 0;
          }
          break;
        }
        text = run_;
        left = runLeft_;
      }
      if (width == 1) {
        // One-column fields by look-up, up to a character that the general cut is to stop at.
        const std::size_t count = std::min(left, static_cast<std::size_t>(most - done));
        std::size_t i = 0;
        for (; i < count; ++i) {
          const std::int16_t value = kOneColumnValues[static_cast<unsigned char>(text[i])];
          if (value == kNoValue) break;
          values[done + static_cast<std::int32_t>(i)] = value;
        }
        done += static_cast<std::int32_t>(i);
        text += i;
        left -= i;
        taken += i;
        position += static_cast<std::int64_t>(i);
        if (i == count) continue;  // the run has no more, or the fields are done
      }
      fieldStart_ = position;
      Field field;
      const auto used = static_cast<std::size_t>(TakeHeld(text, width, blankZero, random, field));
      StoreValue(field, values[done]);
      ++done;
      text += used;
      left -= used;
      taken += used;
      position += static_cast<std::int64_t>(used);
    }
    position_ = position;
    run_ = text;
    runLeft_ = left;
    runTaken_ += taken;
    if (done == 0) return 0;
    control_.TakeRepeats(done);
    EndField(0);
    return done;
  }

  // Cuts a numeric field of width `width` and hands its field text to `field`.
  template <typename Field>
  void CutNumeric(std::int64_t width, bool blankZero, Field& field) {
    BeginField();
    const bool random = control_.columns().randomAccess;
    if (RunHolds(width)) return EndField(CutText(width, blankZero, random, field));
    bool textEnded = false;  // random access: a comma ended the field text
    std::int64_t taken = 0;
    InputRecord& record = Record();
    while (taken < width) {
      std::int64_t batchEnd = std::min(width, taken + kBatch);
      while (taken < batchEnd) {
        int c = record.NextChar();
        if (c == InputRecord::kRecordEnd) return EndField(taken);
        fieldTaken_ = ++taken;
        if (c == ',' && !textEnded && record.Refetched()) Fail(ReportNumber::CommaRefetched);
        const FieldChar result = TakeFieldChar(c, blankZero, random, textEnded, field);
        if (!result.goesOn()) {
          if (result.ends()) return EndField(taken);
          Fail(result.stop());
        }
      }
      if (taken < width && record.AtEndlessBlanks()) {
        std::int64_t rest = width - taken;
        record.SkipChars(rest);
        taken += rest;
        if (!textEnded && blankZero) {
          if (const ReportNumber stop = field.TakeZeros(rest); stop != ReportNumber::None)
            Fail(stop);
        }
      }
    }
    EndField(taken);
  }

  // CutHeld on the reader: a stop points at the character that stopped it. Returns how many
  // characters it took.
  template <typename Field>
  std::int64_t TakeHeld(const char* text, std::int64_t width, bool blankZero, bool random,
                        Field& field) {
    const HeldCut cut = CutHeld(text, width, blankZero, random, field);
    fieldTaken_ = cut.taken;
    if (cut.stop != ReportNumber::None) Fail(cut.stop);
    return cut.taken;
  }

  // The cut over the run, whose characters it takes.
  template <typename Field>
  std::int64_t CutText(std::int64_t width, bool blankZero, bool random, Field& field) {
    const std::int64_t taken = TakeHeld(run_, width, blankZero, random, field);
    const auto used = static_cast<std::size_t>(taken);
    run_ += used;
    runLeft_ -= used;
    runTaken_ += used;
    return taken;
  }

  void EditHex(unsigned char* bytes, std::int64_t size, const Step& step) {
    HexField field(bytes, size);
    CutNumeric(step.width > 0 ? step.width : 2 * size, true, field);
    if (const ReportNumber stop = field.Finish(); stop != ReportNumber::None) Fail(stop);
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
    const std::int64_t i = TakeText(record, width, false, [&](const char* data, std::size_t n) {
      std::memcpy(text, data, n);
      text += n;
    });
    if (length > i) std::memset(text, ' ', static_cast<std::size_t>(length - i));
    EndField(taken + i);
  }

  // Takes up to `most` characters of the record, in the pieces its view holds where it has one,
  // handing each piece to `put`: a record end stops it, and so does the end of a text variable
  // when `toVariableEnd`. Returns how many it took.
  template <typename Put>
  static std::int64_t TakeText(InputRecord& record, std::int64_t most, bool toVariableEnd,
                               Put put) {
    std::int64_t taken = 0;
    while (taken < most) {
      std::string_view view = record.PeekChars(static_cast<std::size_t>(
          std::min<std::int64_t>(most - taken, std::numeric_limits<std::int32_t>::max())));
      if (!view.empty()) {
        put(view.data(), view.size());
        record.TakeChars(view.size());
        taken += static_cast<std::int64_t>(view.size());
        continue;
      }
      if (toVariableEnd && record.AtEndlessBlanks()) break;
      const int c = record.NextChar();
      if (c == InputRecord::kRecordEnd) break;
      const char one = static_cast<char>(c);
      put(&one, 1);
      ++taken;
    }
    return taken;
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
    const std::int64_t taken = TakeText(
        record, width, true, [&](const char* data, std::size_t n) { text.append(data, n); });
    if (record.LineCut()) Fail(ReportNumber::ConsoleLineTooLong);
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
