// The fields of a link line and the widths that hold every value written.
#include "run/link-fields.h"

#include <algorithm>
#include <cstdlib>

#include "format/integer-layout.h"

namespace zelkova {
namespace {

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
  return {nodeCount <= 99 ? 3 : nodeCount <= 999 ? 4 : 5, 2};
}

std::string HeadLineFor(const LinkFields& fields, bool floatWeights) {
  std::string text = "(2i" + std::to_string(fields.nodeWidth);
  text += floatWeights ? ",f" + std::to_string(fields.weightWidth) + ".0)"
                       : ",i" + std::to_string(fields.weightWidth) + ")";
  if (text.size() < 10) text.resize(10, ' ');
  return text;
}

void WrittenValues::Note(std::int16_t sender, std::span<const std::int16_t> values) {
  if (!any_) {
    any_ = true;
    senderLow_ = senderHigh_ = sender;
  }
  senderLow_ = std::min(senderLow_, sender);
  senderHigh_ = std::max(senderHigh_, sender);
  std::int16_t low = weightLow_;
  std::int16_t high = weightHigh_;
  for (const std::int16_t value : values) {
    low = std::min(low, value);
    high = std::max(high, value);
  }
  weightLow_ = low;
  weightHigh_ = high;
}

LinkFields WrittenValues::FieldsFor(const LinkFields& standard, bool floatWeights) const {
  LinkFields fields = standard;
  if (!any_) return fields;
  const int senders = WidestColumns(senderLow_, senderHigh_);
  if (senders > standard.nodeWidth) fields.nodeWidth = senders + 1;
  // A weight shows its point in the floating-point style, where the standard field holds 0 to
  // 9; in the integer style it holds -9 to 99.
  const bool fits =
      floatWeights ? weightLow_ >= 0 && weightHigh_ <= 9 : weightLow_ >= -9 && weightHigh_ <= 99;
  if (!fits)
    fields.weightWidth = WidestColumns(weightLow_, weightHigh_) + (floatWeights ? 1 : 0) + 1;
  return fields;
}

}  // namespace zelkova
