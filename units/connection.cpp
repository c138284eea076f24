// The common part of every connection: its identity, the one way it stops the run, and the
// sending of bytes.
#include "units/connection.h"

#include <utility>

#include "units/unit-table.h"

namespace zelkova {

UnitConnection::UnitConnection(UnitTable& owner, UnitKind kind, std::string name, Device device)
    : table_(owner), kind_(kind), name_(std::move(name)), device_(device) {}

UnitConnection::~UnitConnection() { table_.Forget(*this); }

void UnitConnection::Stop(ReportNumber number, std::string_view at, std::string_view text) {
  table_.Stop(number, StopFacts().At(at).Text(std::string(text)).On(*this));
}

void UnitConnection::Send(int to, const char* data, std::size_t count) {
  const OsResult r = table_.terminal().Write(to, data, count);
  if (!r.ok()) FailWrite(r);
}

void UnitConnection::FailWrite(const OsResult& result) { table_.StopWrite(*this, result); }

void UnitConnection::FailBecause(ReportNumber number, std::string detail) {
  table_.Stop(number, StopFacts().Detail(std::move(detail)).On(*this));
}

}  // namespace zelkova
