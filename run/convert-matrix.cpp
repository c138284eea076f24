// The conversion of the matrix rows into the link lines of the output file.
#include "run/convert-matrix.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "format/compiled-format.h"
#include "format/items.h"
#include "format/separated-row.h"
#include "format/statements.h"
#include "run/format-acquisition.h"
#include "run/link-fields.h"
#include "run/unit-numbers.h"

namespace zelkova {
namespace {

constexpr std::size_t kShownLength = 75;       // characters of a data line shown on row 21
constexpr std::size_t kDataLineLength = 2000;  // the least the data line holds

constexpr std::string_view kWidenedNote = " Link fields widened so that every value fits: ";

// The reading of the `nodeCount` rows of unit 1, each shown on row 21 and decoded, with the link
// lines of each row written when a format for them is given. The row format was compiled once
// when it was acquired: a notation error in `formatText` is an error step, raised when the
// decoding of the first row reaches it, after the head line has been written, as if the text
// were compiled for every row. A row's values are 16-bit whole numbers in the integer style and
// doubles in the floating-point style.
class RowConversion {
 public:
  RowConversion(Console& console, const Answers& answers, const RowFormat& rowFormat)
      : console_(console),
        answers_(answers),
        separatedValues_(rowFormat.separatedValues),
        nodeCount_(answers_.nodeCount),
        floatWeights_(answers_.floatWeights),
        rowFormat_(rowFormat.compiled),
        dataLine_(kDataLineLength, ' '),
        wholeValues_(floatWeights_ ? 0 : static_cast<std::size_t>(nodeCount_)),
        realValues_(floatWeights_ ? static_cast<std::size_t>(nodeCount_) : 0),
        links_(3 * static_cast<std::size_t>(nodeCount_)),
        realWeights_(floatWeights_ ? static_cast<std::size_t>(nodeCount_) : 0),
        idField_(!answers_.rowsHaveId ? IdField::None
                 : answers_.skipIds   ? IdField::Skipped
                                      : IdField::Kept),
        ofRows_(" of " + std::to_string(nodeCount_)) {
    realLinkItems_.reserve(2 * realWeights_.size());
    if (answers_.rowsHaveId) rowItems_[rowItemCount_++] = IntegerItem(senderNode_);
    rowItems_[rowItemCount_++] = floatWeights_ ? DoubleArray(realValues_.data(), nodeCount_)
                                               : WholeArray(wholeValues_.data(), nodeCount_);
  }

  // Reads the rows from where unit 1 stands and notes the senders and weights of their links;
  // with `outputFormat`, writes each row's link lines under it, up to the first row with a
  // value that `fields` do not hold when `untilWider` (the rows from there on are still read
  // and noted).
  WrittenValues ConvertRows(const CompiledFormat* outputFormat, const LinkFields& fields,
                            bool untilWider);

 private:
  // Reads row `rowNumber` of unit 1 into `dataLine`, shows it on row 21 and decodes it into
  // `senderNode_` and the row's values.
  void ReadRow(int rowNumber);
  // Lays out the links of the row just read, one for each kept cell, and notes their weights;
  // returns their count.
  std::int32_t GatherLinks(WrittenValues& written);
  // Writes the row's `linkCount` links under `outputFormat` in one WRITE.
  void WriteLinks(const CompiledFormat& outputFormat, std::int32_t linkCount);

  Console& console_;
  const Answers& answers_;
  const bool separatedValues_;
  const int nodeCount_;
  const bool floatWeights_;
  const CompiledFormat& rowFormat_;
  // The whole data line of a matrix row as read, however long, blank-padded to at least
  // kDataLineLength characters; its storage follows the longest row.
  std::string dataLine_;
  // The row's values: 16-bit whole numbers in the integer style, doubles in the floating-point
  // style; value n is element n - 1.
  std::vector<std::int16_t> wholeValues_;
  std::vector<double> realValues_;
  // A row's link lines go out in one WRITE: its items are the links of the row, and the
  // output format, which ends after one link, reverts to a new line for each further link.
  // A link is its sender, receiver and integer weight side by side, or its sender and
  // receiver and, as an item of its own, its real weight.
  std::int16_t senderNode_ = 0;
  std::vector<std::int16_t> links_;
  std::vector<double> realWeights_;
  std::vector<WriteItem> realLinkItems_;
  std::array<ReadItem, 2> rowItems_{};
  std::size_t rowItemCount_ = 0;
  const IdField idField_;  // the ID of a row of separated values
  const std::string ofRows_;
};

// Stops the run on a row of separated values that cannot be read, as the decoding of a row of
// fixed columns does: an internal READ of the row, naming it and the column where the failing
// field starts, with the reason.
[[noreturn]] void StopRow(Units& units, const std::string& dataLine, std::string_view row,
                          const RowStop& stop) {
  ReadStatement read = units.StartRead(dataLine.data(), dataLine.size());
  read.set_where(row);
  read.input().Fail(ReportFor(stop.fault), "column " + std::to_string(stop.column) + " (" +
                                               std::string(FaultReason(stop.fault)) + ")");
  std::abort();  // Fail never returns
}

WrittenValues RowConversion::ConvertRows(const CompiledFormat* outputFormat,
                                         const LinkFields& fields, bool untilWider) {
  WrittenValues written;
  for (int rowNumber = 1; rowNumber <= nodeCount_; ++rowNumber) {
    ReadRow(rowNumber);
    const std::int32_t linkCount = GatherLinks(written);
    if (linkCount == 0) continue;
    // The ID of a row without links is never written, so only rows with links count.
    written.NoteSender(senderNode_);
    if (outputFormat == nullptr) continue;
    // A value the fields cannot hold is never written as asterisks: the lines stop before its
    // row, and the link list is written again with wider fields.
    if (untilWider && written.FieldsFor(fields, floatWeights_) != fields) {
      outputFormat = nullptr;
      continue;
    }
    WriteLinks(*outputFormat, linkCount);
  }
  return written;
}

void RowConversion::ReadRow(int rowNumber) {
  Units& units = console_.units();
  std::string& dataLine = dataLine_;
  const std::string row = "row " + std::to_string(rowNumber);
  const ReadItem lineItems[] = {LineItem(dataLine)};
  Read(units, kDataUnit, console_.formats().line, lineItems, row + ofRows_);
  const std::size_t lineLength = dataLine.size();
  if (lineLength < kDataLineLength) dataLine.resize(kDataLineLength, ' ');
  console_.ShowDataAt(2, 21, console_.formats().prompt,
                      std::string_view(dataLine.data(), kShownLength));
  // A file of UTF-16 text holds no row that can be read: its first row says why.
  if (rowNumber == 1 && units.BeganWithUtf16Mark(kDataUnit)) {
    StopRow(units, dataLine, row, {RowFault::Utf16File, 1});
  }

  senderNode_ = static_cast<std::int16_t>(rowNumber);
  if (separatedValues_) {
    const std::string_view line(dataLine.data(), lineLength);
    const RowStop stop =
        floatWeights_
            ? ReadSeparatedRow(line, idField_, senderNode_, std::span<double>(realValues_))
            : ReadSeparatedRow(line, idField_, senderNode_, std::span<std::int16_t>(wholeValues_));
    if (stop.fault != RowFault::None) StopRow(units, dataLine, row, stop);
  } else {
    const std::span<const ReadItem> rowItemList(rowItems_.data(), rowItemCount_);
    ReadInternal(units, dataLine.data(), dataLine.size(), rowFormat_, rowItemList, row);
  }
  if (answers_.rowsHaveId && answers_.skipIds) senderNode_ = static_cast<std::int16_t>(rowNumber);
}

std::int32_t RowConversion::GatherLinks(WrittenValues& written) {
  std::int16_t* link = links_.data();
  if (floatWeights_) {
    realLinkItems_.clear();
    std::size_t kept = 0;
    for (int column = 1; column <= nodeCount_; ++column) {
      const double value = realValues_[static_cast<std::size_t>(column - 1)];
      if (value == 0 && !answers_.keepZeroLinks) continue;
      link[0] = senderNode_;
      link[1] = static_cast<std::int16_t>(column);
      double& realWeight = realWeights_[kept++];
      realWeight = value;
      written.NoteWeight(value);
      realLinkItems_.push_back(IntegerArray(link, 2));
      realLinkItems_.push_back(DoubleItem(realWeight));
      link += 3;
    }
    return static_cast<std::int32_t>(kept);
  }
  const std::int16_t* rowValues = wholeValues_.data();
  const bool keepZeros = answers_.keepZeroLinks;
  std::int16_t low = 0;
  std::int16_t high = 0;
  for (int column = 1; column <= nodeCount_;) {
    // A run of zeros gives no links: four values at a time are passed over while all are 0.
    if (!keepZeros && column + 3 <= nodeCount_) {
      std::uint64_t four = 0;
      std::memcpy(&four, rowValues + column - 1, sizeof four);
      if (four == 0) {
        column += 4;
        continue;
      }
    }
    const std::int16_t value = rowValues[column - 1];
    if (value != 0 || keepZeros) {
      link[0] = senderNode_;
      link[1] = static_cast<std::int16_t>(column);
      link[2] = value;
      link += 3;
      low = std::min(low, value);
      high = std::max(high, value);
    }
    ++column;
  }
  // Zeros fit every field: the weights written count by the lowest and the highest.
  const std::int16_t ends[] = {low, high};
  written.NoteWeights(ends);
  return static_cast<std::int32_t>((link - links_.data()) / 3);
}

void RowConversion::WriteLinks(const CompiledFormat& outputFormat, std::int32_t linkCount) {
  Units& units = console_.units();
  if (floatWeights_) {
    Write(units, kOutputUnit, outputFormat, realLinkItems_);
  } else {
    Write(units, kOutputUnit, outputFormat, {IntegerArray(links_.data(), 3 * linkCount)});
  }
}

// Writes the head line of `fields` to unit 2, then the link lines of the rows under it: of
// every row, or up to the first whose values `fields` do not hold when `untilWider`.
WrittenValues WriteLinkList(Console& console, RowConversion& conversion, const LinkFields& fields,
                            bool floatWeights, bool untilWider) {
  const std::string headLine = HeadLineFor(fields, floatWeights);
  const CompiledFormat outputFormat = CompileFormat(headLine);
  Write(console.units(), kOutputUnit, console.formats().line, {TextItem(headLine)});
  return conversion.ConvertRows(&outputFormat, fields, untilWider);
}

// Puts unit 1 back at the first row: its start, then the leading lines and the format line
// read again, as the dialogue read them.
void RestartRows(Console& console, const Answers& answers) {
  console.units().RewindUnit(kDataUnit);
  SkipDataLines(console, answers.linesToSkip + (answers.formatLinePresent ? 1 : 0));
}

}  // namespace

// A value that does not fit its field would be written as asterisks: then the whole link list
// is written again with fields that hold every value. A file that can seek gets the link list
// as the rows are read, up to the first row with such a value, and again when a field must
// widen; a device or a pipe, which cannot take back what it got, has the rows read once for
// their widths before anything is written.
void ConvertMatrix(Console& console, const RunFormats& formats, const Answers& answers,
                   const RowFormat& rowFormat) {
  Units& units = console.units();
  const bool floatWeights = answers.floatWeights;
  const LinkFields standard = StandardFields(answers.nodeCount);
  RowConversion conversion(console, answers, rowFormat);

  const bool rewritable = units.CanRewrite(kOutputUnit);
  const WrittenValues written =
      rewritable ? WriteLinkList(console, conversion, standard, floatWeights, true)
                 : conversion.ConvertRows(nullptr, standard, false);
  const LinkFields fields = written.FieldsFor(standard, floatWeights);
  if (rewritable && fields == standard) return;

  // A FIFO that nobody reads yet gets its reader before the first line is written to it.
  if (const std::string fifo = units.ReaderAwaited(kOutputUnit); !fifo.empty()) {
    console.SetCursor(5, 23);
    const std::string waiting = " Waiting for a reader of " + fifo + " (Ctrl-C stops)";
    Write(units, kConsoleUnit, console.formats().prompt, {TextItem(waiting)});
    units.WaitForReader(kOutputUnit);
    console.EraseAt(5, 23);
  }
  RestartRows(console, answers);
  if (fields != standard) {
    if (rewritable) units.RewindUnit(kOutputUnit);
    const std::string headLine = HeadLineFor(fields, floatWeights);
    console.SetCursor(5, 23);
    Write(units, kConsoleUnit, formats.twoTextsPrompt,
          {TextItem(kWidenedNote), TextItem(headLine)});
  }
  WriteLinkList(console, conversion, fields, floatWeights, false);
}

}  // namespace zelkova
