// The state of every unit of a run: the slots, the console and internal connections, the
// statement in progress and the names handled by the connection statements.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "units/connection.h"
#include "units/terminal-connection.h"
#include "units/error-stop.h"
#include "units/internal-connection.h"
#include "units/line-reader.h"
#include "units/os.h"
#include "units/units.h"

namespace zelkova {

class UnitTable {
 public:
  static constexpr int kSlots = 21;  // slot 0 is the console; 1 to 20 hold numbered units

  struct Slot {
    int number = kConsoleUnit;  // kConsoleUnit marks a free slot
    std::unique_ptr<UnitConnection> connection;
  };

  explicit UnitTable(Os& os);
  ~UnitTable();

  // The connection a unit designator selects, or nullptr for an unconnected number. `output`
  // picks the console's output side (WRITE and the closing) rather than its input side.
  UnitConnection* Select(int unit, bool output);
  TerminalConnection& ConsoleInput() { return *consoleIn_; }
  TerminalConnection& ConsoleOutput() { return consoleOut_ ? *consoleOut_ : *consoleIn_; }

  // Starts a statement: its kind, and whether a failure names NameBuffer (OPEN, INQUIRE).
  void Begin(StatementKind k, bool namesBuffer = false) {
    kind = k;
    namesBuffer_ = namesBuffer;
    current = nullptr;
  }

  // Stops the run naming the connection in use (or NameBuffer in OPEN and INQUIRE).
  [[noreturn]] void Raise(int number, std::string detail = {});
  // Stops the run naming `connection`.
  [[noreturn]] void RaiseOn(UnitConnection& connection, int number, std::string detail = {},
                            std::string text = {});
  [[noreturn]] void RaiseNamed(int number, std::string name, std::string detail = {});
  // Maps a failed write (or cut, or close) to its report.
  [[noreturn]] void RaiseWriteFailure(UnitConnection& connection, const OsResult& result);

  // Connection statements (unit-table-connections.cpp).
  void OpenUnit(int unit, std::string_view fileName, OpenStatus status);
  bool InquireExists(std::string_view fileName);
  void RewindUnit(int unit);
  UnitConnection& ImplicitOpen(int unit, bool forRead);
  void ObtainFileName(int unit);

  // Closes every unit still open; a failure stops the run, and a second call goes on with the
  // units not closed yet.
  void CloseAllUnits();

  Os& os;
  StatementKind kind = StatementKind::Write;
  UnitConnection* current = nullptr;
  std::string nameBuffer;        // NameBuffer: the name being opened or inquired about, whole
  std::size_t nextArgument = 0;  // NextArgument: the next command-line argument, from 0
  LineReader input;              // standard input, for console READs and the file-name prompt
  std::array<Slot, kSlots> slots;
  InternalConnection internal;

 private:
  // Connects `unit` to the file or device named in NameBuffer, or keeps its connection to that
  // same one; a file held by another unit is refused, another file held by this unit is closed
  // first.
  UnitConnection& Connect(int unit, OpenStatus status);
  void CloseConnection(std::unique_ptr<UnitConnection> connection);
  void SetName(std::string_view name);

  std::unique_ptr<TerminalConnection> consoleIn_;
  std::unique_ptr<TerminalConnection> consoleOut_;  // only when a standard stream is redirected
  int lastSlot_ = 1;  // the slot the last selection of a unit number found
  bool consoleClosed_ = false;
  bool namesBuffer_ = false;
};

}  // namespace zelkova
