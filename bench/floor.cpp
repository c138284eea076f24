// The matrix conversion written by hand for the benchmark workloads only: the fastest simple
// program that produces the converter's output bytes under the same 1024-byte disk blocks, so
// the timing script can tell how far the converter is from the limit of the job.
//
//   floor DATA OUT NODES WIDTH FORMATLINE KEEPZEROS
//
// DATA is read in 1024-byte blocks (trailing Ctrl-Z and NUL bytes of a block are read again as
// the start of the next one, a last line without line end is a line), and OUT is written in
// 1024-byte blocks. FORMATLINE y: the first line of DATA is a format line and is passed over.
// Each row, read whole, is cut into NODES integer fields of WIDTH characters, blanks dropped,
// fields past the row's end reading as 0; WIDTH 0 splits it into values separated by runs of
// blanks instead, missing values reading as 0. The weights are written in the integer style,
// and KEEPZEROS y keeps the links of weight 0. Every sender and weight of the workloads fits
// its field: a value that does not is written as asterisks, where the converter would widen
// the fields, so that the timing script reports the difference.
//
// Everything that does not change from row to row is made once: the receiver fields of every
// column and the text of every weight; a row's link lines are then put together from copies of
// fixed size straight into a row buffer, which goes out through the 1024-byte blocks.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "floor-blocks.h"

namespace {

using bench::BlockReader;
using bench::BlockWriter;
using bench::Fail;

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

// The values of a row separated by runs of blanks: single digits are read straight, every other
// value by DecodeField.
void DecodeSeparatedRow(const char* line, std::size_t length, int nodes, int* values) {
  const char* p = line;
  const char* const end = line + length;
  int c = 0;
  for (;;) {
    while (p < end && *p == ' ') ++p;
    if (p == end) break;
    if (c == nodes) Fail("a row holds more values than nodes");
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit <= 9 && (p + 1 == end || p[1] == ' ')) {
      values[c++] = static_cast<int>(digit);
      ++p;
      continue;
    }
    const char* start = p;
    while (p < end && *p != ' ') ++p;
    values[c++] = DecodeField(start, static_cast<int>(p - start));
  }
  for (; c < nodes; ++c) values[c] = 0;
}

// The values of a row: packed digits are read straight, every other field by DecodeField.
void DecodeRow(const std::vector<char>& row, int width, int nodes, int* values) {
  const char* line = row.data();
  if (width == 0) return DecodeSeparatedRow(line, row.size(), nodes, values);
  if (width == 1) {
    for (int c = 0; c < nodes; ++c) {
      const unsigned digit = static_cast<unsigned char>(line[c]) - unsigned{'0'};
      values[c] = digit <= 9 ? static_cast<int>(digit) : DecodeField(line + c, 1);
    }
    return;
  }
  for (int c = 0; c < nodes; ++c) values[c] = DecodeField(line + c * width, width);
}

// The bytes of a link line after its sender, for each column: the receiver field, two blanks
// where the weight goes, CR LF; padded to 16 bytes, so that each is copied whole.
constexpr std::size_t kTail = 16;

// The link lines of one row into `out`, which has kTail bytes of room past the row's last line;
// returns the characters written. Each line is three copies of fixed size: the sender's 8 bytes
// (those past the field are overwritten by the next copy), the column's tail and the weight's
// two characters (by value + 32768) over the tail's blanks.
template <std::size_t kNodeWidth>
std::size_t EditRow(const char* sender, const char* tails, const char* weights, const int* values,
                    int nodes, bool keepZeros, char* out) {
  char senderBytes[8];
  std::memcpy(senderBytes, sender, sizeof senderBytes);
  char* p = out;
  for (int c = 0; c < nodes; ++c) {
    const int weight = values[c];
    if (weight == 0 && !keepZeros) continue;
    std::memcpy(p, senderBytes, sizeof senderBytes);
    std::memcpy(p + kNodeWidth, tails + static_cast<std::size_t>(c) * kTail, kTail);
    std::memcpy(p + 2 * kNodeWidth, weights + 2 * (weight + 32768), 2);
    p += 2 * kNodeWidth + 4;
  }
  return static_cast<std::size_t>(p - out);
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
  if (nodes < 5 || nodes > 2000 || width < 0 || width > 9) Fail("NODES or WIDTH out of range");

  const int in = open(argv[1], O_RDONLY);
  if (in < 0) Fail("cannot open the data file");
  const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) Fail("cannot create the output file");
  BlockReader reader{in};
  const int nodeWidth = nodes <= 99 ? 3 : nodes <= 999 ? 4 : 5;
  const int linkLength = 2 * nodeWidth + 4;
  BlockWriter writer{out, static_cast<std::size_t>(nodes * linkLength) + kTail};

  const char* head = nodeWidth == 3   ? "(2i3,i2)  \r\n"
                     : nodeWidth == 4 ? "(2i4,i2)  \r\n"
                                      : "(2i5,i2)  \r\n";
  std::memcpy(writer.next(), head, 12);
  writer.Sent(12);

  // The tail of every column's link lines and the weight field of every value.
  std::vector<char> tails(static_cast<std::size_t>(nodes) * kTail, ' ');
  for (int c = 0; c < nodes; ++c) {
    char* tail = &tails[static_cast<std::size_t>(c) * kTail];
    EditInteger(tail, nodeWidth, c + 1);
    tail[nodeWidth + 2] = '\r';
    tail[nodeWidth + 3] = '\n';
  }
  // Two columns hold -9 to 99; every other value is two asterisks.
  std::vector<char> weights(2 * 65536, '*');
  for (int v = -9; v <= 99; ++v)
    EditInteger(&weights[static_cast<std::size_t>(2 * (v + 32768))], 2, v);

  const std::size_t least = static_cast<std::size_t>(nodes * width);
  std::vector<char> line;
  std::vector<int> values(static_cast<std::size_t>(nodes));
  if (formatLine && !reader.ReadLine(line, least)) Fail("the data file ends early");

  char sender[8] = {};
  for (int row = 1; row <= nodes; ++row) {
    if (!reader.ReadLine(line, least)) Fail("the data file ends early");
    DecodeRow(line, width, nodes, values.data());
    EditInteger(sender, nodeWidth, row);
    const auto edit = nodeWidth == 3 ? EditRow<3> : nodeWidth == 4 ? EditRow<4> : EditRow<5>;
    writer.Sent(
        edit(sender, tails.data(), weights.data(), values.data(), nodes, keepZeros, writer.next()));
  }
  writer.Finish();
  if (close(out) != 0) Fail("cannot close the output file");
  close(in);
  return 0;
}
