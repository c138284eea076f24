// The check of an internal invariant of the record formats: always evaluated, in every build.
#pragma once

namespace zelkova {

// Writes "zelkova: internal check failed at " and `file`, `line` and `what`, separated by colons,
// to standard error, and aborts.
[[noreturn]] void FailCheck(const char* what, const char* file, int line);

// An invariant that no format text, record or answer can break, only a fault of the program:
// when `condition` does not hold, says `what` was expected and where the check stands.
inline void Check(bool condition, const char* what, const char* file = __builtin_FILE(),
                  int line = __builtin_LINE()) {
  if (!condition) [[unlikely]]
    FailCheck(what, file, line);
}

}  // namespace zelkova
