// UnitTable: the units of a run, with their slots, the console and internal connections, the
// statements in progress and the names handled by the connection statements.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "os/os.h"
#include "units/connection.h"
#include "units/error-stop.h"
#include "units/internal-connection.h"
#include "units/line-reader.h"
#include "units/statement.h"
#include "units/terminal-connection.h"
#include "units/units.h"

namespace zelkova {

// The state behind Units. Every statement is a Statement object made here; the connections
// reach the system and raise their stops through the table.
// What a file is opened for: any transfer, the data file that is read twice, or the output file.
enum class FileRole : std::uint8_t { Any, Data, Output };

// What the caller of UnitTable::Stop knows of a stop beyond its number, set by name:
// StopFacts().Detail("a device").On(connection).
struct StopFacts {
  std::string detail;            // the cause, such as the system's description of a failure
  std::string_view at;           // where the editing stood, such as "column 45"
  std::string text;              // the message when it is not the number's own
  UnitConnection* on = nullptr;  // the connection that failed, when not the statement's own
  bool outputFailed = false;     // the connection's output failed: it sends nothing more

  StopFacts& Detail(std::string value) {
    detail = std::move(value);
    return *this;
  }
  StopFacts& At(std::string_view value) {
    at = value;
    return *this;
  }
  StopFacts& Text(std::string value) {
    text = std::move(value);
    return *this;
  }
  StopFacts& On(UnitConnection& connection) {
    on = &connection;
    return *this;
  }
  StopFacts& OutputFailed() {
    outputFailed = true;
    return *this;
  }
};

class UnitTable {
 public:
  static constexpr int kSlots = 21;  // slot 0 is the console; 1 to 20 hold numbered units

  UnitTable(Os& os, Terminal& terminal);
  // Writes nothing; the handles still open are closed with their connections.
  ~UnitTable();
  UnitTable(const UnitTable&) = delete;
  UnitTable& operator=(const UnitTable&) = delete;

  Os& os() { return os_; }
  Terminal& terminal() { return terminal_; }

  // Record statements. A READ or WRITE of a unit is one inlined path: one is made for every
  // link line.
  WriteStatement StartWrite(int unit) {
    return StartTransfer<WriteStatement>(StatementKind::Write, unit);
  }
  WriteStatement StartWrite(char* variable, std::size_t length);
  ReadStatement StartRead(int unit) {
    return StartTransfer<ReadStatement>(StatementKind::Read, unit);
  }
  ReadStatement StartRead(const char* variable, std::size_t length);

  // Connection statements (unit-table-connections.cpp).
  void OpenUnit(int unit, std::string_view fileName, OpenStatus status);
  void OpenDataFile(int unit, std::string_view fileName);
  void OpenOutputFile(int unit, std::string_view fileName, OpenStatus status);
  bool InquireExists(std::string_view fileName);
  NameCheck CheckDataName(std::string_view fileName);
  NameCheck CheckOutputName(std::string_view fileName);
  void RewindUnit(int unit);
  bool CanRewrite(int unit);
  std::string ReaderAwaited(int unit);
  void WaitForReader(int unit);
  void ReplaceExistingFiles() { replaceExisting_ = true; }

  // True when `unit` is connected to a file that began with a UTF-16 byte-order mark when it
  // was last read from its start.
  bool BeganWithUtf16Mark(int unit);

  // The next console line typed answers a question of `kind` (at a terminal that edits lines).
  void ExpectAnswer(AnswerKind kind) { input_.ExpectAnswer(kind); }

  // Closes every unit still open; a failure stops the run, and a second call goes on with the
  // units not closed yet.
  void CloseAllUnits();
  // Ends the screen's work where it takes cursor sequences (Terminal::Finish): the cursor goes
  // below what was written, which ends the console's line, so the console owes no line end.
  void EndScreen();

  // The kind of the statement in progress, or of the last one when none is.
  StatementKind statementKind() const;

  void set_question(std::string_view question) { question_.assign(question); }
  void set_fileNamePromptTexts(FileNamePromptTexts texts) { fileNamePrompt_ = std::move(texts); }
  void NoteRefused(std::string_view line, std::string_view question, std::string_view cause);
  std::string_view lastConsoleLine() const { return consoleIn_->lastLine(); }

  // The one stop of the run: throws ErrorStop with `number`. The report names the innermost
  // statement in progress (see Statement), or the last one when none is, and as the name the
  // connection that failed (`facts.on`, else the statement's own), or, for an OPEN or INQUIRE
  // that failed itself, the name it was opening; its detail is the cause, then the statement's
  // `where` and, only with a `where`, `at`. An unfinished terminal record is dropped, and an end
  // of the console's input names the question being asked.
  [[noreturn]] void Stop(ReportNumber number, StopFacts facts = StopFacts());
  // The report of a failed write (or cut, or close) on `connection`.
  [[noreturn]] void StopWrite(UnitConnection& connection, const OsResult& result);

  // A connection that goes is no longer named by any statement.
  void Forget(const UnitConnection& connection);

 private:
  // A slot holds a connection exactly when its number is not kConsoleUnit.
  struct Slot {
    int number = kConsoleUnit;  // kConsoleUnit marks a free slot
    std::unique_ptr<UnitConnection> connection;
    std::string path;  // what the system was given for the connection's name
  };

  template <typename Transfer>
  Transfer StartTransfer(StatementKind kind, int unit) {
    return Transfer(statements_, kind, unit, [this](Statement& s) { BeginTransfer(s); });
  }
  // Gives the READ or WRITE `statement` its connection, opening the unit implicitly when it
  // has none, and begins the record.
  void BeginTransfer(Statement& statement) {
    const bool write = statement.kind_ == StatementKind::Write;
    UnitConnection* connection = SelectAgain(statement.unit_);
    if (!connection) connection = &SelectOrOpen(statement.unit_, write);
    statement.set_record(connection);
    if (write) {
      connection->BeginWrite();
    } else {
      connection->BeginRead();
    }
  }
  // The connection that the last selection of a unit number found, when `unit` is that number
  // (a unit number is in one slot at most) and not a console alias; else nullptr.
  UnitConnection* SelectAgain(int unit) {
    const Slot& last = slots_[lastSlot_];
    // A free slot's number is kConsoleUnit, so a slot with this number holds a connection.
    if (unit == kConsoleUnit || last.number != unit) return nullptr;
    UnitConnection* connection = last.connection.get();
    return connection->readsConsole() ? nullptr : connection;
  }
  // The connection a unit designator selects, or nullptr for an unconnected number. `output`
  // picks the console's output side (WRITE and the closing) rather than its input side.
  UnitConnection* Select(int unit, bool output);
  // Select for a READ or WRITE: an unconnected number is opened implicitly.
  UnitConnection& SelectOrOpen(int unit, bool output);
  TerminalConnection& ConsoleInput() { return *consoleIn_; }
  TerminalConnection& ConsoleOutput() { return consoleOut_ ? *consoleOut_ : *consoleIn_; }
  UnitConnection& ImplicitOpen(int unit, bool forRead);
  // Puts into nameBuffer_ the next file-name argument, or else the name typed at the prompt
  // "UNIT n?" until one is given. For a unit that is to be written (`forWrite`), a name that
  // cannot be an output file is refused: at the prompt with its reason and the prompt again, from
  // the command line by a stop (F6414).
  void ObtainFileName(int unit, bool forWrite);
  // What nameBuffer_ names for a file that is to be read (the data file) or written.
  NameCheck CheckName(bool forWrite);
  // The device that nameBuffer_ names, found as `info`: Device::None when a file has the name.
  Device DeviceNamed(const OsFileInfo& info) const;
  // Connects `unit` to the file or device named in nameBuffer_, or keeps its connection to that
  // same one; a file held by another unit is refused, another file held by this unit is closed
  // first. For the data file, only a file that can be read twice, opened for reading only; for
  // the output file, a FIFO that nobody reads yet is connected without a handle, which it gets
  // at WaitForReader.
  UnitConnection& Connect(int unit, OpenStatus status, FileRole role = FileRole::Any);
  // The new connection of a device word, and of a file (`info`: what the name names).
  std::unique_ptr<UnitConnection> ConnectDevice(Device device);
  std::unique_ptr<UnitConnection> ConnectFile(OpenStatus status, const OsFileInfo& info,
                                              FileRole role);
  // Sends the connection's pending output and closes it; a failure stops the run naming it.
  void CloseConnection(std::unique_ptr<UnitConnection> connection);
  // Puts `name`, less the blanks around it, into nameBuffer_, and the path the system is given
  // for it into pathBuffer_: with `typed` (a name typed at the console) and a line editor that
  // took the last console line, HomeExpanded; otherwise the name itself.
  void SetName(std::string_view name, bool typed = false);
  // The message text of an end of the console's input while `question` is asked.
  static std::string EndOfInputText(std::string_view question);

  Os& os_;
  Terminal& terminal_;
  StatementChain statements_;           // before the connections: one that goes still finds it
  std::string nameBuffer_;              // the name being opened or inquired about, whole
  std::string pathBuffer_;              // the path of nameBuffer_ that the system is given
  std::string question_;                // the question a console READ answers (set_question)
  FileNamePromptTexts fileNamePrompt_;  // the texts of ObtainFileName's prompt, when supplied
  bool replaceExisting_ = false;        // an OPEN for a new file replaces one of that name
  std::size_t nextArgument_ = 0;        // the next command-line argument to use as a name, from 0
  LineReader input_;  // standard input, for console READs and the file-name prompt
  std::array<Slot, kSlots> slots_;
  InternalConnection internal_;
  std::unique_ptr<TerminalConnection> consoleIn_;
  std::unique_ptr<TerminalConnection> consoleOut_;  // only when a standard stream is redirected
  int lastSlot_ = 1;  // the slot the last selection of a unit number found
  bool consoleClosed_ = false;
};

}  // namespace zelkova
