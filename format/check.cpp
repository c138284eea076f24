// The failure of an internal check: a line on standard error, then an abort.
#include "format/check.h"

#include <cstdio>
#include <cstdlib>

namespace zelkova {

void FailCheck(const char* what, const char* file, int line) {
  std::fprintf(stderr, "zelkova: internal check failed at %s:%d: %s\n", file, line, what);
  std::abort();
}

}  // namespace zelkova
