// Run-time error stops: the report numbers, the statement kinds and the one exception type.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace zelkova {

// The record operation in progress; it selects the statement piece of a report.
// StatementPiece gives the pieces in this order.
enum class StatementKind : std::uint8_t { Close, Write, Inquire, Open, Read, Rewind };

// Report numbers are written F followed by four digits; the values here are those digits.
namespace report {
inline constexpr int kIntegerOverflow = 6100;      // F6100
inline constexpr int kIntegerBadChar = 6101;       // F6101
inline constexpr int kDeviceAccess = 6202;         // F6202
inline constexpr int kTextItemMismatch = 6205;     // F6205
inline constexpr int kRealItemMismatch = 6206;     // F6206
inline constexpr int kIntegerItemMismatch = 6207;  // F6207
inline constexpr int kKindMismatch = 6209;         // F6209
inline constexpr int kSecondHash = 6302;           // F6302
inline constexpr int kBadBase = 6303;              // F6303
inline constexpr int kUnitRange = 6314;            // F6314
inline constexpr int kRewindTerminal = 6403;       // F6403
inline constexpr int kConsoleLineTooLong = 6407;   // F6407
inline constexpr int kCommaRefetched = 6408;       // F6408
inline constexpr int kInvalidName = 6412;          // F6412
inline constexpr int kAlreadyConnected = 6413;     // F6413
inline constexpr int kOpenAccessDenied = 6414;     // F6414
inline constexpr int kFileExists = 6415;           // F6415
inline constexpr int kFileNotFound = 6416;         // F6416
inline constexpr int kTooManyFiles = 6417;         // F6417
inline constexpr int kNoFreeUnit = 6418;           // F6418
inline constexpr int kNotConnected = 6420;         // F6420
inline constexpr int kWriteAccessDenied = 6421;    // F6421
inline constexpr int kDiskFull = 6422;             // F6422
inline constexpr int kReadFailed = 6500;           // F6500
inline constexpr int kEndOfFile = 6501;            // F6501
inline constexpr int kLiteralInRead = 6509;        // F6509
inline constexpr int kHexBadChar = 6510;           // F6510
inline constexpr int kInternalOverflow = 6600;     // F6600
inline constexpr int kNoMemory = 6700;             // F6700
inline constexpr int kFormatFirst = 6980;          // F6980 to F6991: format errors 980 to 991
inline constexpr int kFormatLast = 6991;
}  // namespace report

// True for every number of the report table.
bool IsReportNumber(int number);

// The short message text of a report number (no final period); empty for an unknown number.
std::string_view MessageText(int number);

// The statement piece of a report, such as ": READ(".
std::string_view StatementPiece(StatementKind kind);

// The one exception that carries a run-time error stop from where it is raised to the top of
// the run. Everything the report shows is taken when it is raised.
class ErrorStop : public std::exception {
 public:
  // An empty `text` is the number's own message text.
  ErrorStop(int number, StatementKind kind, std::string name, std::string detail = {},
            std::string text = {});

  int number() const { return number_; }
  StatementKind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  // The message text: the number's own, or the words of a condition that shares the number
  // with others (a failed write says what happened, such as "broken pipe").
  const std::string& text() const { return text_; }
  // Words added after the message text, such as the cause of a failed read.
  const std::string& detail() const { return detail_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  int number_;
  StatementKind kind_;
  std::string name_;
  std::string text_;
  std::string detail_;
  std::string what_;
};

// The bytes of the report on standard error: CR LF, "run-time error F6501: READ(CON)", CR LF,
// "- " and the message text (followed by ": " and the detail when there is one), CR LF.
std::string FormatReport(const ErrorStop& stop);

}  // namespace zelkova
