// The texts of the fixed formats of the dialogue's screens, compiled once.
#include "console/fixed-formats.h"

namespace zelkova {

FixedFormats CompileFixedFormats() {
  FixedFormats formats;
  formats.prompt = CompileFormat("(A,$)");
  formats.line = CompileFormat("(A)");
  formats.twoTexts = CompileFormat("(A,A)");
  formats.answerLine = CompileFormat("(80A1)");
  formats.firstPrompt = CompileFormat("(/,/,A,$)");
  formats.overwrite = CompileFormat(
      "(/,'  The present contents of ',A,' will be lost.',/,"
      "'                                    Okay? (Y or N): ',$)");
  formats.previewLine = CompileFormat("(1X,A,$)");
  return formats;
}

}  // namespace zelkova
