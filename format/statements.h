// Formatted READ and WRITE statements on units and internal files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "format/compiled-format.h"
// A caller that starts a statement itself edits its record with EditRead or EditWrite.
#include "format/edit-input.h"
#include "format/edit-output.h"
#include "format/items.h"
#include "units/units.h"

namespace zelkova {

// Whole statements: start the statement on the unit (kConsoleUnit for '*') or the text
// variable, edit the items on its record, end the statement. A READ's `where`, when given, is
// added to the report of a stop during it ("row 12 of 20"), with where the editing stood when
// the editing stops it ("column 45", "format position 7"); the statement only looks at it.
void Write(Units& units, int unit, const CompiledFormat& format, std::span<const WriteItem> items);
void Write(Units& units, int unit, const CompiledFormat& format,
           std::initializer_list<WriteItem> items);
void Read(Units& units, int unit, const CompiledFormat& format, std::span<const ReadItem> items,
          std::string_view where = {});
void Read(Units& units, int unit, const CompiledFormat& format,
          std::initializer_list<ReadItem> items);
void WriteInternal(Units& units, char* variable, std::size_t length, const CompiledFormat& format,
                   std::span<const WriteItem> items);
void WriteInternal(Units& units, char* variable, std::size_t length, const CompiledFormat& format,
                   std::initializer_list<WriteItem> items);
void ReadInternal(Units& units, const char* variable, std::size_t length,
                  const CompiledFormat& format, std::span<const ReadItem> items,
                  std::string_view where = {});

}  // namespace zelkova
