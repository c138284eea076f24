// UnitTable: the statements on records, unit selection, the one place that raises a stop, and
// the closing.
#include "units/unit-table.h"

#include <initializer_list>
#include <utility>

#include "units/quoted-text.h"

namespace zelkova {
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

// The detail of a report: the non-empty parts of the cause, the statement's `where` and the
// place `at` which the editing stood, joined by ", ". `at` is told only with a `where`.
std::string JoinDetail(std::string cause, std::string_view where, std::string_view at) {
  for (std::string_view part : {where, where.empty() ? std::string_view{} : at}) {
    if (part.empty()) continue;
    if (!cause.empty()) cause += ", ";
    cause += part;
  }
  return cause;
}

bool NamesBuffer(StatementKind kind) {
  return kind == StatementKind::Open || kind == StatementKind::Inquire;
}

}  // namespace

UnitTable::UnitTable(Os& system, Terminal& terminal)
    : os_(system),
      terminal_(terminal),
      input_(system, kStandardInput, &terminal),
      internal_(*this) {
  consoleIn_ = std::make_unique<TerminalConnection>(*this, "CON",
                                                    FileHandle::Standard(kStandardOutput), &input_);
  // One connection serves both directions only when both standard streams are terminals.
  if (!os_.IsTerminal(kStandardInput) || !OutputIsTerminal(os_)) {
    consoleOut_ = std::make_unique<TerminalConnection>(
        *this, "CON", FileHandle::Standard(kStandardOutput), &input_);
  }
}

UnitTable::~UnitTable() = default;

UnitConnection* UnitTable::Select(int unit, bool output) {
  if (UnitConnection* again = SelectAgain(unit)) return again;
  if (unit != kConsoleUnit) {
    for (int i = 1; i < kSlots; ++i) {
      Slot& slot = slots_[i];
      if (slot.number == unit && slot.connection) {
        lastSlot_ = i;
        // A unit opened on the console's name writes its own records; it reads the console's.
        if (output || !slot.connection->readsConsole()) return slot.connection.get();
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

bool UnitTable::BeganWithUtf16Mark(int unit) {
  const UnitConnection* connection = Select(unit, false);
  return connection != nullptr && connection->BeganWithUtf16Mark();
}

UnitConnection& UnitTable::SelectOrOpen(int unit, bool output) {
  UnitConnection* connection = Select(unit, output);
  return connection ? *connection : ImplicitOpen(unit, !output);
}

WriteStatement UnitTable::StartWrite(char* variable, std::size_t length) {
  internal_.StartWriting(variable, length);
  return WriteStatement(statements_, StatementKind::Write, Statement::kNoUnit, &internal_);
}

ReadStatement UnitTable::StartRead(const char* variable, std::size_t length) {
  internal_.StartReading(variable, length);
  return ReadStatement(statements_, StatementKind::Read, Statement::kNoUnit, &internal_);
}

StatementKind UnitTable::statementKind() const {
  return statements_.current ? statements_.current->kind_ : statements_.lastKind;
}

std::string UnitTable::EndOfInputText(std::string_view question) {
  return std::string(MessageText(ReportNumber::EndOfFile)) + " at " + QuoteText(question);
}

void UnitTable::Stop(ReportNumber number, StopFacts facts) {
  const Statement* statement = statements_.current;
  UnitConnection* connection = facts.on;
  std::string_view name = nameBuffer_;
  if (connection == nullptr) {
    connection = statement ? statement->record_ : statements_.lastRecord;
    // An OPEN or INQUIRE that fails itself names the name it was opening.
    if (NamesBuffer(statementKind())) connection = nullptr;
  }
  if (connection != nullptr) {
    name = connection->name();
    // An unfinished terminal record is never sent, and failed output is not sent again.
    connection->Abandon();
    if (facts.outputFailed) connection->MarkFailed();
    // The answers ended: the report names the question they left unanswered.
    if (number == ReportNumber::EndOfFile && connection == consoleIn_.get() && !question_.empty() &&
        facts.text.empty()) {
      facts.text = EndOfInputText(question_);
    }
  }
  std::string_view where = statement ? statement->where() : std::string_view{};
  throw ErrorStop(number, statementKind(), std::string(name),
                  JoinDetail(std::move(facts.detail), where, facts.at), std::move(facts.text));
}

void UnitTable::StopWrite(UnitConnection& connection, const OsResult& result) {
  if (result.cause == OsCause::AccessDenied) {
    Stop(ReportNumber::WriteAccessDenied, StopFacts().On(connection).OutputFailed());
  }
  Stop(ReportNumber::DiskFull,
       StopFacts().Text(WriteFailureText(result)).On(connection).OutputFailed());
}

void UnitTable::Forget(const UnitConnection& connection) {
  for (Statement* s = statements_.current; s != nullptr; s = s->outer_) {
    if (s->record_ == &connection) s->record_ = nullptr;
  }
  if (statements_.lastRecord == &connection) statements_.lastRecord = nullptr;
}

void UnitTable::CloseConnection(std::unique_ptr<UnitConnection> connection) {
  // When the pending output fails, the handle is closed with the connection all the same.
  connection->SendPending();
  const OsResult closed = connection->CloseHandle();
  if (!closed.ok()) StopWrite(*connection, closed);
}

void UnitTable::EndScreen() {
  if (!terminal_.active()) return;
  ConsoleOutput().LineEndedElsewhere();
  terminal_.Finish();
}

void UnitTable::CloseAllUnits() {
  Statement close(statements_, StatementKind::Close, Statement::kNoUnit, nullptr);
  for (int i = 1; i < kSlots; ++i) {
    Slot& slot = slots_[i];
    if (!slot.connection) continue;
    std::unique_ptr<UnitConnection> connection = std::move(slot.connection);
    slot.number = kConsoleUnit;
    close.set_record(connection.get());
    CloseConnection(std::move(connection));
  }
  if (!consoleClosed_) {
    consoleClosed_ = true;
    close.set_record(&ConsoleOutput());
    ConsoleOutput().SendPending();
  }
}

}  // namespace zelkova
