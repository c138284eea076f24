// The fixed formats of the run's own records: the banner, the row format's pieces, the reports.
#pragma once

#include <array>
#include <cstddef>

#include "format/compiled-format.h"

namespace zelkova {

// The forms of a format built from the answers (no format line): by whether rows have an ID,
// whether there are spaces before the first column, and whether the node count takes four
// columns.
struct BuiltRowForm {
  bool id = false;
  bool leadingSpaces = false;
  bool wideNodeCount = false;
};

// Made once for the whole run, before the first statement, so that no statement compiles a
// fixed format again. The link lines' format and the row format are the run's own choice and
// are compiled when the conversion starts.
struct RunFormats {
  CompiledFormat banner;             // the eleven records of the title screen
  CompiledFormat twoTextsPrompt;     // (A,A,$): a label and a text, the line left open
  CompiledFormat formatLineFailure;  // the screen of a format line without '('
  CompiledFormat conversionReport;   // (3X,A,I3,2X,A): the position an F descriptor failed at
  // The pieces of a built row format, written into `formatText` by one internal write: "(i"
  // and the ID width with ",", the spaces with "x,", the node count, "i", the digits per column
  // and ")", each number with the descriptor of its columns.
  std::array<CompiledFormat, 8> builtRow;

  const CompiledFormat& BuiltRow(BuiltRowForm form) const { return builtRow[Index(form)]; }
  static std::size_t Index(BuiltRowForm form) {
    return (form.id ? 4u : 0u) + (form.leadingSpaces ? 2u : 0u) + (form.wideNodeCount ? 1u : 0u);
  }
};

RunFormats CompileRunFormats();

}  // namespace zelkova
