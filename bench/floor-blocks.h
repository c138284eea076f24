// The 1024-byte block reading and writing of the floor conversions, and their one way to stop.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bench {

constexpr std::size_t kBlockSize = 1024;

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "floor: %s\n", what);
  std::exit(1);
}

// Reads lines from a file through one 1024-byte block.
//
//   block_: [ consumed | pos_ ... unread ... len_ ) [ unused to kBlockSize )
class BlockReader {
 public:
  explicit BlockReader(int fd) : fd_{fd} {}

  // Reads the next line's data (up to its first CR or LF) into `line`, whole, and skips up to
  // and including the LF. Returns false when the file has no further line.
  bool ReadLine(std::vector<char>& line) {
    line.clear();
    bool inData = true;
    bool started = false;
    for (;;) {
      if (pos_ == len_ && !Refill()) {
        if (!started) return false;
        break;  // a last line without line end
      }
      started = true;
      const char* p = block_ + pos_;
      const char* end = block_ + len_;
      if (inData) {
        // The data ends at the first CR or LF.
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char* q = lf != nullptr ? static_cast<const char*>(lf) : end;
        const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(q - p));
        if (cr != nullptr) q = static_cast<const char*>(cr);
        line.insert(line.end(), p, q);
        if (q == end) {
          pos_ = len_;
          continue;
        }
        inData = false;
        p = q;
      }
      const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
      if (lf == nullptr) {
        pos_ = len_;
        continue;
      }
      pos_ = static_cast<int>(static_cast<const char*>(lf) - block_) + 1;
      break;
    }
    return true;
  }

  // Goes back to the start of the file, for another reading of it.
  void Rewind() {
    if (lseek(fd_, 0, SEEK_SET) != 0) Fail("cannot go back to the start of the data file");
    pos_ = 0;
    len_ = 0;
  }

 private:
  bool Refill() {
    ssize_t n;
    do {
      n = read(fd_, block_, kBlockSize);
    } while (n < 0 && errno == EINTR);
    if (n < 0) Fail("cannot read the data file");
    int keep = static_cast<int>(n);
    while (keep > 0 && (block_[keep - 1] == 0x1A || block_[keep - 1] == 0)) --keep;
    if (keep < n && lseek(fd_, keep - n, SEEK_CUR) < 0) Fail("cannot seek in the data file");
    pos_ = 0;
    len_ = keep;
    return keep > 0;
  }

  int fd_;
  int pos_ = 0;
  int len_ = 0;
  char block_[kBlockSize];
};

// Writes a file in 1024-byte blocks. The text of a whole row is put together in place, after
// what is left of the previous row's last block; every full block is then written from where it
// stands and the rest, less than a block, moves to the front.
//
//   buffer_: [ held (< kBlockSize) | text put since ... fill_ ) [ room for one more row )
class BlockWriter {
 public:
  BlockWriter(int fd, std::size_t mostPerRow) : fd_{fd}, buffer_(kBlockSize + mostPerRow) {}

  // Where the next characters go; at most `mostPerRow` of them are put there before Sent.
  char* next() { return buffer_.data() + fill_; }
  // `n` characters were put at next(): every full block goes out.
  void Sent(std::size_t n) {
    fill_ += n;
    std::size_t at = 0;
    for (; fill_ - at >= kBlockSize; at += kBlockSize) Write(buffer_.data() + at, kBlockSize);
    if (at > 0) {
      std::memmove(buffer_.data(), buffer_.data() + at, fill_ - at);
      fill_ -= at;
    }
  }
  // Writes what is left, the last block of the file, shorter than the others.
  void Finish() {
    Write(buffer_.data(), fill_);
    fill_ = 0;
  }

 private:
  void Write(const char* p, std::size_t count) {
    while (count > 0) {
      const ssize_t n = write(fd_, p, count);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Fail("cannot write the output file");
      p += n;
      count -= static_cast<std::size_t>(n);
    }
  }

  int fd_;
  std::vector<char> buffer_;
  std::size_t fill_ = 0;
};

}  // namespace bench
