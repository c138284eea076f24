// The unit system: the unit table, the console and internal connections, and the statements
// that the rest of the program issues on units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "os/os.h"
#include "terminal/terminal.h"
#include "terminal/answer-kind.h"
#include "units/error-stop.h"
#include "units/record.h"
#include "units/statement.h"

namespace zelkova {

// The unit designator '*'; any other value from -32767 to 32767 is a unit number.
inline constexpr int kConsoleUnit = -32768;

enum class OpenStatus : std::uint8_t { Old, New, Unknown };

// What a file name names, as the questions that ask for a file judge it.
enum class NameCheck : std::uint8_t {
  Found,         // a file, folder or device of that name, which the question takes
  NotFound,      // nothing: no data file, or a new output file
  CannotRead,    // a data file that may not be read, or in a folder that may not be searched
  CannotWrite,   // an output file that may not be written: a read-only file, or a file in a
                 // folder that may not be searched or (for a new file) written
  DanglingLink,  // an output name that is a symbolic link to nothing
};

// The words of a refusal, as the screen shows them before the name ("File cannot be read").
std::string_view RefusalText(NameCheck check);

class UnitTable;  // units/unit-table.h

// The size of the blocks in which a disk file is read and written.
inline constexpr std::size_t kFileBlockSize = 1024;

// The texts of the prompt for a file name that the implicit open of `unit` lacks: `prompt` is
// written as it stands before each reply, `question` names the question in the report of an end
// of the console's input.
struct FileNamePrompt {
  std::string prompt;
  std::string question;
};
using FileNamePromptTexts = std::function<FileNamePrompt(int unit)>;

// One object holds every unit of a run; `main` creates it and hands it down, so that every
// test starts with a fresh set of units. All failures stop the run by throwing ErrorStop.
class Units {
 public:
  explicit Units(Os& os);
  ~Units();
  Units(const Units&) = delete;
  Units& operator=(const Units&) = delete;

  Os& os() { return os_; }
  // The terminal of the run, which everything written to the screen passes.
  Terminal& terminal() { return *terminal_; }

  // Record statements. Each starts the statement, selects the connection (opening an
  // unconnected unit implicitly, in an OPEN statement within this one) and begins the record;
  // the caller holds the statement while the editing works on its record (output(), input()),
  // and the statement ends when it goes.
  WriteStatement StartWrite(int unit);
  WriteStatement StartWrite(char* variable, std::size_t length);  // an internal file
  ReadStatement StartRead(int unit);
  ReadStatement StartRead(const char* variable, std::size_t length);  // an internal file

  // Connections.
  void OpenUnit(int unit, std::string_view fileName, OpenStatus status);
  // Opens `unit` for reading only on the existing file `fileName`, which must be a file that
  // can be read twice: a FIFO, a pipe or a device stops the run with F6403, found without
  // waiting for the other end of a pipe.
  void OpenDataFile(int unit, std::string_view fileName);
  // OpenUnit for the output file: a FIFO that nobody reads yet is connected without waiting, and
  // waits for its reader at WaitForReader.
  void OpenOutputFile(int unit, std::string_view fileName, OpenStatus status);
  bool InquireExists(std::string_view fileName);
  // INQUIRE statements of the file-name questions: what `fileName` names for the data file, or
  // for the output file.
  NameCheck CheckDataName(std::string_view fileName);
  NameCheck CheckOutputName(std::string_view fileName);
  void RewindUnit(int unit);
  // Connects `unit` for output as a WRITE does, opening it implicitly when it has no
  // connection, and tells whether what is written to it can be taken back: a REWIND puts it
  // at its start and the next WRITE cuts it there. True for a file that can seek; false for a
  // device, a pipe or a FIFO.
  bool CanRewrite(int unit);
  // The name of the FIFO that `unit` is connected to when nobody reads it yet, else empty;
  // WaitForReader opens it again, waiting until a reader comes (in an OPEN statement, whose
  // failure stops the run).
  std::string ReaderAwaited(int unit);
  void WaitForReader(int unit);
  // From now on an OPEN that asks for a new file replaces a file of that name instead of
  // stopping the run: it opens the file as an old one, which the first WRITE cuts at its start.
  void ReplaceExistingFiles();
  // True when `unit` is connected to a file whose first bytes, as last read from its start, are
  // a UTF-16 byte-order mark (FF FE or FE FF): a file of UTF-16 text, whose lines hold no text
  // that a READ can take. False for an unconnected unit, a device or a file not read yet.
  bool BeganWithUtf16Mark(int unit);

  // The question the dialogue is asking: an end of the console's input stops the run with a
  // report that names it. Set before each console READ that answers a question.
  void set_question(std::string_view question);
  // The dialogue supplies the texts of the file-name prompt; until it does, the prompt is
  // "UNIT n? " alone.
  void set_fileNamePromptTexts(FileNamePromptTexts texts);
  // Tells of an answer just refused: with piped answers, one line on standard error that quotes
  // the answer `line` and the `question`, with the `cause` when there is one; at a terminal
  // nothing, as the screen asks again. A note that cannot be written is dropped.
  void NoteRefused(std::string_view line, std::string_view question, std::string_view cause);
  // The last line a console READ took, whole, less its line end.
  std::string_view lastConsoleLine() const;

  // The next console READ answers a question of `kind`: at a terminal that edits lines, Up and
  // Down go through the answers of that kind, and Tab completes a name.
  void ExpectAnswer(AnswerKind kind);

  // Runs once at every end of the run: writes pending output and closes every unit.
  void CloseAllUnits();

  // Stops the run: takes the report number, the statement piece and the name of the
  // innermost statement in progress (or of the last one), clears a failing terminal's flags,
  // and throws ErrorStop.
  [[noreturn]] void RaiseErrorStop(ReportNumber number, std::string detail = {});

  // Runs `body` as the whole run and ends it: on a normal return the units are closed and the
  // result is 0; on an error stop (std::bad_alloc becoming F6700) the report goes to standard
  // error, the units are closed and the result is 1. A failure while closing is reported once.
  // Where the screen takes cursor sequences its work ends first (Terminal::Finish): the cursor
  // is left at the start of the row below the lowest row written, the notes held for the end
  // follow, and only then come a report and the closing.
  int Run(const std::function<void()>& body);

 private:
  friend struct UnitsInternal;  // units/units-internal.h

  Os& os_;
  std::unique_ptr<Terminal> terminal_;
  std::unique_ptr<UnitTable> table_;
};

}  // namespace zelkova
