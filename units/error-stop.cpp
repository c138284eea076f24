// The report numbers' message texts and the layout of the report of a run-time error stop.
#include "units/error-stop.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zelkova {
namespace {

struct Message {
  int number;
  std::string_view text;
};

// Sorted by number.
constexpr std::array kMessages{
    Message{report::kIntegerOverflow, "integer value out of range"},
    Message{report::kIntegerBadChar, "invalid character in integer field"},
    Message{report::kDeviceAccess,
            "device cannot be opened for direct access or unformatted transfer"},
    Message{report::kTextItemMismatch, "text item without a matching edit descriptor"},
    Message{report::kRealItemMismatch, "real item without a matching edit descriptor"},
    Message{report::kIntegerItemMismatch, "integer item without a matching edit descriptor"},
    Message{report::kKindMismatch, "file already connected to this unit with another kind"},
    Message{report::kSecondHash, "second '#' in integer field"},
    Message{report::kBadBase, "base of integer field outside 2 to 36"},
    Message{report::kUnitRange, "unit number out of range"},
    Message{report::kRewindTerminal, "cannot rewind a terminal or device"},
    Message{report::kConsoleLineTooLong, "console line of 132 characters or more"},
    Message{report::kCommaRefetched, "comma not allowed in a field read again from the file"},
    Message{report::kInvalidName, "invalid file name"},
    Message{report::kAlreadyConnected, "file already connected to another unit"},
    Message{report::kOpenAccessDenied, "access denied"},
    Message{report::kFileExists, "file already exists"},
    Message{report::kFileNotFound, "file not found"},
    Message{report::kTooManyFiles, "too many open files"},
    Message{report::kNoFreeUnit, "all unit slots in use"},
    Message{report::kNotConnected, "unit not connected"},
    Message{report::kWriteAccessDenied, "access denied while writing"},
    Message{report::kDiskFull, "disk full"},
    Message{report::kReadFailed, "read error"},
    Message{report::kEndOfFile, "end of file encountered"},
    Message{report::kLiteralInRead, "literal edit descriptor not allowed in a READ"},
    Message{report::kHexBadChar, "invalid hexadecimal digit"},
    Message{report::kInternalOverflow, "output beyond the end of an internal file"},
    Message{report::kNoMemory, "out of memory"},
    Message{6980, "number expected in format"},
    Message{6981, "'(' expected at the start of the format"},
    Message{6982, "zero repeat count or sign not followed by P in format"},
    Message{6983, "repeat count not allowed here in format"},
    Message{6984, "number expected before X, H or P in format"},
    Message{6985, "N or Z expected after B in format"},
    Message{6986, "groups nested too deeply in format"},
    Message{6987, "'.' expected after the width in format"},
    Message{6988, "unexpected end of format"},
    Message{6989, "unexpected character in format"},
    Message{6990, "minimum digits exceed the field width in format"},
    Message{6991, "number too large in format"},
};

static_assert(std::is_sorted(kMessages.begin(), kMessages.end(),
                             [](const Message& a, const Message& b) {
                               return a.number < b.number;
                             }));

const Message* Find(int number) {
  auto it = std::lower_bound(kMessages.begin(), kMessages.end(), number,
                             [](const Message& m, int n) { return m.number < n; });
  if (it == kMessages.end() || it->number != number) return nullptr;
  return &*it;
}

void AppendNumber(std::string& out, int number) {
  // Four digits, as every report number has.
  char digits[4];
  int n = number < 0 ? 0 : number % 10000;
  for (int i = 3; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  out.append(digits, 4);
}

std::string Describe(int number, StatementKind kind, const std::string& name) {
  std::string text = "F";
  AppendNumber(text, number);
  text += StatementPiece(kind);
  text += name;
  text += ')';
  return text;
}

}  // namespace

bool IsReportNumber(int number) { return Find(number) != nullptr; }

std::string_view MessageText(int number) {
  const Message* m = Find(number);
  return m ? m->text : std::string_view{};
}

std::string_view StatementPiece(StatementKind kind) {
  // In the order of StatementKind.
  static constexpr std::array<std::string_view, 6> kPieces{
      ": CLOSE(", ": WRITE(", ": INQUIRE(", ": OPEN(", ": READ(", ": REWIND(",
  };
  const auto index = static_cast<std::size_t>(kind);
  return index < kPieces.size() ? kPieces[index] : kPieces[0];
}

ErrorStop::ErrorStop(int number, StatementKind kind, std::string name, std::string detail,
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
  out += text.empty() ? "\r\n" : "\r\n- ";
  out += text;
  if (!text.empty() && !stop.detail().empty()) {
    out += ": ";
    out += stop.detail();
  }
  out += "\r\n";
  return out;
}

}  // namespace zelkova
