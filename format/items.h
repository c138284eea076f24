// The items of a formatted READ or WRITE: 16-bit integers, text variables, single- and
// double-precision reals. A READ takes items that say where each value goes; a WRITE items whose
// values it only reads.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "format/check.h"

namespace zelkova {

enum class ItemKind : std::uint8_t {
  Integer,  // a 16-bit integer
  Text,     // a text variable of `length` characters
  Real,     // a single-precision real
  Line,     // the growable text of a whole line
  Double,   // a double-precision real
  // READ only: a 16-bit integer that an I field may also give as a whole number written as a
  // real (`3.`, `3E0`); written out, it is an Integer.
  Whole,
};

struct WriteItem;

// One item, or `count` consecutive elements of an array, each edited as an item of its own.
// Text elements are `length` characters each, blank-padded, with no terminator. A Line item is
// the growable text of a whole-line read: under A it receives every character from the reading
// point to the record's end (with Aw at most w of them), however many. The member of the union
// that `kind` names is the one in use.
struct ReadItem {
  ItemKind kind = ItemKind::Integer;
  std::int32_t count = 1;
  std::int32_t length = 0;
  union {
    std::int16_t* integers = nullptr;
    char* text;
    float* reals;
    std::string* line;
    double* doubles;
  };

  // A READ's item can be written out as it stands.
  operator WriteItem() const;
};

// The same for a WRITE, over values it never changes.
struct WriteItem {
  ItemKind kind = ItemKind::Integer;
  std::int32_t count = 1;
  std::int32_t length = 0;
  union {
    const std::int16_t* integers = nullptr;
    const char* text;
    const float* reals;
    const std::string* line;
    const double* doubles;
  };
};

inline ReadItem::operator WriteItem() const {
  switch (kind) {
    case ItemKind::Integer:
      return {.kind = kind, .count = count, .length = length, .integers = integers};
    case ItemKind::Text:
      return {.kind = kind, .count = count, .length = length, .text = text};
    case ItemKind::Real:
      return {.kind = kind, .count = count, .length = length, .reals = reals};
    case ItemKind::Line:
      return {.kind = kind, .count = count, .length = length, .line = line};
    case ItemKind::Double:
      return {.kind = kind, .count = count, .length = length, .doubles = doubles};
    case ItemKind::Whole:
      return {.kind = ItemKind::Integer, .count = count, .length = length, .integers = integers};
  }
  return {};
}

// The count of an array item and the length of a text item, checked where the item is made: a
// negative count, or a length that the item's signed 32-bit field cannot hold, would have the
// editing read or write outside the values. Either is a fault of the caller, never of input,
// and stops the program at the check.
inline std::int32_t CheckedCount(std::int32_t count) {
  Check(count >= 0, "an array item has a count of 0 or more");
  return count;
}
inline std::int32_t CheckedLength(std::size_t length) {
  Check(length <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()),
        "a text item has a length that fits 31 bits");
  return static_cast<std::int32_t>(length);
}

// Items of a READ: the places the values are stored in.
inline ReadItem IntegerItem(std::int16_t& value) {
  return {.kind = ItemKind::Integer, .length = 2, .integers = &value};
}
inline ReadItem IntegerArray(std::int16_t* values, std::int32_t count) {
  return {.kind = ItemKind::Integer, .count = CheckedCount(count), .length = 2, .integers = values};
}
inline ReadItem TextItem(char* text, std::size_t length) {
  return {.kind = ItemKind::Text, .length = CheckedLength(length), .text = text};
}
inline ReadItem TextArray(char* text, std::size_t length, std::int32_t count) {
  return {.kind = ItemKind::Text,
          .count = CheckedCount(count),
          .length = CheckedLength(length),
          .text = text};
}
inline ReadItem LineItem(std::string& line) { return {.kind = ItemKind::Line, .line = &line}; }
inline ReadItem RealItem(float& value) {
  return {.kind = ItemKind::Real, .length = 4, .reals = &value};
}
inline ReadItem DoubleItem(double& value) {
  return {.kind = ItemKind::Double, .length = 8, .doubles = &value};
}
inline ReadItem DoubleArray(double* values, std::int32_t count) {
  return {.kind = ItemKind::Double, .count = CheckedCount(count), .length = 8, .doubles = values};
}
inline ReadItem WholeArray(std::int16_t* values, std::int32_t count) {
  return {.kind = ItemKind::Whole, .count = CheckedCount(count), .length = 2, .integers = values};
}

// Items of a WRITE: values that outlive the statement. Temporaries are refused, since an item
// would outlive them.
inline WriteItem IntegerItem(const std::int16_t& value) {
  return {.kind = ItemKind::Integer, .length = 2, .integers = &value};
}
WriteItem IntegerItem(const std::int16_t&& value) = delete;
inline WriteItem IntegerArray(const std::int16_t* values, std::int32_t count) {
  return {.kind = ItemKind::Integer, .count = CheckedCount(count), .length = 2, .integers = values};
}
inline WriteItem TextItem(const char* text, std::size_t length) {
  return {.kind = ItemKind::Text, .length = CheckedLength(length), .text = text};
}
inline WriteItem TextItem(std::string_view text) { return TextItem(text.data(), text.size()); }
template <typename Text>
requires std::same_as<Text, std::string> WriteItem TextItem(Text&& text)
= delete;
inline WriteItem RealItem(const float& value) {
  return {.kind = ItemKind::Real, .length = 4, .reals = &value};
}
WriteItem RealItem(const float&& value) = delete;
inline WriteItem DoubleItem(const double& value) {
  return {.kind = ItemKind::Double, .length = 8, .doubles = &value};
}
WriteItem DoubleItem(const double&& value) = delete;
inline WriteItem DoubleArray(const double* values, std::int32_t count) {
  return {.kind = ItemKind::Double, .count = CheckedCount(count), .length = 8, .doubles = values};
}

}  // namespace zelkova
