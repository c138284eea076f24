// The fields of a link line: their widths, the head line that names them, and the widths that
// hold every value a conversion writes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zelkova {

// The widths of the sender and receiver fields (I editing) and of the weight field: I in the
// integer style; in the floating-point style F with `decimals` fraction digits, or, when
// `digits` is set, E with that many significant digits and an exponent of three digits.
struct LinkFields {
  int nodeWidth = 3;
  int weightWidth = 2;
  int decimals = 0;
  int digits = 0;

  friend bool operator==(const LinkFields&, const LinkFields&) = default;
};

// The fields by the node count: for the nodes one column more than the node count has digits (3
// for 5 to 99 nodes, 4 to 999, 5 to 9999, 6 above), 2 for the weight.
LinkFields StandardFields(int nodeCount);

// The head line of the output file, the format of its link lines, at least 10 characters (the
// text padded with blanks): "(2iW,iV)" in the integer style; "(2iW,fV.D)" or "(2iW,eV.SE3)" in
// the floating-point style.
std::string HeadLineFor(const LinkFields& fields, bool floatWeights);

// The senders and weights a conversion writes, noted as they go: the widest of each is at one
// of its ends, and a real weight is measured by its shortest form.
class WrittenValues {
 public:
  // The sender of a row that has links.
  void NoteSender(std::int16_t sender);
  // The integer weights of a row that has links: its values (0, which fits every field, may be
  // among them whether kept or not).
  void NoteWeights(std::span<const std::int16_t> values);
  // A real weight written.
  void NoteWeight(double weight);

  // The standard fields when every value noted fits them; otherwise fields that hold every
  // value with a blank before it: a node field one column wider than the widest sender; an
  // integer weight field one wider than the widest weight; for real weights, the F field of
  // the most decimals of any weight, one column wider than the widest such text, while it has
  // at most 17 decimals and 32 columns, else the E field of the most significant digits of any
  // weight.
  LinkFields FieldsFor(const LinkFields& standard, bool floatWeights) const;

 private:
  bool any_ = false;
  std::int16_t senderLow_ = 0;
  std::int16_t senderHigh_ = 0;
  std::int16_t weightLow_ = 0;
  std::int16_t weightHigh_ = 0;
  // The real weights: whether every one is whole and from 0 to 9, the most decimals, the
  // widest sign and integer digits, the most significant digits of any, and whether one is
  // negative.
  bool realsFit_ = true;
  int decimals_ = 0;
  int integerColumns_ = 1;
  int digits_ = 1;
  bool negative_ = false;
};

}  // namespace zelkova
