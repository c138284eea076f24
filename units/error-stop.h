// Run-time error stops: the statement kinds and the one exception type.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "units/report-number.h"

namespace zelkova {

// The record operation in progress; it selects the statement piece of a report.
// StatementPiece gives the pieces in this order.
enum class StatementKind : std::uint8_t { Close, Write, Inquire, Open, Read, Rewind };

// The statement piece of a report, such as ": READ(".
std::string_view StatementPiece(StatementKind kind);

// The one exception that carries a run-time error stop from where it is raised to the top of
// the run. Everything the report shows is taken when it is raised.
class ErrorStop : public std::exception {
 public:
  // An empty `text` is the number's own message text.
  ErrorStop(ReportNumber number, StatementKind kind, std::string name, std::string detail = {},
            std::string text = {});

  ReportNumber number() const { return number_; }
  StatementKind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  // The message text: the number's own, or the words of a condition that shares the number
  // with others (a failed write says what happened, such as "broken pipe").
  const std::string& text() const { return text_; }
  // Words added after the message text, such as the cause of a failed read.
  const std::string& detail() const { return detail_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  ReportNumber number_;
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
