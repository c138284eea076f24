// Writes the deterministic matrices, with the answers for a piped run, that the timing script
// converts: the same bytes on every machine, whatever the standard library.
//
//   workloads DIR [NAME...]    NAME is w1, w2, w3, w4, w4m, w4z, w5, w6 or w6s (all of them
//                              when none is given)
//
// For each workload NAME it writes DIR/NAME.dat (the data file, CR LF lines) and DIR/NAME.ans
// (one answer a line, in the order the dialogue asks them). The answers name the data file as
// NAME.dat and the output file as NAME.out, so the converter runs with DIR as its working
// folder.
//
//   w1  2000 nodes, one digit per column, packed, every cell 0-9, zeros kept: 4,000,000 links
//   w2  2000 nodes, one digit per column, packed, 1 cell in 100 holds 1-9, zeros dropped
//   w3   500 nodes, 4-character columns under the format line "(500F4.0)", 3 cells in 10 hold
//        a whole number (1-99, and 1 in 20 of them -9 to -1: every one fits the I2 weight
//        field), the others "   0"; zeros dropped
//   w4  2000 nodes, values separated by single blanks (3999-character rows), every cell 0-9,
//        zeros dropped: the answer 0 to the digits question
//   w4m  w4 with the weight 100 in row 1, column 1000: too wide for the two-column weight field,
//        so the whole link list is written with a wider one
//   w4z  the same with the 100 in row 2000, column 1000, met only at the last row
//   w5  2000 nodes, values separated by commas, 3 cells in 10 hold 0.001-0.999 written with
//        three decimals ("0.374", "0.050"), the others "0"; floating-point weights, zeros
//        dropped, the answer 0 to the digits question
//   w6  10000 nodes, one digit per column, packed, 1 cell in 100 holds 1, the others 0, zeros
//        dropped: 10000-character rows
//   w6s  w6's matrix as a lower triangle: row k holds its first k columns only, the line ending
//        after them
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// SplitMix64: a small generator of our own, so that the workloads never depend on the library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_{seed} {}

  std::uint64_t Next() {
    state_ += 0x9E3779B97F4A7C15u;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }

  // A value from 0 to n - 1; the tiny bias of the modulo does not matter here.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t state_;
};

enum class Cells {
  DenseDigits,   // every cell 0-9
  SparseDigits,  // 1 cell in 100 holds 1-9
  WholeNumbers,  // 3 cells in 10 hold a whole number right-justified in its column
  Thousandths,   // 3 cells in 10 hold 0.001-0.999, written "0." and three digits
  SparseOnes,    // 1 cell in 100 holds 1
};

// One cell of the matrix, by its row and column from 1, set to a value after the cells have
// been drawn, so that the rest of the matrix stays that of the same seed. Row 0: none.
struct PlantedCell {
  int row = 0;
  int column = 0;
  int value = 0;
};

struct Workload {
  const char* name;
  int nodes;
  int columnWidth = 0;  // 0: values separated by single `separator` characters
  char separator = ' ';
  // nullptr: the file has none, and the format is built from answers.
  const char* formatLine = nullptr;
  bool keepZeros = false;
  bool realWeights = false;  // the floating-point style (answer f), else the integer style (i)
  Cells cells;
  std::uint64_t seed;
  PlantedCell planted = {};
  // Row k holds its first k columns only; the cells past them are drawn all the same, so that
  // the triangle is that of the square matrix of the same seed.
  bool lowerTriangle = false;
};

constexpr std::uint64_t kSeedW4 = 0x5A454C4B4F564134u;
constexpr std::uint64_t kSeedW6 = 0x5A454C4B4F564136u;

constexpr Workload kWorkloads[] = {
    {.name = "w1",
     .nodes = 2000,
     .columnWidth = 1,
     .keepZeros = true,
     .cells = Cells::DenseDigits,
     .seed = 0x5A454C4B4F564131u},
    {.name = "w2",
     .nodes = 2000,
     .columnWidth = 1,
     .cells = Cells::SparseDigits,
     .seed = 0x5A454C4B4F564132u},
    {.name = "w3",
     .nodes = 500,
     .columnWidth = 4,
     .formatLine = "(500F4.0)",
     .cells = Cells::WholeNumbers,
     .seed = 0x5A454C4B4F564133u},
    {.name = "w4", .nodes = 2000, .cells = Cells::DenseDigits, .seed = kSeedW4},
    {.name = "w4m",
     .nodes = 2000,
     .cells = Cells::DenseDigits,
     .seed = kSeedW4,
     .planted = {1, 1000, 100}},
    {.name = "w4z",
     .nodes = 2000,
     .cells = Cells::DenseDigits,
     .seed = kSeedW4,
     .planted = {2000, 1000, 100}},
    {.name = "w5",
     .nodes = 2000,
     .separator = ',',
     .realWeights = true,
     .cells = Cells::Thousandths,
     .seed = 0x5A454C4B4F564135u},
    {.name = "w6", .nodes = 10000, .columnWidth = 1, .cells = Cells::SparseOnes, .seed = kSeedW6},
    {.name = "w6s",
     .nodes = 10000,
     .columnWidth = 1,
     .cells = Cells::SparseOnes,
     .seed = kSeedW6,
     .lowerTriangle = true},
};

int CellValue(Cells cells, Random& random) {
  switch (cells) {
    case Cells::DenseDigits:
      return random.Below(10);
    case Cells::SparseDigits:
      return random.Below(100) == 0 ? 1 + random.Below(9) : 0;
    case Cells::WholeNumbers:
      if (random.Below(10) >= 3) return 0;
      return random.Below(20) == 0 ? -9 + random.Below(9) : 1 + random.Below(99);
    case Cells::Thousandths:
      return random.Below(10) < 3 ? 1 + random.Below(999) : 0;
    case Cells::SparseOnes:
      return random.Below(100) == 0 ? 1 : 0;
  }
  return 0;
}

// Appends the text of a separated value: a whole number, or, for Thousandths, "0." and the three
// digits of the thousandths (none for 0), made from the integer so that no library formats it.
void AppendValue(std::string& row, Cells cells, int value) {
  if (cells != Cells::Thousandths || value == 0) {
    row += std::to_string(value);
    return;
  }
  const char text[] = {'0', '.', static_cast<char>('0' + value / 100),
                       static_cast<char>('0' + value / 10 % 10),
                       static_cast<char>('0' + value % 10)};
  row.append(text, sizeof text);
}

// Writes value right-justified in the width characters at field (the value always fits).
void PutRightJustified(char* field, int width, int value) {
  char* p = field + width;
  int magnitude = value < 0 ? -value : value;
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0 && p > field);
  if (value < 0 && p > field) *--p = '-';
  while (p > field) *--p = ' ';
}

bool WriteAll(std::FILE* file, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

bool WriteDataFile(const Workload& w, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = true;
  if (w.formatLine != nullptr) ok = WriteAll(file, std::string{w.formatLine} + "\r\n");
  Random random{w.seed};
  std::string row;
  for (int r = 0; r < w.nodes && ok; ++r) {
    row.clear();
    for (int c = 0; c < w.nodes; ++c) {
      int value = CellValue(w.cells, random);
      if (w.lowerTriangle && c > r) continue;
      if (r + 1 == w.planted.row && c + 1 == w.planted.column) value = w.planted.value;
      if (w.columnWidth == 0) {
        if (c > 0) row += w.separator;
        AppendValue(row, w.cells, value);
      } else {
        row.resize(row.size() + static_cast<std::size_t>(w.columnWidth));
        PutRightJustified(row.data() + c * w.columnWidth, w.columnWidth, value);
      }
    }
    row += "\r\n";
    ok = WriteAll(file, row);
  }
  return std::fclose(file) == 0 && ok;
}

// The answers in the order of the dialogue: Enter after the banner, data file, output file,
// node count, format line, skip leading lines, weight style, keep zero weights, ID numbers,
// and, without a format line, digits per column and, unless that is 0 for separated values,
// spaces before the first column.
std::string Answers(const Workload& w) {
  std::string answers = "\n";
  answers += std::string{w.name} + ".dat\n";
  answers += std::string{w.name} + ".out\n";
  answers += std::to_string(w.nodes) + "\n";
  answers += w.formatLine != nullptr ? "y\n" : "n\n";
  answers += "n\n";
  answers += w.realWeights ? "f\n" : "i\n";
  answers += w.keepZeros ? "y\n" : "n\n";
  answers += "n\n";
  if (w.formatLine == nullptr) {
    answers += std::to_string(w.columnWidth) + "\n";
    if (w.columnWidth > 0) answers += "0\n";
  }
  return answers;
}

bool WriteAnswersFile(const Workload& w, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = WriteAll(file, Answers(w));
  return std::fclose(file) == 0 && ok;
}

const Workload* FindWorkload(const char* name) {
  for (const Workload& w : kWorkloads) {
    if (std::strcmp(w.name, name) == 0) return &w;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: workloads DIR [w1|w2|w3|w4|w4m|w4z|w5|w6|w6s]...\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::vector<const Workload*> chosen;
  for (int i = 2; i < argc; ++i) {
    const Workload* w = FindWorkload(argv[i]);
    if (w == nullptr) {
      std::fprintf(stderr, "workloads: no workload named %s\n", argv[i]);
      return 2;
    }
    chosen.push_back(w);
  }
  if (chosen.empty()) {
    for (const Workload& w : kWorkloads) chosen.push_back(&w);
  }
  for (const Workload* w : chosen) {
    const std::string base = dir + "/" + w->name;
    if (!WriteDataFile(*w, base + ".dat") || !WriteAnswersFile(*w, base + ".ans")) {
      std::fprintf(stderr, "workloads: cannot write %s.dat or %s.ans\n", base.c_str(),
                   base.c_str());
      return 1;
    }
  }
  return 0;
}
