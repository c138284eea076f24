// The two ways to the shortest form of a double, for the tests that compare them.
#pragma once

#include "format/real-text.h"

namespace zelkova {

// The shortest form of a finite `magnitude` (not negative) that a whole number of up to 2^50
// divided by a power of ten up to 10^15 gives back, found without the general conversion; false,
// with `form` untouched, for every other value. Its digits and exponent are those of the
// general conversion, which decides them for every value.
bool ShortDecimalForm(double magnitude, DecimalForm& form);

// The shortest form by std::to_chars alone: the general conversion.
DecimalForm ShortestFormByChars(double value);

}  // namespace zelkova
