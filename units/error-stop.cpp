// The report numbers' message texts and the layout of the report of a run-time error stop.
#include "units/error-stop.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <utility>

#include "terminal/decimal-digits.h"
#include "units/error-stop-internal.h"

namespace zelkova {
namespace {

// The texts are string literals, so the views that MessageText hands out stay valid for the whole
// run.
struct Message {
  ReportNumber number;
  std::string_view text;
};

// Sorted by number.
constexpr std::array kMessages{
    Message{ReportNumber::IntegerOverflow, "integer value out of range"},
    Message{ReportNumber::IntegerBadChar, "invalid character in integer field"},
    Message{ReportNumber::DeviceAccess,
            "device cannot be opened for direct access or unformatted transfer"},
    Message{ReportNumber::TextItemMismatch, "text item without a matching edit descriptor"},
    Message{ReportNumber::RealItemMismatch, "real item without a matching edit descriptor"},
    Message{ReportNumber::IntegerItemMismatch, "integer item without a matching edit descriptor"},
    Message{ReportNumber::KindMismatch, "file already connected to this unit with another kind"},
    Message{ReportNumber::SecondHash, "second '#' in integer field"},
    Message{ReportNumber::BadBase, "base of integer field outside 2 to 36"},
    Message{ReportNumber::UnitRange, "unit number out of range"},
    Message{ReportNumber::RewindTerminal, "cannot rewind a terminal or device"},
    Message{ReportNumber::ConsoleLineTooLong, "console line of 132 characters or more"},
    Message{ReportNumber::CommaRefetched, "comma not allowed in a field read again from the file"},
    Message{ReportNumber::InvalidName, "invalid file name"},
    Message{ReportNumber::AlreadyConnected, "file already connected to another unit"},
    Message{ReportNumber::OpenAccessDenied, "access denied"},
    Message{ReportNumber::FileExists, "file already exists"},
    Message{ReportNumber::FileNotFound, "file not found"},
    Message{ReportNumber::TooManyFiles, "too many open files"},
    Message{ReportNumber::NoFreeUnit, "all unit slots in use"},
    Message{ReportNumber::NotConnected, "unit not connected"},
    Message{ReportNumber::WriteAccessDenied, "access denied while writing"},
    Message{ReportNumber::DiskFull, "disk full"},
    Message{ReportNumber::ReadFailed, "read error"},
    Message{ReportNumber::EndOfFile, "end of file encountered"},
    Message{ReportNumber::LiteralInRead, "literal edit descriptor not allowed in a READ"},
    Message{ReportNumber::HexBadChar, "invalid hexadecimal digit"},
    Message{ReportNumber::InternalOverflow, "output beyond the end of an internal file"},
    Message{ReportNumber::NoMemory, "out of memory"},
};

// Find does a binary search, so an entry out of order could make it miss numbers that are listed;
// this stops the build instead. Equal neighbours pass the check, and Find would return the first
// of them.
static_assert(std::is_sorted(kMessages.begin(), kMessages.end(),
                             [](const Message& a, const Message& b) {
                               return static_cast<int>(a.number) < static_cast<int>(b.number);
                             }));

// Takes an int so that any value can be looked up, listed or not. The result points into kMessages
// and is null when there is no entry.
const Message* Find(int digits) {
  auto it =
      std::lower_bound(kMessages.begin(), kMessages.end(), digits,
                       [](const Message& m, int n) { return static_cast<int>(m.number) < n; });
  // lower_bound gives the first entry not below `digits`, which need not be a match: 6419 lands on
  // 6420 and yields null. The end test comes first because 16501 lands on end(), which must not be
  // dereferenced.
  if (it == kMessages.end() || static_cast<int>(it->number) != digits) return nullptr;
  return &*it;
}

void AppendNumber(std::string& out, ReportNumber number) {
  // Four digits, as every report number has.
  char digits[4];
  const int value = static_cast<int>(number);
  // A negative value becomes 0, shown as "0000", since the cast to unsigned would turn it into a
  // huge number. The last argument is the end of the buffer, not its start.
  WriteDigits(value < 0 ? 0 : static_cast<std::uint32_t>(value), 4, digits + 4);
  // The buffer has no terminating NUL, so the length must be given.
  out.append(digits, 4);
}

// Builds the part common to what() and the report, so the two agree: EndOfFile, Read and
// "data.txt" give "F6501: READ(data.txt)".
std::string Describe(ReportNumber number, StatementKind kind, const std::string& name) {
  std::string text = "F";
  AppendNumber(text, number);
  text += StatementPiece(kind);
  text += name;
  // Closes the parenthesis that the statement piece opened.
  text += ')';
  return text;
}

}  // namespace

bool IsReportNumber(int digits) {
  // The errors of the notation have their words in the format layer.
  const bool notation = digits >= static_cast<int>(ReportNumber::FormatFirst) &&
                        digits <= static_cast<int>(ReportNumber::FormatLast);
  // A notation number such as 6985 counts as a report number even though Find has no entry for it,
  // so true here does not promise a text from MessageText.
  return notation || Find(digits) != nullptr;
}

// An empty view means the table has no words for the number; FormatReport then leaves out the "-
// ".
std::string_view MessageText(ReportNumber number) {
  const Message* m = Find(static_cast<int>(number));
  return m ? m->text : std::string_view{};
}

std::ostream& operator<<(std::ostream& out, ReportNumber number) {
  // Put together first and inserted once, so a field width set on the stream applies to the whole
  // "F6501" and not just to the "F".
  std::string text = "F";
  AppendNumber(text, number);
  return out << text;
}

std::string_view StatementPiece(StatementKind kind) {
  // In the order of StatementKind.
  static constexpr std::array<std::string_view, 6> kPieces{
      ": CLOSE(", ": WRITE(", ": INQUIRE(", ": OPEN(", ": READ(", ": REWIND(",
  };
  const auto index = static_cast<std::size_t>(kind);
  // The enumerator's value is the index: Read is 4 and gives ": READ(". A value outside the
  // enumeration gets the CLOSE piece rather than reading past the array.
  return index < kPieces.size() ? kPieces[index] : kPieces[0];
}

// Members are initialized in the order of their declaration, so what_ must stay last: it is built
// from number_, kind_ and name_. It reads the members because the parameter `name` has been moved
// from by then. Keeping the string in the object lets what() return a pointer without allocating.
ErrorStop::ErrorStop(ReportNumber number, StatementKind kind, std::string name, std::string detail,
                     std::string text)
    : number_(number),
      kind_(kind),
      name_(std::move(name)),
      text_(text.empty() ? std::string(MessageText(number)) : std::move(text)),
      detail_(std::move(detail)),
      what_(Describe(number_, kind_, name_)) {}

std::string FormatReport(const ErrorStop& stop) {
  std::string out = "\r\nrun-time error ";
  out += Describe(stop.number(), stop.kind(), stop.name());
  const std::string& text = stop.text();
  // With no text the first line is followed directly by the closing CR LF, leaving an empty line:
  // 6999 on "u" gives "F6999: WRITE(u)", CR LF, CR LF.
  out += text.empty() ? "\r\n" : "\r\n- ";
  out += text;
  // A detail only extends a message, so without a text it is dropped.
  if (!text.empty() && !stop.detail().empty()) {
    out += ": ";
    out += stop.detail();
  }
  out += "\r\n";
  return out;
}

}  // namespace zelkova
