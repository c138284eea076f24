// Fuzz target of the record formats: an arbitrary text compiled as a format, then a READ of
// integers and a WRITE of integers, a text and a real under it on text variables.
//
// The input's first line is the format text; what follows it, if anything, is the text
// variable the READ takes its fields from (and the lines of a unit READ).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "format/compiled-format.h"
#include "format/items.h"
#include "format/record-double.h"
#include "format/statements.h"
#include "units/error-stop.h"

namespace {

using namespace zelkova;

// The one exception allowed out of a statement is an error stop with a known number.
template <typename Statement>
void Run(Statement statement) {
  try {
    statement();
  } catch (const ErrorStop& stop) {
    if (!IsReportNumber(stop.number())) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t lineEnd = input.find('\n');
  std::string_view text = input.substr(0, lineEnd);
  std::string_view fields = lineEnd == std::string_view::npos
                                ? std::string_view("  12 -34,5#ff 16#7fff 0FF ab 1.0 -")
                                : input.substr(lineEnd + 1);
  CompiledFormat format = CompileFormat(text);

  Run([&] {
    std::int16_t values[8] = {};
    FakeInputRecord record = FakeInputRecord::Internal(fields);
    const Item items[] = {IntegerArray(values, 8)};
    EditRead(record, format, items, RecordKind::Internal);
  });
  Run([&] {
    std::int16_t values[3] = {};
    char name[4] = {};
    FakeInputRecord record = FakeInputRecord::Lines(fields);
    const Item items[] = {IntegerArray(values, 3), TextItem(name, sizeof name)};
    EditRead(record, format, items, RecordKind::Unit);
  });
  Run([&] {
    const std::int16_t numbers[3] = {12, -345, 7};
    const float weight = 3.75f;
    const float tiny = -0.04f;
    char variable[80];
    FakeOutputRecord record = FakeOutputRecord::Internal(sizeof variable);
    const Item items[] = {IntegerArray(const_cast<std::int16_t*>(numbers), 3), TextItem("label"),
                          RealItem(weight), RealItem(tiny)};
    EditWrite(record, format, items, RecordKind::Internal);
  });
  return 0;
}
