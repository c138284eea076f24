// The fields of a link line and the widths that hold every value written.
#include "run/link-fields.h"

#include <algorithm>
#include <cstdlib>

#include "format/integer-layout.h"
#include "format/real-text.h"

namespace zelkova {
namespace {

// The most decimals and columns of an F weight field; past them the E form serves.
constexpr int kMostDecimals = 17;
constexpr int kMostFixedColumns = 32;
// The exponent digits of the E form, which every double's exponent fits.
constexpr int kExponentDigits = 3;

// The columns that `value` takes under I editing: its digits (one for 0) and a minus sign.
int Columns(std::int16_t value) {
  const auto magnitude = static_cast<std::uint32_t>(std::abs(static_cast<int>(value)));
  return std::max(DecimalDigits(magnitude), 1) + (value < 0 ? 1 : 0);
}

// The columns of the widest of the values from `low` to `high`.
int WidestColumns(std::int16_t low, std::int16_t high) {
  return std::max(Columns(low), Columns(high));
}

}  // namespace

LinkFields StandardFields(int nodeCount) {
  // One column more than the node count has digits, and 3 for counts of one digit.
  return {std::max(DecimalDigits(static_cast<std::uint32_t>(nodeCount)) + 1, 3), 2};
}

std::string HeadLineFor(const LinkFields& fields, bool floatWeights) {
  std::string text = "(2i" + std::to_string(fields.nodeWidth);
  if (!floatWeights) {
    text += ",i" + std::to_string(fields.weightWidth) + ")";
  } else if (fields.digits > 0) {
    text += ",e" + std::to_string(fields.weightWidth) + "." + std::to_string(fields.digits) + "E" +
            std::to_string(kExponentDigits) + ")";
  } else {
    text += ",f" + std::to_string(fields.weightWidth) + "." + std::to_string(fields.decimals) + ")";
  }
  if (text.size() < 10) text.resize(10, ' ');
  return text;
}

void WrittenValues::NoteSender(std::int16_t sender) {
  if (!any_) {
    any_ = true;
    senderLow_ = senderHigh_ = sender;
  }
  senderLow_ = std::min(senderLow_, sender);
  senderHigh_ = std::max(senderHigh_, sender);
}

void WrittenValues::NoteWeights(std::span<const std::int16_t> values) {
  std::int16_t low = weightLow_;
  std::int16_t high = weightHigh_;
  for (const std::int16_t value : values) {
    low = std::min(low, value);
    high = std::max(high, value);
  }
  weightLow_ = low;
  weightHigh_ = high;
}

void WrittenValues::NoteWeight(double weight) {
  if (weight == 0) return;  // 0 fits every field
  const DecimalForm form = ShortestForm(weight);
  const int decimals = form.Decimals();
  if (decimals > 0 || form.negative || weight > 9) realsFit_ = false;
  decimals_ = std::max(decimals_, decimals);
  integerColumns_ = std::max(integerColumns_, (form.negative ? 1 : 0) + form.IntegerDigits());
  digits_ = std::max(digits_, form.count);
  negative_ = negative_ || form.negative;
}

LinkFields WrittenValues::FieldsFor(const LinkFields& standard, bool floatWeights) const {
  LinkFields fields = standard;
  if (!any_) return fields;
  const int senders = WidestColumns(senderLow_, senderHigh_);
  if (senders > standard.nodeWidth) fields.nodeWidth = senders + 1;
  if (!floatWeights) {
    // The standard field holds -9 to 99.
    if (weightLow_ < -9 || weightHigh_ > 99) {
      fields.weightWidth = WidestColumns(weightLow_, weightHigh_) + 1;
    }
    return fields;
  }
  if (realsFit_) return fields;
  // The widest fixed text: sign and integer digits, the point, the decimals.
  const int fixedColumns = integerColumns_ + 1 + decimals_;
  if (decimals_ <= kMostDecimals && fixedColumns + 1 <= kMostFixedColumns) {
    fields.weightWidth = fixedColumns + 1;
    fields.decimals = decimals_;
    return fields;
  }
  // "0." and the digits, "E", the exponent's sign and digits, after a sign when one is negative.
  fields.weightWidth = (negative_ ? 1 : 0) + 2 + digits_ + 2 + kExponentDigits + 1;
  fields.digits = digits_;
  return fields;
}

}  // namespace zelkova
