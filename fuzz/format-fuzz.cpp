// Fuzz target of the record formats: an arbitrary text compiled as a format, then READs and
// WRITEs under it, on the fake records of the format tests and on the units' own internal and
// file records, whose views of their characters the editing reads fields from directly.
//
// The input's first line is the format text; what follows it, if anything, is the text the
// READs take their fields from: a text variable for the internal READs, and the lines of a
// unit READ (the fake's lines, and the lines of a small file written for each input).
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "format/compiled-format.h"
#include "format/edit-input.h"
#include "format/edit-output.h"
#include "format/items.h"
#include "format/record-double.h"
#include "format/statements.h"
#include "units/error-stop.h"
#include "units/os.h"
#include "units/units.h"

namespace {

using namespace zelkova;

constexpr int kFileUnit = 1;

// A WRITE under an arbitrary format can put billions of blanks or make billions of records:
// it reaches the file only when it fits on a fake disk of this size.
constexpr std::size_t kSmallDisk = 64 * 1024;

// The operating system of the process, and the scratch file of the file records: made once,
// the file removed when the process ends normally.
class RealRecords {
 public:
  RealRecords() : os_(MakePosixOs(0, nullptr)) {
    std::string name = "/tmp/zelkova-format-fuzz-XXXXXX";
    int handle = mkstemp(name.data());
    if (handle < 0) std::abort();
    close(handle);
    path_ = name;
  }
  ~RealRecords() { std::remove(path_.c_str()); }
  RealRecords(const RealRecords&) = delete;
  RealRecords& operator=(const RealRecords&) = delete;

  Os& os() { return *os_; }
  const std::string& path() const { return path_; }

 private:
  std::unique_ptr<Os> os_;
  std::string path_;
};

RealRecords& Real() {
  static RealRecords real;
  return real;
}

// The one exception allowed out of a statement is an error stop with a known number.
template <typename Statement>
void Run(Statement statement) {
  try {
    statement();
  } catch (const ErrorStop& stop) {
    if (!IsReportNumber(stop.number())) std::abort();
  }
}

// The statements run on one fresh set of units, closed at the end as a run closes them: the
// units are used after an error stop only to close them.
template <typename Statements>
void RunOnUnits(Statements statements) {
  Units units(Real().os());
  Run([&] { statements(units); });
  Run([&] { units.CloseAllUnits(); });
}

// The items of every READ: the integers take the fast cut of repeated I fields, the text and
// the whole line the character views.
struct ReadItems {
  ReadItems() = default;
  ReadItems(const ReadItems&) = delete;
  ReadItems& operator=(const ReadItems&) = delete;

  std::int16_t values[8] = {};
  char name[4] = {};
  std::string line;
  std::vector<ReadItem> items{IntegerArray(values, 8), TextItem(name, sizeof name), LineItem(line)};
};

// The items of every WRITE: integers alone (a link line's plain editing), or with a text and
// reals after them (the general editing).
struct WriteItems {
  WriteItems() = default;
  WriteItems(const WriteItems&) = delete;
  WriteItems& operator=(const WriteItems&) = delete;

  std::int16_t numbers[3] = {12, -345, 7};
  float weight = 3.75f;
  float tiny = -0.04f;
  std::vector<WriteItem> integers{IntegerArray(numbers, 3)};
  std::vector<WriteItem> mixed{IntegerArray(numbers, 3), TextItem("label"), RealItem(weight),
                               RealItem(tiny)};
};

void RunFakeRecords(const CompiledFormat& format, std::string_view fields) {
  Run([&] {
    ReadItems read;
    FakeInputRecord record = FakeInputRecord::Internal(fields);
    EditRead(record, format, read.items);
  });
  Run([&] {
    ReadItems read;
    FakeInputRecord record = FakeInputRecord::Lines(fields);
    EditRead(record, format, read.items);
  });
  for (bool integersOnly : {true, false}) {
    Run([&] {
      WriteItems write;
      FakeOutputRecord record = FakeOutputRecord::Internal(80);
      EditWrite(record, format, integersOnly ? write.integers : write.mixed);
    });
  }
}

// A WRITE to a unit's fake records on a small disk, then, unless it filled that disk, the
// same WRITE to the file: the file's record is given the very same calls, so the file stays
// as small.
void WriteToUnit(const CompiledFormat& format, const std::vector<WriteItem>& items) {
  bool fits = true;
  Run([&] {
    FakeOutputRecord record = FakeOutputRecord::Unit();
    record.set_diskSize(kSmallDisk);
    try {
      EditWrite(record, format, items);
    } catch (const ErrorStop& stop) {
      fits = stop.number() != report::kDiskFull;
      throw;
    }
  });
  if (!fits) return;
  RunOnUnits([&](Units& units) {
    units.OpenUnit(kFileUnit, Real().path(), OpenStatus::Unknown);
    Write(units, kFileUnit, format, items);
  });
}

void RunRealRecords(const CompiledFormat& format, std::string_view fields) {
  RunOnUnits([&](Units& units) {
    ReadItems read;
    ReadInternal(units, fields.data(), fields.size(), format, read.items);
  });
  for (bool integersOnly : {true, false}) {
    RunOnUnits([&](Units& units) {
      WriteItems write;
      char variable[80];
      WriteInternal(units, variable, sizeof variable, format,
                    integersOnly ? write.integers : write.mixed);
    });
  }
  // The file holds the fields' lines (one empty line for no fields, so that the first WRITE
  // after the open always cuts what an earlier input left); the READ takes its fields from
  // them. Every WRITE to the file after an open cuts it and writes from its start.
  static const CompiledFormat kLine = CompileFormat("(A)");
  RunOnUnits([&](Units& units) {
    units.OpenUnit(kFileUnit, Real().path(), OpenStatus::Unknown);
    std::size_t start = 0;
    do {
      std::size_t end = std::min(fields.find('\n', start), fields.size());
      Write(units, kFileUnit, kLine, {TextItem(fields.substr(start, end - start))});
      start = end + 1;
    } while (start < fields.size());
    units.RewindUnit(kFileUnit);
    ReadItems read;
    Read(units, kFileUnit, format, read.items);
  });
  for (bool integersOnly : {true, false}) {
    WriteItems write;
    WriteToUnit(format, integersOnly ? write.integers : write.mixed);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t lineEnd = input.find('\n');
  std::string_view text = input.substr(0, lineEnd);
  std::string_view fields = lineEnd == std::string_view::npos
                                ? std::string_view("  12 -34,5#ff 16#7fff 0FF ab 1.0 -")
                                : input.substr(lineEnd + 1);
  CompiledFormat format = CompileFormat(text);
  RunFakeRecords(format, fields);
  RunRealRecords(format, fields);
  return 0;
}
