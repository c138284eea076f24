// The unit system's statements and the run that ends with the closing of every unit.
#include "units/units.h"

#include <new>
#include <string>

#include "units/unit-table.h"

namespace zelkova {

Units::Units(Os& os) : os_(os), table_(std::make_unique<UnitTable>(os)) {}

Units::~Units() = default;

OutputRecord& Units::StartWrite(int unit) {
  table_->Begin(StatementKind::Write);
  UnitConnection* connection = table_->Select(unit, true);
  if (!connection) connection = &table_->ImplicitOpen(unit, false);
  table_->current = connection;
  connection->BeginWrite();
  return *connection;
}

OutputRecord& Units::StartWrite(char* variable, std::size_t length) {
  table_->Begin(StatementKind::Write);
  table_->internal.StartWriting(variable, length);
  table_->current = &table_->internal;
  return table_->internal;
}

InputRecord& Units::StartRead(int unit) {
  table_->Begin(StatementKind::Read);
  UnitConnection* connection = table_->Select(unit, false);
  if (!connection) connection = &table_->ImplicitOpen(unit, true);
  table_->current = connection;
  connection->BeginRead();
  return *connection;
}

InputRecord& Units::StartRead(const char* variable, std::size_t length) {
  table_->Begin(StatementKind::Read);
  table_->internal.StartReading(variable, length);
  table_->current = &table_->internal;
  return table_->internal;
}

void Units::OpenUnit(int unit, std::string_view fileName, OpenStatus status) {
  table_->OpenUnit(unit, fileName, status);
}

bool Units::InquireExists(std::string_view fileName) { return table_->InquireExists(fileName); }

void Units::RewindUnit(int unit) { table_->RewindUnit(unit); }

void Units::CloseAllUnits() { table_->CloseAllUnits(); }

void Units::RaiseErrorStop(int number, std::string detail) {
  table_->Raise(number, std::move(detail));
}

StatementKind Units::statementKind() const { return table_->kind; }

namespace {

// A report that cannot be written has nowhere left to go.
void WriteReport(Os& os, const ErrorStop& stop) {
  const std::string text = FormatReport(stop);
  WriteAll(os, kStandardError, text.data(), text.size());
}

}  // namespace

int Units::Run(const std::function<void()>& body) {
  int status = 0;
  try {
    try {
      body();
    } catch (const std::bad_alloc&) {
      RaiseErrorStop(report::kNoMemory);
    }
  } catch (const ErrorStop& stop) {
    WriteReport(os_, stop);
    status = 1;
  }
  // The closing writes every unit's pending output. A failure in it is reported once; the
  // units not closed yet are closed all the same.
  bool reported = false;
  for (;;) {
    try {
      try {
        table_->CloseAllUnits();
        break;
      } catch (const std::bad_alloc&) {
        table_->Raise(report::kNoMemory);
      }
    } catch (const ErrorStop& stop) {
      if (!reported) WriteReport(os_, stop);
      reported = true;
      status = 1;
    }
  }
  // Typed input that was not read must not reach the shell after the program has ended.
  if (status != 0 && os_.IsTerminal(0)) os_.DiscardTypedInput(0);
  return status;
}

}  // namespace zelkova
