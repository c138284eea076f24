// The reading of one row of separated values: its separator, its fields and the whole numbers
// they hold, without a record or a unit.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "format/decimal-number.h"

namespace zelkova {

// What stands between the fields of a row. A row is tested for them in this order, outside
// quoted sections: the first it holds is its separator.
enum class Separator : std::uint8_t {
  Tab,        // \t
  Semicolon,  // ;   a comma in a number is its decimal point
  Comma,      // ,
  Blanks,     // a run of blanks is one separator
};

// The field that leads each row, when there is one.
enum class IdField : std::uint8_t {
  None,     // the first field is the first value
  Kept,     // the first field is the row's ID, read as a value is
  Skipped,  // the first field is the row's ID, any text, which is passed over
};

// The first fault of a row, and the column where the field that has it starts: bytes from the
// start of the line, from 1.
struct RowStop {
  RowFault fault = RowFault::None;
  std::int64_t column = 0;
};

// Reads the row's fields from left to right: with `idField` Kept the first into `id`, and the
// next ones into `values` (one for each node); `id` is not changed otherwise. Values that the
// row does not hold are 0 (a kept ID too). The first field that fails stops the reading: the
// values before it are stored, the rest are left as they were.
//
// The rules, in a row's own terms:
// - Quotes. A double quote at the start of the row, or right after a blank, tab, semicolon or
//   comma, opens a quoted section, which the next lone quote closes; in it `""` is one quote
//   and separators are ordinary characters. The quotes are not part of the field, and text
//   after the closing quote goes on with the field (`"3"4` is 34). A quote that nothing
//   closes, and any other quote, is an ordinary character, so a stray quote never swallows
//   the rest of the row.
// - Fields. Blanks around a field are not part of it, inside its quotes too (`" 3 "` is 3). With
//   a tab, semicolon or comma an empty field is 0 and a separator followed by nothing but
//   blanks ends the row; with blanks there are no empty fields. A field starts at its first
//   character that is not a blank (a quote, if it is quoted); an empty field at the separator
//   after it.
// - Values. A number of DecimalNumber's grammar: into 16-bit `values` one whose exact decimal
//   value is whole and from -32768 to 32767 (one that is not whole is a fraction, however
//   large), into doubles the double nearest to it. Anything else is not a number. In a row
//   separated by semicolons a comma is a decimal point; in any other row a field that would be
//   a number without its commas is a comma in a number.
// - Decimal commas. A row of semicolons holds decimal commas when a field read as a number (a
//   value or a kept ID, quoted or not) holds a digit, a comma and a digit. In such a row a point
//   may be a thousands separator: a field with a point that would be a number without its
//   points is a point in a number; one that would not is not a number. In a row of semicolons
//   without decimal commas a point is a decimal point.
// - Length. A field after the last value is one value too many, whatever it holds.
RowStop ReadSeparatedRow(std::string_view row, IdField idField, std::int16_t& id,
                         std::span<std::int16_t> values);
RowStop ReadSeparatedRow(std::string_view row, IdField idField, std::int16_t& id,
                         std::span<double> values);

}  // namespace zelkova
