// Putting characters into the fixed buffer of an output record: the one loop that the console
// and disk records share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zelkova {

// Puts `count` characters (copied from `data`, or blanks when `data` is null) into
// `buffer[0, size)` at `pos`, raising `length` to the furthest character put. The first `drop`
// characters fall on a part of the record already sent and are passed over. `makeRoom()` is
// called whenever the buffer is full and more characters follow; it sends the buffer and
// leaves `pos` and `length` at 0. Returns true when a character went into the buffer.
template <typename MakeRoom>
bool PutIntoBuffer(char* buffer, std::size_t size, std::size_t& pos, std::size_t& length,
                   std::int64_t& drop, const char* data, std::int64_t count, MakeRoom makeRoom) {
  bool put = false;
  while (count > 0) {
    if (drop > 0) {
      const std::int64_t k = std::min(drop, count);
      drop -= k;
      count -= k;
      if (data != nullptr) data += k;
      continue;
    }
    if (pos == size) makeRoom();
    const std::size_t k = static_cast<std::size_t>(
        std::min<std::int64_t>(count, static_cast<std::int64_t>(size - pos)));
    if (data != nullptr) {
      std::memcpy(buffer + pos, data, k);
      data += k;
    } else {
      std::memset(buffer + pos, ' ', k);
    }
    pos += k;
    length = std::max(length, pos);
    count -= static_cast<std::int64_t>(k);
    put = true;
  }
  return put;
}

}  // namespace zelkova
