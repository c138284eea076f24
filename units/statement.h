// Statement: the state of one READ, WRITE, OPEN, INQUIRE, REWIND or closing while it runs.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <utility>

#include "units/connection.h"
#include "units/error-stop.h"
#include "units/record.h"

namespace zelkova {

class Statement;

// The statements in progress, the innermost first and each linked to the one it runs in, and
// the kind and record of the statement that started last (or went on last, after the OPEN
// within it) for a stop raised when none is in progress: a lack of memory met between
// statements, or met within one and caught after it, is reported as that statement's.
struct StatementChain {
  Statement* current = nullptr;
  StatementKind lastKind = StatementKind::Write;
  UnitConnection* lastRecord = nullptr;
};

// One statement in progress: its kind, its unit, the record it moves characters through, and
// the words that any stop raised during it adds. It lives exactly as long as the statement:
// Units starts READs and WRITEs (StartRead, StartWrite), the unit layer its OPEN, INQUIRE,
// REWIND and closing, and the statement ends when the object goes. Statements run one at a
// time, but for the OPEN that an implicit open makes within a READ or WRITE: it is the one in
// progress until it ends, and then the READ or WRITE is again.
//
// A stop names the innermost statement: its kind and, for OPEN and INQUIRE, the name being
// opened (the unit table's nameBuffer_), otherwise the name of its connection, taken when the
// stop is raised.
// Starting and ending a statement allocate nothing and copy no name.
class [[nodiscard]] Statement {
 public:
  // The unit of a statement that names none: a text variable, INQUIRE and the closing.
  static constexpr int kNoUnit = -32769;

  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  // Only unlinks: nothing is sent or written when a statement ends.
  ~Statement() { chain_.current = outer_; }

  StatementKind kind() const { return kind_; }
  int unit() const { return unit_; }

  // Words that any stop raised during this statement adds to the report's message line, such
  // as "row 12 of 20"; the editing may add where it stood in the record (InputRecord::Fail).
  // The text is the caller's and must last as long as the statement.
  void set_where(std::string_view where) { where_ = where; }
  std::string_view where() const { return where_; }

 protected:
  friend class UnitTable;

  // Links the statement in as the one in progress, on `record` when it has one already (a text
  // variable).
  Statement(StatementChain& chain, StatementKind kind, int unit, UnitConnection* record) noexcept;
  // Links the statement in, then `begin(*this)` gives it its record: for a READ or WRITE of a
  // unit, the unit's connection, which an OPEN statement within this one makes when the unit
  // has none. A statement whose start fails is unlinked again (its destructor does not run),
  // leaving for a later stop what the OPEN within it left.
  template <typename Begin>
  requires std::invocable<Begin&, Statement&> Statement(StatementChain& chain, StatementKind kind,
                                                        int unit, Begin begin)
      : chain_(chain), outer_(chain.current), kind_(kind), unit_(unit) {
    chain_.current = this;
    try {
      begin(*this);
    } catch (...) {
      chain_.current = outer_;
      throw;
    }
  }

  // Gives the innermost statement its record, which a stop raised after it names too.
  void set_record(UnitConnection* record) {
    record_ = record;
    chain_.lastKind = kind_;
    chain_.lastRecord = record;
  }

  StatementChain& chain_;
  Statement* outer_;
  UnitConnection* record_ = nullptr;
  StatementKind kind_;
  int unit_;
  std::string_view where_;
};

// A READ: the statement whose record is an input record, which the editing reads from.
class [[nodiscard]] ReadStatement : public Statement {
 public:
  InputRecord& input() { return *record_; }

 private:
  friend class UnitTable;
  using Statement::Statement;
};

// A WRITE: the statement whose record is an output record, which the editing writes to.
class [[nodiscard]] WriteStatement : public Statement {
 public:
  OutputRecord& output() { return *record_; }

 private:
  friend class UnitTable;
  using Statement::Statement;
};

}  // namespace zelkova
