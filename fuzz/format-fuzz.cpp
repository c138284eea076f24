// Fuzz target of the record formats: an arbitrary text compiled as a format, then READs and
// WRITEs under it on the fake records of the format tests and on the units' own internal and
// file records, whose views of their characters the editing reads fields from directly and
// whose blocks the plain lines are edited in. Every statement's outcome (the values read or the
// bytes written, the report number of a stop and where the editing stood then) is compared:
// the fake records' with the real internal and file records', and, for a format of plain I
// descriptors, the plain lines' with the general editing's of the same steps. Any difference
// aborts.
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
#include <fstream>
#include <iterator>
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
#include "os/os.h"
#include "units/error-stop-internal.h"
#include "units/units.h"

namespace {

using namespace zelkova;

constexpr int kFileUnit = 1;

// The `where` of every statement on the real records: a report tells where the editing stood
// only after it, so that the real records' stops carry the column as the fakes' do.
constexpr std::string_view kWhere = "fuzz";

// A WRITE under an arbitrary format can put billions of blanks or make billions of records:
// it reaches the file only when it fits on a fake disk of this size.
constexpr std::size_t kSmallDisk = std::size_t{64} * 1024;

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

  std::string FileBytes() const {
    std::ifstream file(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

 private:
  std::unique_ptr<Os> os_;
  std::string path_;
};

RealRecords& Real() {
  static RealRecords real;
  return real;
}

// What a statement left: the values read or the characters written, the report number it
// stopped with (0 for none), and where the editing stood then ("column 45", "format position
// 7", or nothing).
struct Outcome {
  std::string result;
  ReportNumber stop = ReportNumber::None;
  std::string at;
  bool operator==(const Outcome&) const = default;
};

// Where the editing stood at `stop`: a fake record's stop carries it as its detail, a real
// record's after kWhere.
std::string StopAt(const ErrorStop& stop, bool real) {
  std::string detail = stop.detail();
  if (!real) return detail;
  if (detail == kWhere) return {};
  const std::string prefix = std::string(kWhere) + ", ";
  if (detail.compare(0, prefix.size(), prefix) == 0) return detail.substr(prefix.size());
  return "(detail) " + detail;
}

// Runs `statement`; the one exception allowed out of it is an error stop with a known number.
// `result` then tells what the statement left, stopped or not.
template <typename Statement, typename Result>
Outcome Run(bool real, Statement statement, Result result) {
  Outcome outcome;
  try {
    statement();
  } catch (const ErrorStop& stop) {
    if (!IsReportNumber(static_cast<int>(stop.number()))) std::abort();
    outcome.stop = stop.number();
    outcome.at = StopAt(stop, real);
  }
  outcome.result = result();
  return outcome;
}

// The statements run on one fresh set of units, closed at the end as a run closes them: the
// units are used after an error stop only to close them.
template <typename Statements>
Outcome RunOnUnits(Statements statements) {
  Units units(Real().os());
  Outcome outcome = Run(
      true, [&] { statements(units); }, [] { return std::string(); });
  Run(
      true, [&] { units.CloseAllUnits(); }, [] { return std::string(); });
  return outcome;
}

std::string Shown(const Outcome& outcome) {
  std::string text;
  for (char c : outcome.result) {
    if (c >= ' ' && c <= '~') {
      text += c;
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(c));
      text += code;
    }
  }
  text = "'" + text + "'";
  if (outcome.stop != ReportNumber::None) {
    text += " F" + std::to_string(static_cast<int>(outcome.stop)) + " at '" + outcome.at + "'";
  }
  return text;
}

// Aborts when the two outcomes of the same statement differ.
void Compare(const char* what, const Outcome& expected, const Outcome& got) {
  if (expected == got) return;
  std::fprintf(stderr, "%s differ:\n  %s\n  %s\n", what, Shown(expected).c_str(),
               Shown(got).c_str());
  std::abort();
}

// The items of every READ: the integers take the fast cut of repeated I fields, the text and
// the whole line the character views.
struct ReadItems {
  ReadItems() = default;
  ReadItems(const ReadItems&) = delete;
  ReadItems& operator=(const ReadItems&) = delete;

  std::string Shown() const {
    std::string text;
    for (std::int16_t value : values) text += std::to_string(value) + " ";
    return text + std::string(name, sizeof name) + "|" + line;
  }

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

  std::int16_t numbers[7] = {12, -345, 7, 2047, -128, 32767, 0};
  float weight = 3.75f;
  float tiny = -0.04f;
  std::vector<WriteItem> integers{IntegerArray(numbers, 7)};
  std::vector<WriteItem> mixed{IntegerArray(numbers, 3), TextItem("label"), RealItem(weight),
                               RealItem(tiny)};
};

constexpr std::size_t kVariableLength = 80;

// What a text variable holds after a stop is no part of any run, which ends there: the real
// record takes each piece of characters whole or not at all, the fake as much of it as fits.
// Only the stop is compared then.
Outcome Stopped(Outcome outcome) {
  if (outcome.stop != ReportNumber::None) outcome.result.clear();
  return outcome;
}

// A WRITE into a text variable of kVariableLength characters, blank before it.
Outcome WriteFakeVariable(const CompiledFormat& format, const std::vector<WriteItem>& items) {
  FakeOutputRecord record = FakeOutputRecord::Internal(kVariableLength);
  return Stopped(Run(
      false, [&] { EditWrite(record, format, items); }, [&] { return record.record(); }));
}

Outcome WriteRealVariable(const CompiledFormat& format, const std::vector<WriteItem>& items) {
  std::string variable(kVariableLength, ' ');
  Outcome outcome = RunOnUnits([&](Units& units) {
    WriteStatement statement = units.StartWrite(variable.data(), variable.size());
    statement.set_where(kWhere);
    EditWrite(statement.output(), format, items);
  });
  outcome.result = variable;
  return Stopped(outcome);
}

// A WRITE to a unit's records on a small disk: the records ended, each with its line end, then
// the characters of a record that a stop left unfinished, which the file gets at its closing.
Outcome WriteFakeUnit(const CompiledFormat& format, const std::vector<WriteItem>& items) {
  FakeOutputRecord record = FakeOutputRecord::Unit();
  record.set_diskSize(kSmallDisk);
  return Run(
      false, [&] { EditWrite(record, format, items); },
      [&] {
        std::string bytes;
        for (const std::string& r : record.records()) bytes += r + "\r\n";
        return bytes + record.record();
      });
}

// The same WRITE to the file, which is opened anew and cut by the WRITE.
Outcome WriteFile(const CompiledFormat& format, const std::vector<WriteItem>& items) {
  Outcome outcome = RunOnUnits([&](Units& units) {
    units.OpenUnit(kFileUnit, Real().path(), OpenStatus::Unknown);
    WriteStatement statement = units.StartWrite(kFileUnit);
    statement.set_where(kWhere);
    EditWrite(statement.output(), format, items);
  });
  outcome.result = Real().FileBytes();
  return outcome;
}

// The format with the same steps, without its plain lines: the general editing writes it.
CompiledFormat GeneralCopy(const CompiledFormat& format) {
  CompiledFormat general = format;
  general.plainIntegers.clear();
  general.plainTextsSize = 0;
  general.plainTexts.clear();
  return general;
}

// Every WRITE of the items on each record, against the fake records; a WRITE that fills the
// fake's small disk does not reach the file. `general`, when given, is the format's general
// copy, whose WRITEs are compared too.
void CompareWrites(const CompiledFormat& format, const CompiledFormat* general,
                   const std::vector<WriteItem>& items) {
  const Outcome fakeVariable = WriteFakeVariable(format, items);
  Compare("a text variable's WRITE, fake and real", fakeVariable, WriteRealVariable(format, items));
  const Outcome fakeUnit = WriteFakeUnit(format, items);
  const bool fits = fakeUnit.stop != ReportNumber::DiskFull;
  if (fits) Compare("a unit's WRITE, fake and file", fakeUnit, WriteFile(format, items));
  if (general == nullptr) return;
  Compare("a text variable's WRITE, plain and general", fakeVariable,
          WriteFakeVariable(*general, items));
  Compare("a real text variable's WRITE, plain and general", fakeVariable,
          WriteRealVariable(*general, items));
  const Outcome generalUnit = WriteFakeUnit(*general, items);
  Compare("a unit's WRITE, plain and general", fakeUnit, generalUnit);
  if (fits) Compare("a file's WRITE, plain and general", fakeUnit, WriteFile(*general, items));
}

// The lines of the file that the unit READs take their fields from: the fields' lines, or one
// empty line for no fields, so that the first WRITE after the open always cuts what an earlier
// input left.
std::vector<std::string_view> FileLines(std::string_view fields) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  do {
    const std::size_t end = std::min(fields.find('\n', start), fields.size());
    lines.push_back(fields.substr(start, end - start));
    start = end + 1;
  } while (start < fields.size());
  return lines;
}

// True when the file's lines read as the fake's lines do: a file reads the CRs that end a line
// as part of its line end (a CR inside a line is data, as in the fake) and passes over a
// byte-order mark at its start, and a file longer than one block fetches the start of a long
// line again after a backward move, where a comma stops a READ.
bool FileReadsAsLines(std::string_view fields, const std::vector<std::string_view>& lines) {
  std::size_t bytes = 0;
  for (std::string_view line : lines) {
    if (!line.empty() && line.back() == '\r') return false;
    bytes += line.size() + 2;
  }
  return fields.substr(0, 3) != "\xEF\xBB\xBF" && bytes <= kFileBlockSize;
}

void CompareReads(const CompiledFormat& format, std::string_view fields) {
  {
    ReadItems fake;
    FakeInputRecord record = FakeInputRecord::Internal(fields);
    const Outcome expected = Run(
        false, [&] { EditRead(record, format, fake.items); }, [&] { return fake.Shown(); });
    ReadItems real;
    Outcome got = RunOnUnits([&](Units& units) {
      ReadInternal(units, fields.data(), fields.size(), format, real.items, kWhere);
    });
    got.result = real.Shown();
    Compare("a text variable's READ, fake and real", expected, got);
  }
  const std::vector<std::string_view> lines = FileLines(fields);
  std::string text;
  for (std::string_view line : lines) (text += line) += '\n';
  ReadItems fake;
  FakeInputRecord record = FakeInputRecord::Lines(text);
  const Outcome expected = Run(
      false, [&] { EditRead(record, format, fake.items); }, [&] { return fake.Shown(); });
  static const CompiledFormat kLine = CompileFormat("(A)");
  ReadItems real;
  Outcome got = RunOnUnits([&](Units& units) {
    units.OpenUnit(kFileUnit, Real().path(), OpenStatus::Unknown);
    for (std::string_view line : lines) Write(units, kFileUnit, kLine, {TextItem(line)});
    units.RewindUnit(kFileUnit);
    Read(units, kFileUnit, format, real.items, kWhere);
  });
  got.result = real.Shown();
  if (FileReadsAsLines(fields, lines)) Compare("a unit's READ, fake and file", expected, got);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t lineEnd = input.find('\n');
  std::string_view text = input.substr(0, lineEnd);
  std::string_view fields = lineEnd == std::string_view::npos
                                ? std::string_view("  12 -34,5#ff 16#7fff 0FF ab 1.0 -")
                                : input.substr(lineEnd + 1);
  const CompiledFormat format = CompileFormat(text);
  CompareReads(format, fields);
  const CompiledFormat general = GeneralCopy(format);
  const bool plain = !format.plainIntegers.empty();
  WriteItems write;
  CompareWrites(format, plain ? &general : nullptr, write.integers);
  CompareWrites(format, nullptr, write.mixed);
  return 0;
}
