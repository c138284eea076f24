// The matrix conversion written by hand for the benchmark workloads only: the fastest simple
// program that produces the converter's output bytes under the same 1024-byte disk blocks, so
// the timing script can tell how far the converter is from the limit of the job.
//
//   floor DATA OUT NODES WIDTH FORMATLINE KEEPZEROS
//
// DATA is read in 1024-byte blocks (trailing Ctrl-Z and NUL bytes of a block are read again as
// the start of the next one, a last line without line end is a line), and OUT is written in
// 1024-byte blocks. FORMATLINE y: the first line of DATA is a format line and is passed over.
// Each row's first 2000 characters are cut into NODES integer fields of WIDTH characters,
// blanks dropped, fields past the 2000th character reading as 0. The weights are written in the
// integer style, and KEEPZEROS y keeps the links of weight 0.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kBlockSize = 1024;
constexpr int kDataLineLength = 2000;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "floor: %s\n", what);
  std::exit(1);
}

// Reads lines from a file through one 1024-byte block.
//
//   block_: [ consumed | pos_ ... unread ... len_ ) [ unused to kBlockSize )
class BlockReader {
 public:
  explicit BlockReader(int fd) : fd_{fd} {}

  // Reads the next line's data (up to its first CR or LF) into line: its first kDataLineLength
  // characters, the rest of line blank-filled; skips up to and including the LF. Returns false
  // when the file has no further line.
  bool ReadLine(char* line, int lineSize) {
    int taken = 0;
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
        const char* q = p;
        while (q < end && *q != '\r' && *q != '\n') ++q;
        const int keep = std::min(static_cast<int>(q - p), kDataLineLength - taken);
        std::memcpy(line + taken, p, static_cast<std::size_t>(keep));
        taken += keep;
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
    std::memset(line + taken, ' ', static_cast<std::size_t>(lineSize - taken));
    return true;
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

// Writes a file through one 1024-byte block, sent whenever it is full.
class BlockWriter {
 public:
  explicit BlockWriter(int fd) : fd_{fd} {}

  int room() const { return kBlockSize - fill_; }
  char* next() { return block_ + fill_; }
  void Advance(int n) {
    fill_ += n;
    if (fill_ == kBlockSize) Flush();
  }

  void Put(const char* text, int n) {
    while (n > 0) {
      const int part = std::min(n, room());
      std::memcpy(block_ + fill_, text, static_cast<std::size_t>(part));
      text += part;
      n -= part;
      Advance(part);
    }
  }

  void Flush() {
    const char* p = block_;
    while (fill_ > 0) {
      const ssize_t n = write(fd_, p, static_cast<std::size_t>(fill_));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Fail("cannot write the output file");
      p += n;
      fill_ -= static_cast<int>(n);
    }
  }

 private:
  int fd_;
  int fill_ = 0;
  char block_[kBlockSize];
};

// Edits value right-justified into the width characters at field; asterisks when it does not
// fit.
void EditInteger(char* field, int width, int value) {
  const bool negative = value < 0;
  unsigned magnitude = negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  char* p = field + width;
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0 && p > field);
  if (magnitude != 0 || (negative && p == field)) {
    std::memset(field, '*', static_cast<std::size_t>(width));
    return;
  }
  if (negative) *--p = '-';
  while (p > field) *--p = ' ';
}

// Reads one integer field: blanks dropped, an optional sign, decimal digits.
int DecodeField(const char* field, int width) {
  int value = 0;
  bool negative = false;
  bool digits = false;
  for (int i = 0; i < width; ++i) {
    const char c = field[i];
    if (c == ' ') continue;
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      if (value > 32768) Fail("a field's value is out of range");
      digits = true;
    } else if ((c == '-' || c == '+') && !digits) {
      negative = c == '-';
    } else {
      Fail("a field holds a character these workloads never have");
    }
  }
  if (negative) value = -value;
  if (value > 32767) Fail("a field's value is out of range");
  return value;
}

bool YesFlag(const char* text) { return text[0] == 'y' || text[0] == 'Y'; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: floor DATA OUT NODES WIDTH FORMATLINE(y|n) KEEPZEROS(y|n)\n");
    return 2;
  }
  const int nodes = std::atoi(argv[3]);
  const int width = std::atoi(argv[4]);
  const bool formatLine = YesFlag(argv[5]);
  const bool keepZeros = YesFlag(argv[6]);
  if (nodes < 5 || nodes > 2000 || width < 1 || width > 9) Fail("NODES or WIDTH out of range");

  const int in = open(argv[1], O_RDONLY);
  if (in < 0) Fail("cannot open the data file");
  const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) Fail("cannot create the output file");
  BlockReader reader{in};
  BlockWriter writer{out};

  const int nodeWidth = nodes <= 99 ? 3 : nodes <= 999 ? 4 : 5;
  const char* head = nodeWidth == 3   ? "(2i3,i2)  \r\n"
                     : nodeWidth == 4 ? "(2i4,i2)  \r\n"
                                      : "(2i5,i2)  \r\n";
  writer.Put(head, 12);

  const int lineSize = std::max(kDataLineLength, nodes * width);
  std::vector<char> line(static_cast<std::size_t>(lineSize));
  std::vector<int> values(static_cast<std::size_t>(nodes));
  if (formatLine && !reader.ReadLine(line.data(), lineSize)) Fail("the data file ends early");

  const int linkLength = 2 * nodeWidth + 4;
  char spare[16];
  char sender[8];
  for (int row = 1; row <= nodes; ++row) {
    if (!reader.ReadLine(line.data(), lineSize)) Fail("the data file ends early");
    if (width == 1) {
      for (int c = 0; c < nodes; ++c) {
        const char ch = line[static_cast<std::size_t>(c)];
        if (ch >= '0' && ch <= '9') {
          values[static_cast<std::size_t>(c)] = ch - '0';
        } else {
          values[static_cast<std::size_t>(c)] = DecodeField(&line[static_cast<std::size_t>(c)], 1);
        }
      }
    } else {
      for (int c = 0; c < nodes; ++c) {
        values[static_cast<std::size_t>(c)] =
            DecodeField(&line[static_cast<std::size_t>(c * width)], width);
      }
    }
    EditInteger(sender, nodeWidth, row);
    for (int c = 0; c < nodes; ++c) {
      const int weight = values[static_cast<std::size_t>(c)];
      if (weight == 0 && !keepZeros) continue;
      const bool direct = writer.room() >= linkLength;
      char* link = direct ? writer.next() : spare;
      std::memcpy(link, sender, static_cast<std::size_t>(nodeWidth));
      EditInteger(link + nodeWidth, nodeWidth, c + 1);
      EditInteger(link + 2 * nodeWidth, 2, weight);
      link[linkLength - 2] = '\r';
      link[linkLength - 1] = '\n';
      if (direct) {
        writer.Advance(linkLength);
      } else {
        writer.Put(spare, linkLength);
      }
    }
  }
  writer.Flush();
  if (close(out) != 0) Fail("cannot close the output file");
  close(in);
  return 0;
}
