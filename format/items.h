// The items of a formatted READ or WRITE: 16-bit integers, text variables and reals. A READ
// takes items that say where each value goes; a WRITE items whose values it only reads.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelkova {

enum class ItemKind : std::uint8_t { Integer, Text, Real, Line };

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
  };
};

// The same for a WRITE, over values it never changes. A READ's item can be written out as it
// stands.
struct WriteItem {
  WriteItem() = default;
  WriteItem(const ReadItem& item) : kind(item.kind), count(item.count), length(item.length) {
    switch (kind) {
      case ItemKind::Integer:
        integers = item.integers;
        break;
      case ItemKind::Text:
        text = item.text;
        break;
      case ItemKind::Real:
        reals = item.reals;
        break;
      case ItemKind::Line:
        line = item.line;
        break;
    }
  }

  ItemKind kind = ItemKind::Integer;
  std::int32_t count = 1;
  std::int32_t length = 0;
  union {
    const std::int16_t* integers = nullptr;
    const char* text;
    const float* reals;
    const std::string* line;
  };
};

// An item of `kind` with no data yet: `count` elements of `length` characters each.
template <typename Item>
Item Shaped(ItemKind kind, std::int32_t count, std::int32_t length) {
  Item item;
  item.kind = kind;
  item.count = count;
  item.length = length;
  return item;
}

// Items of a READ: the places the values are stored in.
inline ReadItem IntegerItem(std::int16_t& value) {
  ReadItem item = Shaped<ReadItem>(ItemKind::Integer, 1, 2);
  item.integers = &value;
  return item;
}
inline ReadItem IntegerArray(std::int16_t* values, std::int32_t count) {
  ReadItem item = Shaped<ReadItem>(ItemKind::Integer, count, 2);
  item.integers = values;
  return item;
}
inline ReadItem TextItem(char* text, std::size_t length) {
  ReadItem item = Shaped<ReadItem>(ItemKind::Text, 1, static_cast<std::int32_t>(length));
  item.text = text;
  return item;
}
inline ReadItem TextArray(char* text, std::size_t length, std::int32_t count) {
  ReadItem item = Shaped<ReadItem>(ItemKind::Text, count, static_cast<std::int32_t>(length));
  item.text = text;
  return item;
}
inline ReadItem LineItem(std::string& line) {
  ReadItem item = Shaped<ReadItem>(ItemKind::Line, 1, 0);
  item.line = &line;
  return item;
}
inline ReadItem RealItem(float& value) {
  ReadItem item = Shaped<ReadItem>(ItemKind::Real, 1, 4);
  item.reals = &value;
  return item;
}

// Items of a WRITE: values that outlive the statement. Temporaries are refused, since an item
// would outlive them.
inline WriteItem IntegerItem(const std::int16_t& value) {
  WriteItem item = Shaped<WriteItem>(ItemKind::Integer, 1, 2);
  item.integers = &value;
  return item;
}
WriteItem IntegerItem(const std::int16_t&& value) = delete;
inline WriteItem IntegerArray(const std::int16_t* values, std::int32_t count) {
  WriteItem item = Shaped<WriteItem>(ItemKind::Integer, count, 2);
  item.integers = values;
  return item;
}
inline WriteItem TextItem(const char* text, std::size_t length) {
  WriteItem item = Shaped<WriteItem>(ItemKind::Text, 1, static_cast<std::int32_t>(length));
  item.text = text;
  return item;
}
inline WriteItem TextItem(std::string_view text) { return TextItem(text.data(), text.size()); }
template <typename Text>
requires std::same_as<Text, std::string> WriteItem TextItem(Text&& text)
= delete;
inline WriteItem RealItem(const float& value) {
  WriteItem item = Shaped<WriteItem>(ItemKind::Real, 1, 4);
  item.reals = &value;
  return item;
}
WriteItem RealItem(const float&& value) = delete;

}  // namespace zelkova
