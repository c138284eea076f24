// Statement: linking a statement in as the one in progress.
#include "units/statement.h"

namespace zelkova {

Statement::Statement(StatementChain& chain, StatementKind kind, int unit,
                     UnitConnection* record) noexcept
    : chain_(chain), outer_(chain.current), record_(record), kind_(kind), unit_(unit) {
  chain_.current = this;
  chain_.lastKind = kind;
  chain_.lastRecord = record;
}

}  // namespace zelkova
