// The texts of the fixed formats of the run's own records, compiled once.
#include "run/run-formats.h"

#include <string_view>

namespace zelkova {
namespace {

// Eleven records with line ends, written from (5, 10).
constexpr std::string_view kBanner =
    "(8X,'                        zelkova'/"
    "/"
    "/"
    "8X,'adjacency matrix to link list conversion'/"
    "8X,'Linux edition'/"
    "8X,'version 1.0, free software under the MIT licence'/"
    "/"
    "/"
    "12X,'A utility program for converting adjacency matrices'/"
    "12X,'into BRENOK-style files, in which there is one link'/"
    "12X,'on each line of data.')";

}  // namespace

RunFormats CompileRunFormats() {
  RunFormats formats;
  formats.banner = CompileFormat(kBanner);
  formats.twoTextsPrompt = CompileFormat("(A,A,$)");
  formats.formatLineFailure = CompileFormat("(/,/,8X,A,A/8X,A,A/8X,A)");
  formats.conversionReport = CompileFormat("(3X,A,I3,2X,A)");
  return formats;
}

}  // namespace zelkova
