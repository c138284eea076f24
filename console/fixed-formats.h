// The fixed formats of the dialogue's screens: prompts, lines, answers, file selection, preview.
#pragma once

#include "format/compiled-format.h"

namespace zelkova {

// Made once for the whole run, before the first statement, so that no statement compiles a
// fixed format again.
struct FixedFormats {
  CompiledFormat prompt;       // (A,$): a record that leaves the line open
  CompiledFormat line;         // (A): one text, a whole line read
  CompiledFormat twoTexts;     // (A,A)
  CompiledFormat answerLine;   // (80A1)
  CompiledFormat firstPrompt;  // (/,/,A,$)
  CompiledFormat overwrite;    // the overwrite warning, the name with A, ending with '$'
  CompiledFormat previewLine;  // (1X,A,$)
};

FixedFormats CompileFixedFormats();

}  // namespace zelkova
