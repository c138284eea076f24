// The fixed formats of the run's own records: the banner, the row format's pieces, the reports.
#pragma once

#include "format/compiled-format.h"

namespace zelkova {

// Made once for the whole run, before the first statement, so that no statement compiles a
// fixed format again. The link lines' format, the row format and the format of a built row
// format's pieces follow the answers and are compiled once when they are known.
struct RunFormats {
  CompiledFormat banner;             // the eleven records of the title screen
  CompiledFormat twoTextsPrompt;     // (A,A,$): a label and a text, the line left open
  CompiledFormat formatLineFailure;  // the screen of a format line without '('
  CompiledFormat conversionReport;   // (3X,A,I3,2X,A): the position an F descriptor failed at
};

RunFormats CompileRunFormats();

}  // namespace zelkova
