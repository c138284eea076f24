// The floor's conversion of a matrix of separated values with weights in the floating-point style.
#pragma once

namespace bench {

// What the command line asks of a conversion in the floating-point style.
struct RealsJob {
  int nodes;
  int nodeWidth;  // the columns of the sender and receiver fields, which every node fits
  bool formatLine;
  bool keepZeros;
};

// Reads the rows of separated values from `in` twice, the first time for the weight field that
// every weight written fits, the second to write their link list to `out`, each reading from the
// start of `in` and both through 1024-byte blocks.
void ConvertReals(int in, int out, const RealsJob& job);

}  // namespace bench
