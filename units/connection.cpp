// The common part of every connection: its identity, the one way it stops the run, and the
// sending of bytes.
#include "units/connection.h"

#include <utility>

#include "units/unit-table.h"

namespace zelkova {

UnitConnection::UnitConnection(UnitTable& owner, UnitKind k, std::string n, int h)
    : table(owner), kind(k), name(std::move(n)), handle(h) {}

void UnitConnection::Fail(int number) { table.RaiseOn(*this, number); }

void UnitConnection::Send(int to, const char* data, std::size_t count) {
  while (count > 0) {
    OsResult r = table.os.Write(to, data, count);
    if (!r.ok() || r.value <= 0) FailWrite(r);
    data += r.value;
    count -= static_cast<std::size_t>(r.value);
  }
}

void UnitConnection::FailWrite(const OsResult& result) {
  failed = true;
  table.RaiseWriteFailure(*this, result);
}

}  // namespace zelkova
