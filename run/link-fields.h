// The fields of a link line: their widths, the head line that names them, and the widths that
// hold every value a conversion writes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zelkova {

// The widths of the sender and receiver fields (I editing) and of the weight field (I, or F
// with no fraction digits in the floating-point style).
struct LinkFields {
  int nodeWidth = 3;
  int weightWidth = 2;

  friend bool operator==(const LinkFields&, const LinkFields&) = default;
};

// The fields by the node count: 3, 4 or 5 columns for the nodes, 2 for the weight.
LinkFields StandardFields(int nodeCount);

// The head line of the output file, the format of its link lines: "(2iW,iV)" padded with two blanks
// to 10 characters in the integer style, "(2iW,fV.0)" in the floating-point style.
std::string HeadLineFor(const LinkFields& fields, bool floatWeights);

// The senders and weights a conversion writes, noted as they go: the widest of each is at one
// of its ends.
class WrittenValues {
 public:
  // A row whose links have `sender` and the weights among `values` (0, which fits every
  // field, may be among them whether kept or not).
  void Note(std::int16_t sender, std::span<const std::int16_t> values);

  // The standard fields when every value noted fits them; otherwise fields one column wider
  // than the widest value needs, for the field that needs it, so that a blank always stands
  // before it.
  LinkFields FieldsFor(const LinkFields& standard, bool floatWeights) const;

 private:
  bool any_ = false;
  std::int16_t senderLow_ = 0;
  std::int16_t senderHigh_ = 0;
  std::int16_t weightLow_ = 0;
  std::int16_t weightHigh_ = 0;
};

}  // namespace zelkova
