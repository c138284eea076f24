// The items of a formatted READ or WRITE: 16-bit integers, text variables and reals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelkova {

enum class ItemKind : std::uint8_t { Integer, Text, Real, Line };

// One item, or `count` consecutive elements of an array, each edited as an item of its own.
// Text elements are `length` characters each, blank-padded, with no terminator. A Line item is
// the growable text of a whole-line read (a std::string): under A it receives every character
// from the reading point to the record's end (with Aw at most w of them), however many. A WRITE
// never changes the data an item points at.
struct Item {
  ItemKind kind = ItemKind::Integer;
  void* data = nullptr;
  std::int32_t count = 1;
  std::int32_t length = 0;
};

inline Item IntegerItem(const std::int16_t& value) {
  return {ItemKind::Integer, const_cast<std::int16_t*>(&value), 1, 2};
}
inline Item IntegerArray(std::int16_t* values, std::int32_t count) {
  return {ItemKind::Integer, values, count, 2};
}
inline Item TextItem(char* data, std::size_t length) {
  return {ItemKind::Text, data, 1, static_cast<std::int32_t>(length)};
}
inline Item TextItem(std::string_view text) {
  return {ItemKind::Text, const_cast<char*>(text.data()), 1,
          static_cast<std::int32_t>(text.size())};
}
inline Item TextArray(char* data, std::size_t length, std::int32_t count) {
  return {ItemKind::Text, data, count, static_cast<std::int32_t>(length)};
}
inline Item LineItem(std::string& text) { return {ItemKind::Line, &text, 1, 0}; }
inline Item RealItem(const float& value) {
  return {ItemKind::Real, const_cast<float*>(&value), 1, 4};
}

}  // namespace zelkova
