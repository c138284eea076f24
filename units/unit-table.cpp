// The unit table: unit selection, the one place that raises a stop, and the closing.
#include "units/unit-table.h"

#include <utility>

namespace zelkova {

UnitTable::UnitTable(Os& system) : os(system), input(system, 0), internal(*this) {
  consoleIn_ = std::make_unique<TerminalConnection>(*this, "CON", 0, 1, &input);
  // One connection serves both directions only when both standard streams are terminals.
  if (!os.IsTerminal(kStandardInput) || !OutputIsTerminal(os)) {
    consoleOut_ = std::make_unique<TerminalConnection>(*this, "CON", 0, 1, &input);
  }
}

// Nothing is written here; the handles still open are closed with their connections.
UnitTable::~UnitTable() = default;

UnitConnection* UnitTable::Select(int unit, bool output) {
  if (unit != kConsoleUnit) {
    // A unit number is in one slot at most, so the slot found last time is checked first.
    Slot& last = slots[lastSlot_];
    if (last.number == unit && last.connection && !last.connection->flags.consoleAlias) {
      return last.connection.get();
    }
    for (int i = 1; i < kSlots; ++i) {
      Slot& slot = slots[i];
      if (slot.number == unit && slot.connection) {
        lastSlot_ = i;
        if (!slot.connection->flags.consoleAlias) return slot.connection.get();
        unit = kConsoleUnit;
        break;
      }
    }
  }
  if (unit == kConsoleUnit || unit == 0) {
    return output ? &ConsoleOutput() : &ConsoleInput();
  }
  if (unit == 5) return &ConsoleInput();
  if (unit == 6) return &ConsoleOutput();
  return nullptr;
}

void UnitTable::Raise(int number, std::string detail) {
  if (namesBuffer_ || !current) RaiseNamed(number, nameBuffer, std::move(detail));
  RaiseOn(*current, number, std::move(detail));
}

void UnitTable::RaiseOn(UnitConnection& connection, int number, std::string detail,
                        std::string text) {
  // An unfinished terminal record is never sent.
  connection.Abandon();
  throw ErrorStop(number, kind, connection.name, std::move(detail), std::move(text));
}

void UnitTable::RaiseNamed(int number, std::string name, std::string detail) {
  throw ErrorStop(number, kind, std::move(name), std::move(detail));
}

namespace {

// The message text of a failed write reported as F6422: "disk full" (the number's own text)
// only for a full disk or quota, otherwise what happened.
std::string WriteFailureText(const OsResult& result) {
  switch (result.cause) {
    case OsCause::NoSpace:
      return {};
    case OsCause::BrokenPipe:
      return "broken pipe";
    case OsCause::FileTooLarge:
      return "file size limit exceeded";
    case OsCause::NothingWritten:
      return "nothing was written";
    default: {
      std::string cause = DescribeOsError(result.error);
      return cause.empty() ? "write failed" : cause;
    }
  }
}

}  // namespace

void UnitTable::RaiseWriteFailure(UnitConnection& connection, const OsResult& result) {
  if (result.cause == OsCause::AccessDenied) RaiseOn(connection, report::kWriteAccessDenied);
  RaiseOn(connection, report::kDiskFull, {}, WriteFailureText(result));
}

void UnitTable::CloseConnection(std::unique_ptr<UnitConnection> connection) {
  current = connection.get();
  // When the pending output fails, the handle is closed with the connection all the same.
  connection->SendPending();
  const OsResult closed = connection->owned.Close();
  if (!closed.ok()) RaiseWriteFailure(*connection, closed);
}

void UnitTable::CloseAllUnits() {
  Begin(StatementKind::Close);
  for (int i = 1; i < kSlots; ++i) {
    Slot& slot = slots[i];
    if (!slot.connection) continue;
    std::unique_ptr<UnitConnection> connection = std::move(slot.connection);
    slot.number = kConsoleUnit;
    CloseConnection(std::move(connection));
  }
  if (!consoleClosed_) {
    consoleClosed_ = true;
    current = &ConsoleOutput();
    ConsoleOutput().SendPending();
  }
}

}  // namespace zelkova
