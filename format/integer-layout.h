// The one set of rules by which an I field is written and the one routine that places its
// characters; the digits of its value are written by WriteDigits.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "terminal/decimal-digits.h"

namespace zelkova {

// What an I field of `width` columns shows for a value with at least `minDigits` digits:
// `blanks` blanks, the sign (none, '-' or '+'), `zeros` zeros, then the `digitCount` digits of
// `magnitude` (none for 0). A field that does not fit them all is `width` asterisks.
struct IntegerLayout {
  std::int64_t blanks;
  std::int64_t zeros;
  std::uint32_t magnitude;
  int digitCount;
  char sign;
  bool fits;
};

// The decimal digits of `magnitude`; none for 0.
inline int DecimalDigits(std::uint32_t magnitude) {
  static constexpr std::uint32_t kPowers[] = {1,      10,      100,      1000,      10000,
                                              100000, 1000000, 10000000, 100000000, 1000000000};
  // 1233 / 4096 is just above log10(2): the guess is the count or one less.
  const int guess = static_cast<int>((std::bit_width(magnitude) * 1233) >> 12);
  return guess + (magnitude >= kPowers[guess]);
}

// The field of `value`; the plus sign is shown when `plus` and the field shows a digit.
inline IntegerLayout LayOutInteger(std::int16_t value, std::int64_t width, std::int64_t minDigits,
                                   bool plus) {
  IntegerLayout field;
  field.magnitude = value < 0 ? static_cast<std::uint32_t>(-std::int32_t{value})
                              : static_cast<std::uint32_t>(value);
  field.digitCount = DecimalDigits(field.magnitude);
  field.zeros = minDigits > field.digitCount ? minDigits - field.digitCount : 0;
  field.sign = value < 0 ? '-' : plus && field.digitCount + field.zeros > 0 ? '+' : '\0';
  const std::int64_t length = (field.sign != 0) + field.zeros + field.digitCount;
  field.fits = length <= width;
  field.blanks = field.fits ? width - length : 0;
  return field;
}

// Hands the I field of `width` columns laid out as `field` to `out`, from left to right: `width`
// asterisks when it does not fit, else its blanks, its sign, its zeros and its digits. Every I
// field is placed by this one routine: the general editing, the plain lines and their texts
// made in advance differ only in where `out` puts the characters. `out` offers
// Fill(c, count), `count` times the character c, and Digits(magnitude, count), the last
// `count` decimal digits of `magnitude` (count at most 10).
template <typename Out>
void RenderIntegerField(const IntegerLayout& field, std::int64_t width, Out& out) {
  if (!field.fits) {
    out.Fill('*', width);
    return;
  }
  out.Fill(' ', field.blanks);
  if (field.sign != 0) out.Fill(field.sign, 1);
  out.Fill('0', field.zeros);
  out.Digits(field.magnitude, field.digitCount);
}

// A narrow I field, of up to this many columns, is blanked by one store of this many blanks
// before its characters go in: where fields are put in memory, this many characters from a
// field's first column on must be writable, and those past the field are left for the next
// field to replace.
inline constexpr std::size_t kFieldStoreWidth = 8;

// Writes the I field of `width` columns for `value` at `at`, without plus sign, with at least
// `minDigits` digits: [at, at + max(width, kFieldStoreWidth)) must be writable.
inline void PutIntegerField(char* at, std::int32_t width, std::int32_t minDigits,
                            std::int16_t value) {
  // The characters go straight into memory; the blanks of a narrow field are already there.
  class Store {
   public:
    Store(char* at, bool blanked) : at_(at), blanked_(blanked) {}
    void Fill(char c, std::int64_t count) {
      if (c != ' ' || !blanked_) std::memset(at_, c, static_cast<std::size_t>(count));
      at_ += count;
    }
    void Digits(std::uint32_t magnitude, std::int64_t count) {
      at_ += count;
      WriteDigits(magnitude, count, at_);
    }

   private:
    char* at_;
    bool blanked_;
  };
  const bool narrow = static_cast<std::size_t>(width) <= kFieldStoreWidth;
  if (narrow) std::memset(at, ' ', kFieldStoreWidth);
  Store store(at, narrow);
  RenderIntegerField(LayOutInteger(value, width, minDigits, false), width, store);
}

}  // namespace zelkova
