// The items of READs and WRITEs: what each takes, and what it refuses to take.
#include "format/items.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "format/compiled-format.h"
#include "format/edit-input.h"
#include "format/edit-output.h"
#include "format/record-double.h"
#include "format/statements.h"
#include "units/units.h"

namespace zelkova {
namespace {

// Whether a READ of unit 1 compiles with TextItem(text, 3) as its one item.
template <typename Text>
constexpr bool kReadTakesText = requires(Units& units, const CompiledFormat& format, Text&& text) {
  Read(units, 1, format, {TextItem(std::forward<Text>(text), 3)});
};
// Whether a WRITE of unit 1 compiles with TextItem(text) as its one item.
template <typename Text>
constexpr bool kWriteTakesText = requires(Units& units, const CompiledFormat& format, Text&& text) {
  Write(units, 1, format, {TextItem(std::forward<Text>(text))});
};
template <typename Value>
constexpr bool kIntegerItemTakes = requires(Value&& value) {
  IntegerItem(std::forward<Value>(value));
};
template <typename Value>
constexpr bool kRealItemTakes = requires(Value&& value) {
  RealItem(std::forward<Value>(value));
};

// A READ stores into places: never into a string literal or any other constant text.
static_assert(kReadTakesText<char*>);
static_assert(!kReadTakesText<const char (&)[4]>);
static_assert(!kReadTakesText<const char*>);
// A WRITE takes texts that outlive it, never a temporary string.
static_assert(kWriteTakesText<const char (&)[4]>);
static_assert(kWriteTakesText<std::string&>);
static_assert(kWriteTakesText<const std::string&>);
static_assert(!kWriteTakesText<std::string>);
// No item is bound to a temporary value.
static_assert(kIntegerItemTakes<std::int16_t&>);
static_assert(kIntegerItemTakes<const std::int16_t&>);
static_assert(!kIntegerItemTakes<std::int16_t>);
static_assert(!kIntegerItemTakes<int>);
static_assert(kRealItemTakes<const float&>);
static_assert(!kRealItemTakes<float>);
// Writable places are written out as they stand; constant values are never read into.
static_assert(std::is_convertible_v<ReadItem, WriteItem>);
static_assert(!std::is_convertible_v<WriteItem, ReadItem>);
static_assert(std::is_same_v<decltype(IntegerItem(std::declval<std::int16_t&>())), ReadItem>);
static_assert(
    std::is_same_v<decltype(IntegerItem(std::declval<const std::int16_t&>())), WriteItem>);

TEST(ItemsTest, AReadItemWrittenOutNamesTheSamePlace) {
  std::int16_t values[3] = {1, 2, 3};
  char text[5] = "abcd";
  std::string line = "whole";
  float real = 1.5f;
  struct Case {
    int line;
    ReadItem read;
    const void* place;
  };
  const Case cases[] = {
      {__LINE__, IntegerArray(values, 3), values},
      {__LINE__, TextArray(text, 2, 2), text},
      {__LINE__, LineItem(line), &line},
      {__LINE__, RealItem(real), &real},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const WriteItem written = c.read;
    EXPECT_EQ(written.kind, c.read.kind);
    EXPECT_EQ(written.count, c.read.count);
    EXPECT_EQ(written.length, c.read.length);
    const void* place = written.kind == ItemKind::Integer
                            ? static_cast<const void*>(written.integers)
                        : written.kind == ItemKind::Text ? static_cast<const void*>(written.text)
                        : written.kind == ItemKind::Line ? static_cast<const void*>(written.line)
                                                         : static_cast<const void*>(written.reals);
    EXPECT_EQ(place, c.place);
  }
}

// An item with a negative count or a length beyond 32 bits stops the program where it is made,
// with the check's words, before any editing could go outside the values: under "(2i5,i2)" the
// plain lines would otherwise take a count of -1 as billions of values.
TEST(ItemsDeathTest, ACountOrLengthOutOfRangeFailsItsCheck) {
  static const std::int16_t kWritten[3] = {12, 345, 7};
  static std::int16_t read[3];
  static char text[6];
  constexpr std::size_t kTooLong = std::size_t{1} << 31;
  const CompiledFormat links = CompileFormat("(2i5,i2)");
  struct Case {
    int line;
    std::function<void()> statement;
    std::string message;
  };
  const std::string count = "an array item has a count of 0 or more";
  const std::string length = "a text item has a length that fits 31 bits";
  const Case cases[] = {
      {__LINE__,
       [&] {
         FakeOutputRecord record = FakeOutputRecord::Unit();
         const WriteItem items[] = {IntegerArray(kWritten, -1)};
         EditWrite(record, links, items);
       },
       count},
      {__LINE__,
       [&] {
         FakeInputRecord record = FakeInputRecord::Internal("   12  345 7");
         const ReadItem items[] = {IntegerArray(read, -1)};
         EditRead(record, links, items);
       },
       count},
      {__LINE__, [] { TextArray(text, 2, -3); }, count},
      {__LINE__, [] { TextArray(text, kTooLong, 1); }, length},
      {__LINE__, [] { TextItem(text, kTooLong); }, length},
      {__LINE__, [] { TextItem(static_cast<const char*>(text), kTooLong); }, length},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_DEATH(c.statement(), "internal check failed at [^ ]*items\\.h:[0-9]+: " + c.message);
  }
}

}  // namespace
}  // namespace zelkova
