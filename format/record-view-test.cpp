// Tests of the editing that reads fields straight from a record's view of its characters and
// writes plain integer lines in one piece: against the general editing, which records without
// such a view get, on real internal records, real files, block boundaries and a full disk.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "format/compiled-format.h"
#include "format/edit-input.h"
#include "format/edit-output.h"
#include "format/items.h"
#include "format/record-double.h"
#include "format/statements.h"
#include "os/test-child.h"
#include "units/test-support.h"

namespace zelkova {
namespace {

using testing::MemoryRun;
using testing::ReadWholeFile;
using testing::TempFolder;
using testing::WriteWholeFile;

constexpr std::int16_t kUnread = -999;

// The values a READ left, and the report number it stopped with (0 for none).
struct ReadOutcome {
  std::vector<std::int16_t> values;
  int stop = 0;
  bool operator==(const ReadOutcome&) const = default;
};

std::string Show(const ReadOutcome& outcome) {
  std::string text;
  if (outcome.stop != 0) {
    text += 'F';
    text += std::to_string(outcome.stop);
    text += ':';
  }
  for (std::int16_t v : outcome.values) {
    text += ' ';
    text += std::to_string(v);
  }
  return text;
}

template <typename Body>
ReadOutcome Outcome(int count, Body body) {
  ReadOutcome outcome{std::vector<std::int16_t>(static_cast<std::size_t>(count), kUnread)};
  try {
    body(outcome.values.data());
  } catch (const ErrorStop& stop) {
    outcome.stop = static_cast<int>(stop.number());
  }
  return outcome;
}

// Through a record that offers no view: the general editing, one NextChar at a time.
ReadOutcome ReadWithoutView(const std::string& format, const std::string& text, int count) {
  return Outcome(count, [&](std::int16_t* values) {
    FakeInputRecord record = FakeInputRecord::Internal(text);
    const ReadItem items[] = {IntegerArray(values, count)};
    EditRead(record, CompileFormat(format), items);
  });
}

// Through the units' internal record, which offers the variable as its view.
ReadOutcome ReadInternalVariable(const std::string& format, const std::string& text, int count) {
  MemoryRun run;
  return Outcome(count, [&](std::int16_t* values) {
    const ReadItem items[] = {IntegerArray(values, count)};
    ReadInternal(*run.units, text.data(), text.size(), CompileFormat(format), items);
  });
}

struct ReadCase {
  int line;
  std::string format;
  std::string text;
  int count;
  std::string expected;  // the outcome as Show gives it, or empty where only compared
};

TEST(RecordViewTest, InternalFieldsReadAsWithoutView) {
  std::string digits;
  for (int i = 0; i < 2000; ++i) digits += static_cast<char>('0' + (i * 7 + i / 13) % 10);
  std::string badInRow = digits;
  badInRow[1234] = 'x';
  std::string signInRow = digits;
  signInRow[600] = '-';
  std::string commaInRow = digits;
  commaInRow[77] = ',';
  const std::vector<ReadCase> cases = {
      {__LINE__, "(5i1)", "12345", 5, " 1 2 3 4 5"},
      {__LINE__, "(5i3)", "  1 -2 +3  4 -0", 5, " 1 -2 3 4 0"},
      // Commas end a field early, the field after them starts at the next character.
      {__LINE__, "(5i4)", "1,2,,3,4", 5, " 1 2 0 3 4"},
      {__LINE__, "(3i3)", "12,345678", 3, " 12 345 678"},
      // After a backward move a comma ends the field text but not the field.
      {__LINE__, "(i4,tl4,3i4)", "12,34567890", 4, ""},
      // Signs: only at the start of the field text.
      {__LINE__, "(4i3)", " -5+121-1", 4, "F6101: -5 12 -999 -999"},
      {__LINE__, "(3i3)", "  5 -5 5-", 3, "F6101: 5 -5 -999"},
      {__LINE__, "(3i3)", "--1", 3, ""},
      {__LINE__, "(3i3)", "  -  +", 3, " 0 0 0"},
      // Blanks: dropped, or zeros under BZ, which also puts a sign after them out of place.
      {__LINE__, "(3i3)", " 1 2 3 4 ", 3, " 1 23 4"},
      {__LINE__, "(bz,3i3)", " 1 2 3 4 ", 3, " 10 203 40"},
      {__LINE__, "(bz,3i3)", "1   -5  ", 3, "F6101: 100 -999 -999"},
      {__LINE__, "(bz,3i3)", "1  -  ", 3, " 100 0 0"},
      {__LINE__, "(bz,3i3)", "-  +1 ", 3, " 0 10 0"},
      {__LINE__, "(bn,3i2,bz,3i2)", "1 1 1 1 1 1 ", 6, " 1 1 1 10 10 10"},
      {__LINE__, "(3i3)", "\t1\t2\t\t3", 3, " 1 2 3"},
      {__LINE__, "(bz,3i3)", "\t1\t2\t\t3", 3, " 10 200 300"},
      // Values at and past the limits of 16 bits and of the field text.
      {__LINE__, "(3i6)", " 32767-32768 32768", 3, ""},
      {__LINE__, "(2i6)", "-32769     1", 2, ""},
      {__LINE__, "(2i12)", "99999999999           1", 2, ""},
      {__LINE__, "(2i40)", std::string(39, '0') + "7" + std::string(40, '9'), 2, ""},
      {__LINE__, "(2i300)", std::string(299, ' ') + "7" + std::string(150, ' ') + "-3", 2, ""},
      // Based values, letters and other characters leave the view to the general cut.
      {__LINE__, "(3i5)", "16#FF 2#11    7", 3, " 255 3 7"},
      {__LINE__, "(3i2)", "1a2b", 3, ""},
      {__LINE__, "(3i2)", "1.2.", 3, ""},
      // Fields past the end of the variable read as blanks.
      {__LINE__, "(10i3)", "1  2", 10, " 1 2 0 0 0 0 0 0 0 0"},
      {__LINE__, "(bz,5i3)", "1", 5, " 100 0 0 0 0"},
      {__LINE__, "(3i4)", "  12  3", 3, " 12 3 0"},
      // Reversion, groups, positioning and other descriptors between the I fields.
      {__LINE__, "(3i2)", " 1 2 3 4 5 6 7 8 9", 9, " 1 2 3 4 5 6 7 8 9"},
      {__LINE__, "(2(i2,1x),i3)", "11 22 333", 3, " 11 22 333"},
      {__LINE__, "(t5,2i2,tl4,2i2)", "abcd1234", 4, " 12 34 12 34"},
      {__LINE__, "(i2,a2,3i1)", "12ab345", 5, ""},
      {__LINE__, "(3i3.2)", "  1  2  3", 3, " 1 2 3"},
      {__LINE__, "(i2,/,3i2)", "1 2 3 4 ", 4, ""},
      {__LINE__, "(2i3,f3.0)", "  1  2  3", 3, ""},
      // Whole rows: values, and a bad character, a sign or a comma in the middle of one.
      {__LINE__, "(2000i1)", digits, 2000, ""},
      {__LINE__, "(2000i1)", badInRow, 2000, ""},
      {__LINE__, "(2000i1)", signInRow, 2000, ""},
      {__LINE__, "(2000i1)", commaInRow, 2000, ""},
      {__LINE__, "(20i3)", digits, 700, ""},
      {__LINE__, "(i5,666i3)", digits, 667, ""},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.line);
    const ReadOutcome general = ReadWithoutView(c.format, c.text, c.count);
    const ReadOutcome viewed = ReadInternalVariable(c.format, c.text, c.count);
    EXPECT_EQ(Show(viewed), Show(general)) << c.format;
    if (!c.expected.empty()) {
      EXPECT_EQ(Show(viewed), c.expected) << c.format;
    }
  }
}

TEST(RecordViewTest, ErrorInTheMiddleOfARowKeepsTheValuesBeforeIt) {
  std::string row(1000, '1');
  row[499] = 'x';
  const ReadOutcome viewed = ReadInternalVariable("(1000i1)", row, 1000);
  EXPECT_EQ(viewed.stop, 6101);
  ASSERT_EQ(viewed.values.size(), 1000u);
  for (int i = 0; i < 499; ++i) EXPECT_EQ(viewed.values[static_cast<std::size_t>(i)], 1) << i;
  EXPECT_EQ(viewed.values[499], kUnread);
  EXPECT_EQ(Show(viewed), Show(ReadWithoutView("(1000i1)", row, 1000)));
}

// Rows read from a real file, where the view ends at every block end and at the data end of
// each line, against the same lines without a view.
TEST(RecordViewTest, FileFieldsAcrossBlockEndsReadAsWithoutView) {
  struct FileCase {
    int line;
    std::string format;
    int count;
    std::vector<std::string> lines;
  };
  auto digitsLine = [](int length, int seed) {
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>('0' + (i * seed + 3) % 10);
    return text;
  };
  std::string signed3;
  for (int i = 0; i < 500; ++i) signed3 += i % 4 == 0 ? " -" + std::to_string(i % 10) : "  7";
  std::string commas = digitsLine(1500, 3);
  for (std::size_t i = 5; i < commas.size(); i += 97) commas[i] = ',';
  std::string failing = digitsLine(1500, 7);
  failing[1025] = '+';
  const std::vector<FileCase> cases = {
      // Lines of 1500 characters: the block ends at 1024, 2048 and 3072 fall in the middle of
      // a field, at a field boundary and in the next line's third field.
      {__LINE__, "(500i3)", 500, {digitsLine(1500, 1), digitsLine(1500, 3), digitsLine(1500, 9)}},
      {__LINE__, "(500i3)", 500, {signed3, signed3, signed3}},
      {__LINE__, "(1400i1)", 1400, {digitsLine(1500, 3), digitsLine(1020, 7), digitsLine(3000, 1)}},
      {__LINE__, "(bz,700i2)", 700, {digitsLine(900, 3) + "  1 2 ", digitsLine(1111, 7)}},
      {__LINE__, "(500i3)", 500, {commas, commas}},
      {__LINE__, "(500i3)", 500, {digitsLine(1500, 1), failing}},
  };
  TempFolder folder;
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.line);
    std::string bytes;
    std::string text;
    for (const std::string& l : c.lines) {
      bytes += l + "\r\n";
      text += l + "\n";
    }
    WriteWholeFile(folder / "rows.txt", bytes);
    const CompiledFormat format = CompileFormat(c.format);
    MemoryRun run;
    run.units->OpenUnit(1, (folder / "rows.txt").string(), OpenStatus::Old);
    FakeInputRecord lines = FakeInputRecord::Lines(text);
    for (std::size_t row = 0; row < c.lines.size(); ++row) {
      SCOPED_TRACE(row);
      const ReadOutcome viewed = Outcome(c.count, [&](std::int16_t* values) {
        Read(*run.units, 1, format, {IntegerArray(values, c.count)});
      });
      const ReadOutcome general = Outcome(c.count, [&](std::int16_t* values) {
        const ReadItem items[] = {IntegerArray(values, c.count)};
        EditRead(lines, format, items);
      });
      EXPECT_EQ(Show(viewed), Show(general));
      if (viewed.stop != 0) break;
    }
  }
}

// A data line read whole under (A): the characters come in pieces of the view, up to a CR, the
// LF or the block end, and the same line results as one character at a time; a CR with more
// than CRs after it on its line is a character of the line.
TEST(RecordViewTest, TextReadAcrossBlockEnds) {
  TempFolder folder;
  std::string first(1500, 'a');
  for (std::size_t i = 0; i < first.size(); ++i) first[i] = static_cast<char>('a' + i % 26);
  const std::string bytes =
      first + "\r\n" + "short\rseen\r\r\n" + "\x1A" + "z" + std::string(3000, 'q');
  WriteWholeFile(folder / "lines.txt", bytes);
  MemoryRun run;
  run.units->OpenUnit(1, (folder / "lines.txt").string(), OpenStatus::Old);
  const CompiledFormat format = CompileFormat("(A)");
  std::string line(2000, '?');
  auto readLine = [&] { Read(*run.units, 1, format, {TextItem(line.data(), line.size())}); };
  readLine();
  EXPECT_EQ(line, first + std::string(500, ' '));
  readLine();
  EXPECT_EQ(line, "short\rseen" + std::string(1990, ' '));
  readLine();
  EXPECT_EQ(line,
            "\x1A"
            "z" +
                std::string(1998, 'q'));
  EXPECT_TRUE(testing::Stops(readLine, 6501, StatementKind::Read, folder / "lines.txt"));
}

// The same link lines under a plain format and under one that takes the general editing (a
// colon after the last descriptor changes nothing else): the same records and the same calls.
TEST(RecordViewTest, PlainLinesAsGeneralEditing) {
  struct LineCase {
    int line;
    std::string format;
    std::vector<std::int16_t> values;
  };
  const std::vector<LineCase> cases = {
      {__LINE__, "(2i5,i2)", {1, 12, 3}},
      {__LINE__, "(2i5,i2)", {-32768, 32767, -9}},
      {__LINE__, "(2i5,i2)", {2000, 2000, 100}},
      {__LINE__, "(2i5,i2)", {0, 0, 0}},
      {__LINE__, "(2i3,i2)", {99, 100, -10}},
      {__LINE__, "(i5.3,i2.0,i1,i3.3)", {7, 0, 0, -5}},
      {__LINE__, "(3i1)", {10, -1, 9}},
      {__LINE__, "(i5,i5)", {42}},
      // Reversion: a line for each pass of the format, the last one as far as the items go.
      {__LINE__, "(2i3)", {1, 2, 3}},
      {__LINE__, "(2i5,i2)", {1, 2, 3, 1, 3, -4, 2, 1}},
      {__LINE__, "(2i5,i2)", {1, 2, 3, 1, 3, -4, 2, 1, 2047}},
      {__LINE__, "(i4)", {}},
      {__LINE__, "(i4,i2)", {-32768, 32767, 5, 5, 9999, -99, 0}},
      {__LINE__, "(i6,i0)", {-12, 5}},
      {__LINE__, "(i200,i50)", {-12, 5}},
      // At the edges of the values whose texts a plain field makes in advance.
      {__LINE__, "(4i5)", {-128, -129, 2047, 2048}},
      {__LINE__, "(4i8.6,i9)", {-128, 2047, -32768, 32767, 2047}},
      {__LINE__, "(2i2,2i1.0)", {-10, -9, 0, 0}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    std::string general = c.format;
    general.insert(general.size() - 1, ",:");
    std::vector<std::int16_t> values = c.values;
    const WriteItem items[] = {
        IntegerArray(values.data(), static_cast<std::int32_t>(values.size()))};
    FakeOutputRecord plain = FakeOutputRecord::Unit();
    FakeOutputRecord walked = FakeOutputRecord::Unit();
    EditWrite(plain, CompileFormat(c.format), items);
    EditWrite(walked, CompileFormat(general), items);
    EXPECT_EQ(plain.trace(), walked.trace()) << c.format;
    EXPECT_EQ(plain.records(), walked.records()) << c.format;
  }
  // Into a text variable too short for the line: the same stop.
  std::int16_t a = 1;
  std::int16_t b = 2;
  std::string variable(8, '?');
  MemoryRun run;
  EXPECT_TRUE(testing::Stops(
      [&] {
        WriteInternal(*run.units, variable.data(), variable.size(), CompileFormat("(2i5)"),
                      {IntegerItem(a), IntegerItem(b)});
      },
      6600, StatementKind::Write, "internal"));
}

// An integer right-justified in `width` columns, or asterisks where it does not fit.
std::string Field(int value, int width) {
  std::string digits = std::to_string(value);
  const auto size = static_cast<std::size_t>(width);
  if (digits.size() > size) return std::string(size, '*');
  return std::string(size - digits.size(), ' ') + digits;
}

std::string LinkLine(int width, int sender, int receiver, int weight) {
  return Field(sender, width) + Field(receiver, width) + Field(weight, 2) + "\r\n";
}

// Link lines of 8, 10 and 12 characters into a real file, a WRITE for each line or a WRITE
// for each run of 37 lines: lines and line ends that cross the block ends at every offset give
// the file the lines written.
TEST(RecordViewTest, PlainLinesAcrossBlockEnds) {
  TempFolder folder;
  for (const auto& [width, perWrite] : {std::pair{3, 1}, {4, 1}, {5, 1}, {3, 37}, {5, 37}}) {
    SCOPED_TRACE(width);
    SCOPED_TRACE(perWrite);
    const std::string format = "(2i" + std::to_string(width) + ",i2)  ";
    MemoryRun run;
    run.units->OpenUnit(2, (folder / "links.txt").string(), OpenStatus::Unknown);
    const CompiledFormat head = CompileFormat("(A)");
    const CompiledFormat link = CompileFormat(format);
    Write(*run.units, 2, head, {TextItem(format)});
    std::string expected = format + "\r\n";
    std::vector<std::int16_t> links;
    auto writeLinks = [&] {
      if (links.empty()) return;
      Write(*run.units, 2, link,
            {IntegerArray(links.data(), static_cast<std::int32_t>(links.size()))});
      links.clear();
    };
    for (int i = 0; i < 1500; ++i) {
      const auto sender = static_cast<std::int16_t>(i / 37 + 1);
      const auto receiver = static_cast<std::int16_t>(i % 997 + 1);
      const auto weight = static_cast<std::int16_t>(i % 23 - 11);
      links.insert(links.end(), {sender, receiver, weight});
      if (links.size() == 3 * static_cast<std::size_t>(perWrite)) writeLinks();
      expected += LinkLine(width, sender, receiver, weight);
      // Now and then a record from the general editing in between shifts the offsets.
      if (i % 211 == 0) {
        writeLinks();
        Write(*run.units, 2, head, {TextItem("odd")});
        expected += "odd\r\n";
      }
    }
    writeLinks();
    run.units->CloseAllUnits();
    EXPECT_EQ(ReadWholeFile(folder / "links.txt"), expected);
  }
}

// The text with its line ends shown as '|'.
std::string Shown(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = '|';
  }
  return text;
}

// A random number from 0 to n - 1.
std::uint32_t Below(std::mt19937& random, std::uint32_t n) {
  return static_cast<std::uint32_t>(random() % n);
}

// A random plain list of I descriptors, such as "(2i5.3,i0,3i12)": small repeat counts, widths
// from 0 to 12 (now and then a wide one), a minimum digit count now and then, at most
// kPlainLineLimit columns in all.
std::string RandomPlainFormat(std::mt19937& random) {
  const auto below = [&random](std::uint32_t n) { return Below(random, n); };
  std::string text = "(";
  std::uint32_t columns = 0;
  const std::uint32_t descriptors = 1 + below(5);
  for (std::uint32_t d = 0; d < descriptors; ++d) {
    const std::uint32_t repeat = 1 + below(3);
    const std::uint32_t width = below(10) == 0 ? 13 + below(40) : below(13);
    if (columns + repeat * width > kPlainLineLimit) break;
    columns += repeat * width;
    if (d > 0) text += ',';
    if (repeat > 1) text += std::to_string(repeat);
    text += 'i' + std::to_string(width);
    if (below(3) == 0) text += '.' + std::to_string(below(width + 1));
  }
  return text + ")";
}

// A value near the edges that matter to I editing (the texts made in advance, the field widths,
// the 16-bit range) or any value.
std::int16_t RandomValue(std::mt19937& random) {
  static constexpr std::int16_t kEdges[] = {-32768, -10000, -1000, -129, -128, -100,  -10,
                                            -9,     -1,     0,     1,    9,    10,    99,
                                            100,    999,    2047,  2048, 9999, 10000, 32767};
  switch (Below(random, 4)) {
    case 0:
      return kEdges[Below(random, sizeof kEdges / sizeof kEdges[0])];
    case 1:
      return static_cast<std::int16_t>(static_cast<int>(Below(random, 2300)) - 150);
    case 2:
      return static_cast<std::int16_t>(Below(random, 10));
    default:
      return static_cast<std::int16_t>(random());
  }
}

// The plain lines edited in place in a real file's block against the general editing of the
// same format, which the colon appended forces onto the general path: over random formats,
// values and WRITEs of none to hundreds of lines, the two files end with the same bytes.
TEST(RecordViewTest, PlainLinesInAFileBlockAsGeneralEditing) {
  TempFolder folder;
  std::mt19937 random(20240612);
  const CompiledFormat line = CompileFormat("(A)");
  int differences = 0;
  for (int shape = 0; shape < 120 && differences < 5; ++shape) {
    const std::string text = RandomPlainFormat(random);
    std::string general = text;
    general.insert(general.size() - 1, ",:");
    const CompiledFormat plain = CompileFormat(text);
    const CompiledFormat walked = CompileFormat(general);
    ASSERT_FALSE(plain.plainIntegers.empty()) << text;
    ASSERT_TRUE(walked.plainIntegers.empty()) << general;
    const auto fields = static_cast<std::uint32_t>(plain.plainIntegers.size());

    MemoryRun run;
    run.units->OpenUnit(1, (folder / "plain.txt").string(), OpenStatus::Unknown);
    run.units->OpenUnit(2, (folder / "general.txt").string(), OpenStatus::Unknown);
    for (int write = 0; write < 40; ++write) {
      // Whole lines, a part of one, or many lines, in one item or two.
      const std::uint32_t count =
          Below(random, 3) == 0 ? Below(random, 3 * fields + 1) : fields * (1 + Below(random, 200));
      std::vector<std::int16_t> values(count);
      for (std::int16_t& value : values) value = RandomValue(random);
      const auto split = static_cast<std::int32_t>(count == 0 ? 0 : Below(random, count));
      const std::vector<WriteItem> items = {
          IntegerArray(values.data(), split),
          IntegerArray(values.data() + split, static_cast<std::int32_t>(count) - split)};
      const CompiledFormat* formats[2] = {&plain, &walked};
      for (int unit = 1; unit <= 2; ++unit) Write(*run.units, unit, *formats[unit - 1], items);
      // Now and then a record of the general editing between them moves the block offsets.
      if (Below(random, 8) == 0) {
        const std::string odd(Below(random, 700), 'o');
        for (int unit = 1; unit <= 2; ++unit) {
          Write(*run.units, unit, line, {TextItem(odd)});
        }
      }
    }
    run.units->CloseAllUnits();
    const std::string plainBytes = ReadWholeFile(folder / "plain.txt");
    const std::string generalBytes = ReadWholeFile(folder / "general.txt");
    if (plainBytes != generalBytes) {
      ++differences;
      std::size_t at = 0;
      while (at < plainBytes.size() && at < generalBytes.size() &&
             plainBytes[at] == generalBytes[at]) {
        ++at;
      }
      ADD_FAILURE() << text << ": the files differ from byte " << at << " on (" << plainBytes.size()
                    << " and " << generalBytes.size() << " bytes): '"
                    << Shown(plainBytes.substr(at, 24)) << "' instead of '"
                    << Shown(generalBytes.substr(at, 24)) << "'";
    }
  }
}

// On a full disk the stop comes from the WRITE whose line fills the first block, with or
// without the plain editing, and the report names the file.
TEST(RecordViewTest, PlainLinesOnAFullDisk) {
  auto writesBeforeStop = [](const std::string& format) {
    MemoryRun run;
    run.units->OpenUnit(2, "/dev/full", OpenStatus::Old);
    const CompiledFormat link = CompileFormat(format);
    std::int16_t value = 1;
    int written = 0;
    try {
      for (; written < 1000; ++written) {
        Write(*run.units, 2, link, {IntegerItem(value), IntegerItem(value), IntegerItem(value)});
      }
    } catch (const ErrorStop& stop) {
      EXPECT_EQ(stop.number(), ReportNumber::DiskFull);
      EXPECT_EQ(stop.kind(), StatementKind::Write);
      EXPECT_EQ(stop.name(), "/dev/full");
    }
    return written;
  };
  // Lines of 12 characters and CR LF: 73 fit a block, the 74th fills it.
  EXPECT_EQ(writesBeforeStop("(2i5,i2)"), 73);
  EXPECT_EQ(writesBeforeStop("(2i5,i2,:)"), 73);
  // Lines of 254 characters: four fill the block exactly, the fifth finds it full.
  EXPECT_EQ(writesBeforeStop("(2i120,i14)"), 4);
  EXPECT_EQ(writesBeforeStop("(2i120,i14,:)"), 4);

  // One WRITE of 100 lines: the same stop, naming the file.
  MemoryRun run;
  run.units->OpenUnit(2, "/dev/full", OpenStatus::Old);
  const std::vector<std::int16_t> links(300, 1);
  EXPECT_TRUE(testing::Stops(
      [&] { Write(*run.units, 2, CompileFormat("(2i5,i2)"), {IntegerArray(links.data(), 300)}); },
      6422, StatementKind::Write, "/dev/full"));
}

}  // namespace
}  // namespace zelkova
