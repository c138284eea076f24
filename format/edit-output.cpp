// The formatted WRITE: format control over the items, field editing, and putting characters.
#include "format/edit-output.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "format/format-control.h"
#include "format/integer-layout.h"
#include "format/real-text.h"
#include "units/units.h"

namespace zelkova {
namespace {

// Characters go into a small buffer and reach the record in pieces, so that a short record
// costs one PutChars. The buffer is emptied before every other record call, so the record
// sees the same characters in the same order as without it.
class Writer final : public FormatHost {
 public:
  Writer(OutputRecord& record, const CompiledFormat& format)
      : record_(record), control_(format, *this, false) {}

  void Run(std::span<const WriteItem> items) {
    for (const WriteItem& item : items) {
      for (std::int32_t i = 0; i < item.count; ++i) EditElement(item, i);
    }
    control_.NextDataStep(false);
    Flush();
    record_.EndOutputRecord();
    record_.FinishWrite(control_.noLineEnd());
  }

  void TransferLiteral(const char* text, std::size_t length) override {
    BeginField();
    Put(text, static_cast<std::int64_t>(length));
    EndField();
  }

  void EndRecord() override {
    Flush();
    record_.EndOutputRecord();
    position_ = 0;
  }

  bool IsTerminal() const override { return record_.IsTerminal(); }
  bool RecordEndsRepeatFreely() const override { return record_.Kind() == RecordKind::Internal; }
  std::int64_t Position() const override { return position_; }

  [[noreturn]] void Fail(ReportNumber number) override {
    Flush();
    record_.Fail(number);
    std::abort();  // Fail never returns
  }
  [[noreturn]] void FailInFormat(FormatError error, std::uint32_t position) override {
    Flush();
    record_.Stop(ReportFor(error), FormatPosition(position), FormatErrorText(error));
    std::abort();  // Fail never returns
  }

 private:
  void EditElement(const WriteItem& item, std::int32_t index) {
    const Step& step = control_.NextDataStep(true);
    switch (item.kind) {
      case ItemKind::Integer:
      case ItemKind::Whole: {
        std::int16_t value = item.integers[index];
        if (step.kind == StepKind::Integer) return EditInteger(value, step);
        auto bits = static_cast<std::uint16_t>(value);
        unsigned char bytes[2] = {static_cast<unsigned char>(bits & 0xFF),
                                  static_cast<unsigned char>(bits >> 8)};
        if (step.kind == StepKind::Character) return EditText(bytes, 2, step);
        if (step.kind == StepKind::Hex) return EditHex(bytes, 2, step, true);
        Fail(ReportNumber::IntegerItemMismatch);
      }
      case ItemKind::Text:
        return EditCharacters(item.text + std::int64_t{index} * item.length, item.length, step);
      case ItemKind::Line:
        return EditCharacters(item.line->data(), static_cast<std::int64_t>(item.line->size()),
                              step);
      case ItemKind::Real: {
        float value = item.reals[index];
        if (step.kind == StepKind::Real) return EditReal(value, step);
        auto bits = std::bit_cast<std::uint32_t>(value);
        unsigned char bytes[4];
        for (int b = 0; b < 4; ++b) bytes[b] = static_cast<unsigned char>(bits >> (8 * b));
        if (step.kind == StepKind::Character) return EditText(bytes, 4, step);
        if (step.kind == StepKind::Hex) return EditHex(bytes, 4, step, true);
        // Under E, D and G as well: only F editing of reals is offered.
        Fail(ReportNumber::RealItemMismatch);
      }
      case ItemKind::Double: {
        const double value = item.doubles[index];
        if (step.kind == StepKind::Real) return EditFixed(value, step);
        if (step.kind == StepKind::RealE) return EditExponent(value, step);
        auto bits = std::bit_cast<std::uint64_t>(value);
        unsigned char bytes[8];
        for (int b = 0; b < 8; ++b) bytes[b] = static_cast<unsigned char>(bits >> (8 * b));
        if (step.kind == StepKind::Character) return EditText(bytes, 8, step);
        if (step.kind == StepKind::Hex) return EditHex(bytes, 8, step, true);
        // Under D and G as well: F and E editing of doubles are offered.
        Fail(ReportNumber::RealItemMismatch);
      }
    }
    Fail(ReportNumber::IntegerItemMismatch);
  }

  // A text element or a whole line, under A or Z.
  void EditCharacters(const char* characters, std::int64_t length, const Step& step) {
    const auto* text = reinterpret_cast<const unsigned char*>(characters);
    if (step.kind == StepKind::Character) return EditText(text, length, step);
    if (step.kind == StepKind::Hex) return EditHex(text, length, step, false);
    Fail(ReportNumber::TextItemMismatch);
  }

  // Where RenderIntegerField puts the characters of a field: into the buffer, through Repeat
  // and Put, so that a field of any width goes in.
  class FieldOut {
   public:
    explicit FieldOut(Writer& writer) : writer_(writer) {}
    void Fill(char c, std::int64_t count) { writer_.Repeat(c, count); }
    void Digits(std::uint32_t magnitude, std::int64_t count) {
      char digits[10];
      WriteDigits(magnitude, count, digits + count);
      writer_.Put(digits, count);
    }

   private:
    Writer& writer_;
  };

  void EditInteger(std::int16_t value, const Step& step) {
    const IntegerLayout field =
        LayOutInteger(value, step.width, step.minDigits, control_.plusSign());
    BeginField();
    FieldOut out(*this);
    RenderIntegerField(field, step.width, out);
    EndField();
  }

  void EditText(const unsigned char* text, std::int64_t length, const Step& step) {
    std::int64_t width = step.width > 0 ? step.width : length;
    BeginField();
    if (width > length) {
      Repeat(' ', width - length);
      Put(reinterpret_cast<const char*>(text), length);
    } else {
      Put(reinterpret_cast<const char*>(text), width);
    }
    EndField();
  }

  // The bytes as hexadecimal digits, two per byte: in the given order, or from the last byte
  // to the first when `reversed` (the value of an integer or real, most significant first).
  void EditHex(const unsigned char* bytes, std::int64_t length, const Step& step, bool reversed) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::int64_t count = 2 * length;
    std::int64_t width = step.width > 0 ? step.width : count;
    BeginField();
    Repeat('0', width - count);
    char chunk[256];
    int used = 0;
    for (std::int64_t i = std::max<std::int64_t>(count - width, 0); i < count; ++i) {
      unsigned char byte = bytes[reversed ? length - 1 - i / 2 : i / 2];
      chunk[used++] = kDigits[(i % 2 == 0) ? byte >> 4 : byte & 0xF];
      if (used == sizeof chunk) {
        Put(chunk, used);
        used = 0;
      }
    }
    Put(chunk, used);
    EndField();
  }

  void EditReal(float value, const Step& step);

  // Where RenderFixed and RenderExponent put the characters of a field: into the buffer.
  class TextOut {
   public:
    explicit TextOut(Writer& writer) : writer_(writer) {}
    void Fill(char c, std::int64_t count) { writer_.Repeat(c, count); }
    void Put(const char* text, std::int64_t count) { writer_.Put(text, count); }

   private:
    Writer& writer_;
  };

  // F editing of a double: its fixed text from its shortest form, rounded to `d` decimals when
  // it has more.
  void EditFixed(double value, const Step& step) {
    BeginField();
    const std::int64_t width = step.width;
    if (!std::isfinite(value)) {
      Repeat('*', width);
      return EndField();
    }
    DecimalForm form = ShortestForm(value);
    if (!form.IsZero()) form.exponent += control_.scale();
    form = RoundedToDecimals(form, step.fractionDigits);
    const bool plus = !form.negative && control_.plusSign();
    const bool integerZero = form.IsZero() || form.exponent < 0;
    const std::int64_t bare =
        FixedColumns(form, step.fractionDigits) + (plus ? 1 : 0) - (integerZero ? 1 : 0);
    const bool leadingZero = integerZero && (step.fractionDigits == 0 || bare + 1 <= width);
    const std::int64_t length = bare + (leadingZero ? 1 : 0);
    if (length > width) {
      Repeat('*', width);
      return EndField();
    }
    Repeat(' ', width - length);
    if (plus) Put("+", 1);
    TextOut out(*this);
    RenderFixed(form, step.fractionDigits, leadingZero, out);
    EndField();
  }

  // E editing of a double: "0." and `d` significant digits of its shortest form (rounded when it
  // has more), "E", the exponent's sign and its `e` digits.
  void EditExponent(double value, const Step& step) {
    BeginField();
    const std::int64_t width = step.width;
    const std::int64_t digits = step.fractionDigits;
    if (!std::isfinite(value) || digits < 1) {
      Repeat('*', width);
      return EndField();
    }
    const DecimalForm form = RoundedToDigits(ShortestForm(value), digits);
    const bool plus = !form.negative && control_.plusSign();
    const std::int64_t bare =
        ExponentColumns(form, digits, step.exponentDigits) + (plus ? 1 : 0) - 1;
    const bool leadingZero = bare + 1 <= width;
    const std::int64_t length = bare + (leadingZero ? 1 : 0);
    if (length > width || ExponentDigitsNeeded(form) > step.exponentDigits) {
      Repeat('*', width);
      return EndField();
    }
    Repeat(' ', width - length);
    if (plus) Put("+", 1);
    TextOut out(*this);
    RenderExponent(form, digits, step.exponentDigits, leadingZero, out);
    EndField();
  }

  // Applies the pending move before a field or literal.
  void BeginField() {
    Columns& columns = control_.columns();
    if (!columns.movePending) return;
    columns.movePending = false;
    std::int64_t target = columns.current;
    if (columns.randomAccess) {
      std::int64_t stop = std::min(target, columns.furthest);
      if (stop != position_) {
        Flush();
        record_.SetColumn(stop);
        position_ = stop;
      }
    }
    Repeat(' ', target - position_);
  }

  void EndField() {
    Columns& columns = control_.columns();
    columns.current = position_;
    columns.furthest = std::max(columns.furthest, position_);
  }

  void Put(const char* data, std::int64_t count) {
    if (count <= 0) return;
    position_ = std::min(position_ + count, Columns::kColumnLimit);
    if (count > static_cast<std::int64_t>(sizeof buffer_) - used_) {
      Flush();
      if (count >= static_cast<std::int64_t>(sizeof buffer_)) {
        record_.PutChars(data, static_cast<std::size_t>(count));
        return;
      }
    }
    std::memcpy(buffer_ + used_, data, static_cast<std::size_t>(count));
    used_ += count;
  }

  void Repeat(char c, std::int64_t count) {
    if (count <= 0) return;
    if (count <= static_cast<std::int64_t>(sizeof buffer_) - used_) {
      std::memset(buffer_ + used_, c, static_cast<std::size_t>(count));
      used_ += count;
      position_ += count;
      return;
    }
    if (c == ' ') {
      Flush();
      position_ = std::min(position_ + count, Columns::kColumnLimit);
      record_.PutBlanks(count);
      return;
    }
    char chunk[256];
    std::memset(chunk, c, sizeof chunk);
    while (count > 0) {
      std::int64_t piece = std::min<std::int64_t>(count, sizeof chunk);
      Put(chunk, piece);
      count -= piece;
    }
  }

  void Flush() {
    if (used_ == 0) return;
    std::int64_t count = used_;
    used_ = 0;
    record_.PutChars(buffer_, static_cast<std::size_t>(count));
  }

  OutputRecord& record_;
  FormatControl control_;
  std::int64_t position_ = 0;  // the column where the record's next character goes
  std::int64_t used_ = 0;
  char buffer_[512];
};

// F editing: the exact decimal value of the real, times 10 to the scale factor, rounded to
// `d` fraction digits with halves away from zero.
void Writer::EditReal(float value, const Step& step) {
  std::int64_t width = step.width;
  std::int64_t fraction = step.fractionDigits;
  BeginField();
  if (!std::isfinite(value)) {
    Repeat('*', width);
    return EndField();
  }
  bool negative = value < 0;
  // Every float has an exact decimal expansion of fewer than 150 significant digits.
  // digits[0] is a carry slot; digits[i] weighs 10 to the power (exponent + 1 - i).
  constexpr int kDigits = 151;
  char digits[kDigits + 1] = {};
  std::int64_t exponent = 0;
  float magnitude = std::fabs(value);
  if (magnitude == std::trunc(magnitude) && magnitude < 2147483648.0f) {
    // The common whole weights, without the general conversion; 0 is the one digit 0.
    const auto whole = static_cast<std::uint32_t>(magnitude);
    const int count = std::max(DecimalDigits(whole), 1);
    char text[10];
    WriteDigits(whole, count, text + count);
    for (int i = 0; i < count; ++i) digits[1 + i] = static_cast<char>(text[i] - '0');
    exponent = count - 1;
  } else {
    char text[kDigits + 16];
    std::snprintf(text, sizeof text, "%.*e", kDigits - 1, static_cast<double>(magnitude));
    digits[1] = static_cast<char>(text[0] - '0');
    for (int i = 1; i < kDigits; ++i) digits[i + 1] = static_cast<char>(text[i + 1] - '0');
    exponent = std::strtol(text + kDigits + 2, nullptr, 10);
  }
  exponent += control_.scale();

  // Round at the first dropped digit, which weighs 10 to the power -(fraction + 1).
  constexpr std::int64_t kSlots = kDigits + 1;
  std::int64_t kept = exponent + fraction + 2;  // slots [0, kept) are kept
  if (kept >= 1 && kept < kSlots) {
    bool up = digits[kept] >= 5;
    std::fill(digits + kept, digits + kSlots, 0);
    for (std::int64_t i = kept - 1; up && i >= 0; --i) {
      up = ++digits[i] == 10;
      if (up) digits[i] = 0;
    }
  } else if (kept < 1) {
    std::fill(digits, digits + kSlots, 0);
  }
  // Slot of the units digit, and the first slot of the integer part holding a nonzero digit.
  std::int64_t units = exponent + 1;
  std::int64_t first = -1;
  for (std::int64_t i = 0; i < kSlots && i <= units; ++i) {
    if (digits[i] != 0) {
      first = i;
      break;
    }
  }
  std::int64_t integerDigits = first < 0 ? 0 : units - first + 1;
  bool plus = !negative && control_.plusSign();
  std::int64_t length = (negative || plus) + integerDigits + 1 + fraction;
  bool leadingZero = integerDigits == 0 && (fraction == 0 || length + 1 <= width);
  length += leadingZero;
  if (length > width) {
    Repeat('*', width);
    return EndField();
  }
  Repeat(' ', width - length);
  if (negative || plus) Put(negative ? "-" : "+", 1);
  if (leadingZero) Put("0", 1);
  char ascii[kSlots];  // the digits as characters
  for (std::int64_t i = 0; i < kSlots; ++i) ascii[i] = static_cast<char>('0' + digits[i]);
  // The slots [from, to) written as digits, slots outside the buffer as zeros.
  auto putSlots = [&](std::int64_t from, std::int64_t to) {
    if (from >= to) return;
    Repeat('0', std::min<std::int64_t>(to, 0) - from);
    std::int64_t inFrom = std::max<std::int64_t>(from, 0);
    std::int64_t inTo = std::min(to, kSlots);
    if (inFrom < inTo) Put(ascii + inFrom, inTo - inFrom);
    Repeat('0', to - std::max(inTo, inFrom));
  };
  if (integerDigits > 0) putSlots(first, units + 1);
  Put(".", 1);
  putSlots(units + 1, units + 1 + fraction);
  EndField();
}

// The values of a WRITE's integer items in turn.
struct IntegerCursor {
  const WriteItem* item;  // the next item
  const std::int16_t* value = nullptr;
  const std::int16_t* itemEnd = nullptr;

  std::int16_t Next() {
    while (value == itemEnd) {
      value = item->integers;
      itemEnd = value + item->count;
      ++item;
    }
    return *value++;
  }
};

// A field goes into a line with one store of its text made in advance, kPlainTextSize
// characters, or by PutIntegerField, kFieldStoreWidth characters for a narrow field: the next
// field's characters replace those past it, and after the last field of a line the room to
// spare takes them.
static_assert(OutputRecord::kRoomToSpare >= kPlainTextSize &&
              OutputRecord::kRoomToSpare >= kFieldStoreWidth);

// A field whose value has no text made in advance, out of the way of the loop over the fields.
[[gnu::noinline]] void PutPlainField(char* at, const PlainField& plain, std::int16_t value) {
  PutIntegerField(at, plain.width, plain.minDigits, value);
}

// Edits `count` lines of the first `taken` plain fields of `format`, `stride` characters apart
// from `line` on, with the next values of `values`; OutputRecord::kRoomToSpare characters are
// to spare after each line. The values are taken in a copy of the cursor, which the stores of
// characters cannot change.
void EditPlainLines(char* line, std::size_t count, std::size_t stride, std::size_t taken,
                    const CompiledFormat& format, IntegerCursor& values) {
  IntegerCursor cursor = values;
  const PlainField* const first = format.plainIntegers.data();
  const PlainField* const last = first + taken;
  const char* const texts = PlainTexts(format);
  for (std::size_t k = 0; k < count; ++k, line += stride) {
    for (const PlainField* plain = first; plain != last; ++plain) {
      const std::int16_t value = cursor.Next();
      char* at = line + plain->begin;
      const auto index = static_cast<std::uint32_t>(std::int32_t{value} - kPlainTextsLow);
      if (plain->texts >= 0 && index <= kPlainTextsHigh - kPlainTextsLow) {
        std::memcpy(at, texts + plain->texts + index * kPlainTextSize, kPlainTextSize);
      } else {
        PutPlainField(at, *plain, value);
      }
    }
  }
  values = cursor;
}

// A WRITE whose format is a plain list of I descriptors, of integers only (such as the link
// lines of a row under "(2i5,i2)"), is edited straight into lines here: format control could
// do nothing between the fields but hand out the next descriptor, and at the format's end,
// with items left, end the line and start the next one at the first descriptor. The lines are
// edited in the room the record gives for a run of them when it has some, else one at a time
// in a line of their own handed over with PutRecord; the records hold the same characters as
// after the general editing's calls.
bool WritePlainIntegers(OutputRecord& record, const CompiledFormat& format,
                        std::span<const WriteItem> items) {
  const std::vector<PlainField>& fields = format.plainIntegers;
  if (fields.empty()) return false;
  std::size_t left = 0;  // the fields the items take, from the current line on
  for (const WriteItem& item : items) {
    if (item.kind != ItemKind::Integer) return false;
    left += static_cast<std::size_t>(item.count);
  }
  IntegerCursor values{items.data()};
  char own[kPlainLineLimit + OutputRecord::kRoomToSpare];
  do {
    const std::size_t taken = std::min(left, fields.size());
    const std::size_t length = taken == 0 ? 0 : static_cast<std::size_t>(fields[taken - 1].End());
    const std::size_t lines = taken == fields.size() ? left / taken : 1;
    const OutputRecord::RecordRun run = record.RecordsRoom(length, lines);
    if (run.at != nullptr) {
      EditPlainLines(run.at, run.count, run.stride, taken, format, values);
      record.PutRecords(length, run.count);
      left -= run.count * taken;
    } else {
      EditPlainLines(own, 1, 0, taken, format, values);
      record.PutRecord(own, length);
      left -= taken;
    }
  } while (left > 0);
  record.FinishWrite(false);
  return true;
}

}  // namespace

void EditWrite(OutputRecord& record, const CompiledFormat& format,
               std::span<const WriteItem> items) {
  if (WritePlainIntegers(record, format, items)) return;
  Writer(record, format).Run(items);
}

}  // namespace zelkova
