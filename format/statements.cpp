// The whole formatted statements on units and text variables.
#include "format/statements.h"

namespace zelkova {

void Write(Units& units, int unit, const CompiledFormat& format, std::span<const Item> items) {
  EditWrite(units.StartWrite(unit), format, items, RecordKind::Unit);
}

void Write(Units& units, int unit, const CompiledFormat& format,
           std::initializer_list<Item> items) {
  Write(units, unit, format, std::span<const Item>(items.begin(), items.size()));
}

void Read(Units& units, int unit, const CompiledFormat& format, std::span<const Item> items) {
  EditRead(units.StartRead(unit), format, items, RecordKind::Unit);
}

void Read(Units& units, int unit, const CompiledFormat& format, std::initializer_list<Item> items) {
  Read(units, unit, format, std::span<const Item>(items.begin(), items.size()));
}

void WriteInternal(Units& units, char* variable, std::size_t length, const CompiledFormat& format,
                   std::span<const Item> items) {
  EditWrite(units.StartWrite(variable, length), format, items, RecordKind::Internal);
}

void WriteInternal(Units& units, char* variable, std::size_t length, const CompiledFormat& format,
                   std::initializer_list<Item> items) {
  WriteInternal(units, variable, length, format,
                std::span<const Item>(items.begin(), items.size()));
}

void ReadInternal(Units& units, const char* variable, std::size_t length,
                  const CompiledFormat& format, std::span<const Item> items) {
  EditRead(units.StartRead(variable, length), format, items, RecordKind::Internal);
}

}  // namespace zelkova
