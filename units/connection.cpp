// The common part of every connection: its identity, the one way it stops the run, and the
// sending of bytes.
#include "units/connection.h"

#include <utility>

#include "units/unit-table.h"

namespace zelkova {

UnitConnection::UnitConnection(UnitTable& owner, UnitKind k, std::string n, int h)
    : table(owner), kind(k), name(std::move(n)), handle(h) {}

UnitConnection::~UnitConnection() { table.Forget(*this); }

void UnitConnection::Fail(int number) { table.RaiseOn(*this, number); }

void UnitConnection::Fail(int number, std::string_view at) { table.RaiseOn(*this, number, {}, at); }

void UnitConnection::Send(int to, const char* data, std::size_t count) {
  const OsResult r = WriteAll(table.os(), to, data, count);
  if (!r.ok()) FailWrite(r);
}

void UnitConnection::FailWrite(const OsResult& result) {
  failed = true;
  table.RaiseWriteFailure(*this, result);
}

}  // namespace zelkova
