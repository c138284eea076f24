// Benchmarks of the record formats: compiling a link-line format, one link-line WRITE, a row's
// link lines in one WRITE, the READ of one matrix row from a 2000-character text variable, and
// the reading of a row of 2000 separated values.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "format/compiled-format.h"
#include "format/edit-input.h"
#include "format/edit-output.h"
#include "format/items.h"
#include "format/separated-row-internal.h"
#include "format/statements.h"
#include "os/os.h"
#include "units/units.h"

namespace zelkova {
namespace {

// An output record that keeps one line in memory, as a disk buffer would.
class MemoryRecord final : public OutputRecord {
 public:
  void PutChars(const char* data, std::size_t count) override {
    std::copy_n(data, count, line_ + std::min<std::size_t>(used_, sizeof line_ - count));
    used_ += count;
  }
  void PutBlanks(std::int64_t count) override { used_ += static_cast<std::size_t>(count); }
  void SetColumn(std::int64_t column) override { used_ = static_cast<std::size_t>(column); }
  void EndOutputRecord() override {
    benchmark::DoNotOptimize(line_);
    used_ = 0;
  }
  void FinishWrite(bool) override {}
  bool IsTerminal() const override { return false; }
  RecordKind Kind() const override { return RecordKind::Unit; }
  [[noreturn]] void Stop(ReportNumber, std::string_view, std::string_view) override { throw 0; }

 private:
  char line_[256] = {};
  std::size_t used_ = 0;
};

// Reads a text variable: its characters, then blanks.
class VariableRecord final : public InputRecord {
 public:
  explicit VariableRecord(const std::string& text) : text_(text) {}
  void Restart() { position_ = 0; }
  int NextChar() override {
    std::size_t at = position_++;
    return at < text_.size() ? static_cast<unsigned char>(text_[at]) : ' ';
  }
  std::int64_t SkipChars(std::int64_t count) override {
    position_ += static_cast<std::size_t>(count);
    return count;
  }
  bool AtEndlessBlanks() const override { return position_ >= text_.size(); }
  void SeekColumn(std::int64_t column) override { position_ = static_cast<std::size_t>(column); }
  bool Refetched() const override { return false; }
  void EndInputRecord() override {}
  bool BlankZero() const override { return false; }
  RecordKind Kind() const override { return RecordKind::Internal; }
  [[noreturn]] void Stop(ReportNumber, std::string_view, std::string_view) override { throw 0; }

 private:
  const std::string& text_;
  std::size_t position_ = 0;
};

// The bytes a compiled format holds beside the object itself.
double FormatBytes(const CompiledFormat& format) {
  return static_cast<double>(format.steps.capacity() * sizeof(Step) + format.literals.capacity() +
                             format.plainIntegers.capacity() * sizeof(PlainField) +
                             format.plainTexts.capacity());
}

// The compilation alone; the counters give the memory of the compiled format, and of the same
// format once a WRITE has made the texts of its plain fields.
void CompileLinkFormat(benchmark::State& state) {
  for ([[maybe_unused]] auto _ : state) {
    CompiledFormat format = CompileFormat("(2i5,i2)  ");
    benchmark::DoNotOptimize(format.steps.data());
  }
  CompiledFormat format = CompileFormat("(2i5,i2)  ");
  state.counters["bytes"] = FormatBytes(format) + sizeof format;
  MemoryRecord record;
  std::int16_t values[3] = {1, 2, 3};
  const WriteItem items[] = {IntegerArray(values, 3)};
  EditWrite(record, format, items);
  state.counters["bytesAfterWrite"] = FormatBytes(format) + sizeof format;
}
BENCHMARK(CompileLinkFormat);

// One link line as the conversion writes it: the format compiled for the line, three items.
void WriteLinkLine(benchmark::State& state) {
  MemoryRecord record;
  std::int16_t from = 1234, to = 1999, weight = 7;
  for ([[maybe_unused]] auto _ : state) {
    CompiledFormat format = CompileFormat("(2i5,i2)  ");
    const WriteItem items[] = {IntegerItem(from), IntegerItem(to), IntegerItem(weight)};
    EditWrite(record, format, items);
    ++to;
    if (to > 2000) to = 1;
  }
}
BENCHMARK(WriteLinkLine);

void WriteLinkLineEditingOnly(benchmark::State& state) {
  MemoryRecord record;
  CompiledFormat format = CompileFormat("(2i5,i2)  ");
  std::int16_t from = 1234, to = 1999, weight = 7;
  for ([[maybe_unused]] auto _ : state) {
    const WriteItem items[] = {IntegerItem(from), IntegerItem(to), IntegerItem(weight)};
    EditWrite(record, format, items);
  }
}
BENCHMARK(WriteLinkLineEditingOnly);

void ReadMatrixRow(benchmark::State& state) {
  std::string line(2000, ' ');
  for (std::size_t i = 0; i < line.size(); ++i) line[i] = static_cast<char>('0' + i % 10);
  VariableRecord record(line);
  std::int16_t values[2000];
  for ([[maybe_unused]] auto _ : state) {
    CompiledFormat format = CompileFormat("(2000i1)");
    record.Restart();
    const ReadItem items[] = {IntegerArray(values, 2000)};
    EditRead(record, format, items);
    benchmark::DoNotOptimize(values);
  }
}
BENCHMARK(ReadMatrixRow);

// Runs `body` on units with unit 2 connected to a temporary file, then closes and removes it.
template <typename Body>
void OnFileUnit(const std::string& stem, Body body) {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / (stem + std::to_string(getpid()) + ".txt");
  std::unique_ptr<Os> os = MakePosixOs(0, nullptr);
  {
    Units units(*os);
    units.OpenUnit(2, path.string(), OpenStatus::Unknown);
    body(units);
    units.CloseAllUnits();
  }
  std::filesystem::remove(path);
}

// The link line as the conversion writes it to its output file on unit 2.
void WriteLinkLineToFile(benchmark::State& state) {
  OnFileUnit("format-bench-", [&](Units& units) {
    std::int16_t from = 1234, to = 1, weight = 7;
    for ([[maybe_unused]] auto _ : state) {
      CompiledFormat format = CompileFormat("(2i5,i2)  ");
      Write(units, 2, format, {IntegerItem(from), IntegerItem(to), IntegerItem(weight)});
      if (++to > 2000) to = 1;
    }
  });
}
BENCHMARK(WriteLinkLineToFile);

// A row of 2000 link lines as the conversion writes them: one WRITE, the format compiled once.
void WriteRowOfLinksToFile(benchmark::State& state) {
  OnFileUnit("format-bench-row-", [&](Units& units) {
    const CompiledFormat format = CompileFormat("(2i5,i2)  ");
    std::vector<std::int16_t> links;
    for (std::int16_t to = 1; to <= 2000; ++to) links.insert(links.end(), {1234, to, 7});
    for ([[maybe_unused]] auto _ : state) {
      Write(units, 2, format, {IntegerArray(links.data(), 6000)});
    }
    state.SetItemsProcessed(state.iterations() * 2000);
  });
}
BENCHMARK(WriteRowOfLinksToFile);

// The READ of one matrix row from a text variable of 2000 characters through the units, as the
// conversion reads each row from `dataLine`.
void ReadMatrixRowInternal(benchmark::State& state) {
  std::string line(2000, ' ');
  for (std::size_t i = 0; i < line.size(); ++i) line[i] = static_cast<char>('0' + i % 10);
  std::unique_ptr<Os> os = MakePosixOs(0, nullptr);
  Units units(*os);
  std::int16_t values[2000];
  for ([[maybe_unused]] auto _ : state) {
    CompiledFormat format = CompileFormat("(2000i1)");
    const ReadItem items[] = {IntegerArray(values, 2000)};
    ReadInternal(units, line.data(), line.size(), format, items);
    benchmark::DoNotOptimize(values);
  }
}
BENCHMARK(ReadMatrixRowInternal);

// A row of 2000 values 0 to 9 separated by single blanks, read by the fast loop (argument 0) or
// by the general reading alone (argument 1).
void ReadSeparatedValues(benchmark::State& state) {
  std::string row;
  for (int i = 0; i < 2000; ++i) {
    if (i > 0) row += ' ';
    row += static_cast<char>('0' + i * 7 % 10);
  }
  const RowPath path = state.range(0) == 0 ? RowPath::Fast : RowPath::General;
  std::int16_t id = 0;
  std::int16_t values[2000];
  for ([[maybe_unused]] auto _ : state) {
    benchmark::DoNotOptimize(ReadSeparatedRowBy(row, IdField::None, id, values, path));
    benchmark::DoNotOptimize(values);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(row.size()));
}
BENCHMARK(ReadSeparatedValues)->Arg(0)->Arg(1);

}  // namespace
}  // namespace zelkova

BENCHMARK_MAIN();
