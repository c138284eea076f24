// The whole formatted statements on units and text variables: each holds its statement while
// the editing works on the statement's record.
#include "format/statements.h"

#include <utility>

#include "format/edit-input.h"
#include "format/edit-output.h"

namespace zelkova {

// The statement is a local, so it is destroyed when the editing returns and also when an error
// stop is thrown through it.
void Write(Units& units, int unit, const CompiledFormat& format, std::span<const WriteItem> items) {
  WriteStatement statement = units.StartWrite(unit);
  EditWrite(statement.output(), format, items);
}

void Write(Units& units, int unit, const CompiledFormat& format,
           std::initializer_list<WriteItem> items) {
  // The span is spelled out to pick the other overload; passing `items` itself would call this
  // function again without end.
  Write(units, unit, format, std::span<const WriteItem>(items.begin(), items.size()));
}

void Read(Units& units, int unit, const CompiledFormat& format,
          std::initializer_list<ReadItem> items) {
  // The braced list's array lives until the caller's full expression ends, so the span stays valid
  // throughout the READ.
  Read(units, unit, format, std::span<const ReadItem>(items.begin(), items.size()));
}

// The characters go into the caller's own storage, which must hold `length` of them; a stop can
// leave it partly written.
void WriteInternal(Units& units, char* variable, std::size_t length, const CompiledFormat& format,
                   std::span<const WriteItem> items) {
  WriteStatement statement = units.StartWrite(variable, length);
  EditWrite(statement.output(), format, items);
}

void WriteInternal(Units& units, char* variable, std::size_t length, const CompiledFormat& format,
                   std::initializer_list<WriteItem> items) {
  WriteInternal(units, variable, length, format,
                std::span<const WriteItem>(items.begin(), items.size()));
}

void Read(Units& units, int unit, const CompiledFormat& format, std::span<const ReadItem> items,
          std::string_view where) {
  ReadStatement statement = units.StartRead(unit);
  // This comes before the editing, so that a stop thrown by EditRead finds `where` already in
  // place.
  statement.set_where(where);
  EditRead(statement.input(), format, items);
}

void ReadInternal(Units& units, const char* variable, std::size_t length,
                  const CompiledFormat& format, std::span<const ReadItem> items,
                  std::string_view where) {
  // The length travels with the pointer, so `variable` may be a piece of a longer text.
  ReadStatement statement = units.StartRead(variable, length);
  statement.set_where(where);
  EditRead(statement.input(), format, items);
}

}  // namespace zelkova
