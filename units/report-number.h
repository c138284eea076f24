// The report numbers of the run-time error stops, and their message texts.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace zelkova {

// The report numbers, written F followed by their four digits; None is the outcome of a step
// that goes on.
enum class ReportNumber : std::int16_t {
  None = 0,
  IntegerOverflow = 6100,
  IntegerBadChar = 6101,
  DeviceAccess = 6202,
  TextItemMismatch = 6205,
  RealItemMismatch = 6206,
  IntegerItemMismatch = 6207,
  KindMismatch = 6209,
  SecondHash = 6302,
  BadBase = 6303,
  UnitRange = 6314,
  RewindTerminal = 6403,
  ConsoleLineTooLong = 6407,
  CommaRefetched = 6408,
  InvalidName = 6412,
  AlreadyConnected = 6413,
  OpenAccessDenied = 6414,
  FileExists = 6415,
  FileNotFound = 6416,
  TooManyFiles = 6417,
  NoFreeUnit = 6418,
  NotConnected = 6420,
  WriteAccessDenied = 6421,
  DiskFull = 6422,
  ReadFailed = 6500,
  EndOfFile = 6501,
  LiteralInRead = 6509,
  HexBadChar = 6510,
  InternalOverflow = 6600,
  NoMemory = 6700,
  FormatFirst = 6980,  // F6980 to F6991: the format errors 980 to 991
  FormatLast = 6991,
};

// "F6501" and so on, for test messages.
std::ostream& operator<<(std::ostream& out, ReportNumber number);

// The short message text of a report number (no final period); empty for an unknown number and
// for the errors of the notation, F6980 to F6991, whose words the format layer gives.
std::string_view MessageText(ReportNumber number);

}  // namespace zelkova
