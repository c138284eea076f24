// The matrix conversion written by hand for the benchmark workloads only: the fastest simple
// program that produces the converter's output bytes under the same 1024-byte disk blocks, so
// the timing script can tell how far the converter is from the limit of the job.
//
//   floor DATA OUT NODES WIDTH FORMATLINE KEEPZEROS STYLE
//
// DATA is read in 1024-byte blocks (trailing Ctrl-Z and NUL bytes of a block are read again as
// the start of the next one, a last line without line end is a line), and OUT is written in
// 1024-byte blocks. FORMATLINE y: the first line of DATA is a format line and is passed over.
// Each row, read whole, is cut into NODES integer fields of WIDTH characters, blanks dropped,
// fields past the row's end reading as 0; WIDTH 0 splits it into values separated by runs of
// blanks instead, missing values reading as 0. KEEPZEROS y keeps the links of weight 0. STYLE i
// writes the weights in the integer style, as this file does; STYLE f, for WIDTH 0 only, in the
// floating-point style, as floor-reals.cpp does.
//
// In the integer style the link fields are the standard ones, "(2iW,i2)" with W = 3, 4, 5 or 6
// for 5-99, 100-999, 1000-2000 or 10000-32767 NODES, as long as every weight written fits two
// columns (-9 to 99); the senders are the row numbers, which always fit. The conversion starts with
// the standard fields, as the converter does. At the first row with a weight that does not fit, it
// reads the rest of the rows for the widest weight and writes the link list again from its start,
// with a weight field one column wider than that weight takes, so that a blank stands before every
// weight.
//
// Everything that does not change from row to row is made once: the receiver field of every
// column and the weight field of every value; a row's link lines are then put together from
// copies of fixed size straight into a row buffer, which goes out through the 1024-byte blocks.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "floor-blocks.h"
#include "floor-reals.h"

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
// value by DecodeField. Returns the number of values the row holds.
int DecodeSeparatedRow(const char* line, std::size_t length, int nodes, int* values) {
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
  const int held = c;
  for (; c < nodes; ++c) values[c] = 0;
  return held;
}

// The values of a row: packed digits are read straight, every other field by DecodeField. Only
// the columns that the line reaches are read (a field that the line's end cuts short is
// blank-filled); the values past them are 0. Returns the number of columns the line reaches.
int DecodeRow(std::vector<char>& row, int width, int nodes, int* values) {
  if (width == 0) return DecodeSeparatedRow(row.data(), row.size(), nodes, values);
  const std::size_t fields = (row.size() + static_cast<std::size_t>(width) - 1) / width;
  const int reached = fields < static_cast<std::size_t>(nodes) ? static_cast<int>(fields) : nodes;
  row.resize(std::max(row.size(), static_cast<std::size_t>(reached * width)), ' ');
  const char* line = row.data();
  if (width == 1) {
    for (int c = 0; c < reached; ++c) {
      const unsigned digit = static_cast<unsigned char>(line[c]) - unsigned{'0'};
      values[c] = digit <= 9 ? static_cast<int>(digit) : DecodeField(line + c, 1);
    }
  } else {
    for (int c = 0; c < reached; ++c) values[c] = DecodeField(line + c * width, width);
  }
  std::fill(values + reached, values + nodes, 0);
  return reached;
}

// The most nodes the floor takes, and the width of the sender and receiver fields by the node
// count, which every node fits; 0 for 2001 to 9999 nodes, which no workload has.
constexpr int kMostNodes = 32767;
constexpr int StandardNodeWidth(int nodes) {
  return nodes <= 99 ? 3 : nodes <= 999 ? 4 : nodes <= 2000 ? 5 : nodes >= 10000 ? 6 : 0;
}

// The widths of a link line's fields: the sender's and the receiver's, and the weight's.
struct LinkFields {
  int nodeWidth;
  int weightWidth;
};

// The columns that value takes in an integer field: its digits and its minus sign.
constexpr int Columns(int value) {
  int columns = value < 0 ? 2 : 1;
  for (int magnitude = value < 0 ? -value : value; magnitude >= 10; magnitude /= 10) ++columns;
  return columns;
}

// The pieces a link line is put together from, each padded to a fixed size so that it is
// copied whole: the receiver field of every column, and the weight field, followed by CR LF, of
// every value that fits it, from `lowest` up.
constexpr std::size_t kReceiverSize = 8;
constexpr std::size_t kWeightSize = 16;
static_assert(StandardNodeWidth(kMostNodes) <= static_cast<int>(kReceiverSize));
static_assert(Columns(-32768) + 1 + 2 <= static_cast<int>(kWeightSize));  // with a blank, CR LF

struct LinkPieces {
  std::vector<char> receivers;
  std::vector<char> weights;
  int lowest;
  int highest;
};

// The pieces of the link lines under `fields`.
LinkPieces MakePieces(const LinkFields& fields, int nodes) {
  int lowest = 0;
  int highest = 0;
  while (lowest > -32768 && Columns(lowest - 1) <= fields.weightWidth) --lowest;
  while (highest < 32767 && Columns(highest + 1) <= fields.weightWidth) ++highest;
  LinkPieces pieces{
      std::vector<char>(static_cast<std::size_t>(nodes) * kReceiverSize, ' '),
      std::vector<char>(static_cast<std::size_t>(highest - lowest + 1) * kWeightSize, ' '), lowest,
      highest};
  for (int c = 0; c < nodes; ++c)
    EditInteger(&pieces.receivers[static_cast<std::size_t>(c) * kReceiverSize], fields.nodeWidth,
                c + 1);
  for (int v = lowest; v <= highest; ++v) {
    char* weight = &pieces.weights[static_cast<std::size_t>(v - lowest) * kWeightSize];
    EditInteger(weight, fields.weightWidth, v);
    weight[fields.weightWidth] = '\r';
    weight[fields.weightWidth + 1] = '\n';
  }
  return pieces;
}

// The room that EditRow needs past a row's last line: its copies reach past the line's end.
constexpr std::size_t kRoom = kWeightSize;

// The link lines of one row into `out`, which has kRoom bytes of room past the row's last line;
// returns the characters written, or nothing when a weight to be written does not fit its
// field. Each line is three copies of fixed size, each overwriting what the one before put past
// its field: the sender's field, the column's receiver field and the weight's field with its
// line end.
template <std::size_t kNodeWidth>
std::optional<std::size_t> EditRow(const char* sender, const LinkPieces& pieces,
                                   std::size_t lineLength, const int* values, int nodes,
                                   bool keepZeros, char* out) {
  char senderBytes[kReceiverSize];
  std::memcpy(senderBytes, sender, sizeof senderBytes);
  const char* const receivers = pieces.receivers.data();
  const char* const weights = pieces.weights.data();
  const int lowest = pieces.lowest;
  const unsigned span = static_cast<unsigned>(pieces.highest - lowest);
  char* p = out;
  for (int c = 0; c < nodes; ++c) {
    const int weight = values[c];
    if (weight == 0 && !keepZeros) continue;
    if (static_cast<unsigned>(weight - lowest) > span) return std::nullopt;
    std::memcpy(p, senderBytes, sizeof senderBytes);
    std::memcpy(p + kNodeWidth, receivers + static_cast<std::size_t>(c) * kReceiverSize,
                kReceiverSize);
    std::memcpy(p + 2 * kNodeWidth,
                weights + static_cast<std::size_t>(weight - lowest) * kWeightSize, kWeightSize);
    p += lineLength;
  }
  return static_cast<std::size_t>(p - out);
}

// What the command line asks: the layout of the rows and the links kept.
struct Job {
  int nodes;
  int width;
  bool formatLine;
  bool keepZeros;
};

// Reads the next row of the matrix into `values`; returns the number of columns its line
// reaches, past which every value is 0.
int ReadRow(BlockReader& reader, const Job& job, std::vector<char>& line,
            std::vector<int>& values) {
  if (!reader.ReadLine(line)) Fail("the data file ends early");
  return DecodeRow(line, job.width, job.nodes, values.data());
}

// Writes the head line and the link lines of every row under `fields` to `out`, from the start
// of the data file. Returns 0 when every weight fitted; otherwise the number of the first row
// with a weight that does not fit, which is left in `values` and of which nothing is written.
int ConvertRows(BlockReader& reader, int out, const Job& job, const LinkFields& fields,
                std::vector<char>& line, std::vector<int>& values) {
  const LinkPieces pieces = MakePieces(fields, job.nodes);
  const std::size_t lineLength =
      static_cast<std::size_t>(2 * fields.nodeWidth + fields.weightWidth + 2);
  BlockWriter writer{out, static_cast<std::size_t>(job.nodes) * lineLength + kRoom};

  char head[32];
  int length = std::snprintf(head, sizeof head, "(2i%d,i%d)", fields.nodeWidth, fields.weightWidth);
  while (length < 10) head[length++] = ' ';
  head[length++] = '\r';
  head[length++] = '\n';
  std::memcpy(writer.next(), head, static_cast<std::size_t>(length));
  writer.Sent(static_cast<std::size_t>(length));

  if (job.formatLine && !reader.ReadLine(line)) Fail("the data file ends early");
  const auto edit = fields.nodeWidth == 3   ? EditRow<3>
                    : fields.nodeWidth == 4 ? EditRow<4>
                    : fields.nodeWidth == 5 ? EditRow<5>
                                            : EditRow<6>;
  char sender[kReceiverSize] = {};
  for (int row = 1; row <= job.nodes; ++row) {
    // Past the columns that the line reaches there are only zeros, which give links only when
    // they are kept.
    const int reached = ReadRow(reader, job, line, values);
    EditInteger(sender, fields.nodeWidth, row);
    const std::optional<std::size_t> written =
        edit(sender, pieces, lineLength, values.data(), job.keepZeros ? job.nodes : reached,
             job.keepZeros, writer.next());
    if (!written) return row;
    writer.Sent(*written);
  }
  writer.Finish();
  return 0;
}

// The columns of the widest weight from the row left in `values` to the last row.
int WidestWeightFrom(BlockReader& reader, const Job& job, int row, std::vector<char>& line,
                     std::vector<int>& values) {
  int widest = 1;
  for (;;) {
    for (const int value : values) widest = Columns(value) > widest ? Columns(value) : widest;
    if (row++ == job.nodes) return widest;
    ReadRow(reader, job, line, values);
  }
}

// The conversion in the integer style: with the standard fields, and again from the start with a
// wider weight field when a weight does not fit the standard one.
void ConvertIntegers(int in, int out, const Job& job) {
  BlockReader reader{in};
  std::vector<char> line;
  std::vector<int> values(static_cast<std::size_t>(job.nodes));
  const LinkFields standard{StandardNodeWidth(job.nodes), 2};
  const int misfit = ConvertRows(reader, out, job, standard, line, values);
  if (misfit == 0) return;
  const LinkFields widened{standard.nodeWidth,
                           WidestWeightFrom(reader, job, misfit, line, values) + 1};
  reader.Rewind();
  if (lseek(out, 0, SEEK_SET) != 0 || ftruncate(out, 0) != 0)
    Fail("cannot write the output file again from its start");
  if (ConvertRows(reader, out, job, widened, line, values) != 0)
    Fail("a weight does not fit the widened field");
}

bool YesFlag(const char* text) { return text[0] == 'y' || text[0] == 'Y'; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8 || (std::strcmp(argv[7], "i") != 0 && std::strcmp(argv[7], "f") != 0)) {
    std::fprintf(stderr,
                 "usage: floor DATA OUT NODES WIDTH FORMATLINE(y|n) KEEPZEROS(y|n) STYLE(i|f)\n");
    return 2;
  }
  const Job job{std::atoi(argv[3]), std::atoi(argv[4]), YesFlag(argv[5]), YesFlag(argv[6])};
  const bool realWeights = argv[7][0] == 'f';
  if (job.nodes < 5 || job.nodes > kMostNodes || StandardNodeWidth(job.nodes) == 0 ||
      job.width < 0 || job.width > 9)
    Fail("NODES or WIDTH out of range");
  if (realWeights && job.width != 0) Fail("the floating-point style takes separated values only");

  const int in = open(argv[1], O_RDONLY);
  if (in < 0) Fail("cannot open the data file");
  const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) Fail("cannot create the output file");
  if (realWeights) {
    bench::ConvertReals(in, out,
                        {job.nodes, StandardNodeWidth(job.nodes), job.formatLine, job.keepZeros});
  } else {
    ConvertIntegers(in, out, job);
  }
  if (close(out) != 0) Fail("cannot close the output file");
  close(in);
  return 0;
}
