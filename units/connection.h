// One connected unit: its kind, flags and the record it offers to the editing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "units/file-handle.h"
#include "units/os.h"
#include "units/record.h"

namespace zelkova {

class UnitTable;

enum class UnitKind : std::uint8_t { Terminal, SequentialFile, InternalFile };

struct UnitFlags {
  bool dirty = false;         // the buffer holds characters not sent yet
  bool noControl = false;     // Terminal: the next characters get no carriage control
  bool writing = false;       // the last transfer was output (Terminal: a line end is owed)
  bool blankZero = false;     // blanks in numeric input fields are zeros
  bool atEnd = false;         // a read met the end of the file
  bool consoleAlias = false;  // READs go to the console unit
};

// The common part of every connection. A connection is its own input and output record; the
// unit table starts each statement on it with BeginRead or BeginWrite.
class UnitConnection : public InputRecord, public OutputRecord {
 public:
  UnitConnection(UnitTable& table, UnitKind kind, std::string name, int handle);
  // No statement names the connection any more.
  virtual ~UnitConnection();
  UnitConnection(const UnitConnection&) = delete;
  UnitConnection& operator=(const UnitConnection&) = delete;

  virtual void BeginWrite() = 0;
  virtual void BeginRead() = 0;
  // Sends whatever output is pending (the closing, a REWIND).
  virtual void SendPending() = 0;
  // Back to the start of the file: nothing pending, nothing buffered.
  virtual void Rewind() {}
  // Called when a stop is raised while this connection is in use.
  virtual void Abandon() {}

  bool BlankZero() const override { return flags.blankZero; }
  bool IsTerminal() const override { return kind == UnitKind::Terminal; }
  RecordKind Kind() const override {
    return kind == UnitKind::InternalFile ? RecordKind::Internal : RecordKind::Unit;
  }
  [[noreturn]] void Fail(int number) override;
  [[noreturn]] void Fail(int number, std::string_view at) override;

  UnitTable& table;
  UnitKind kind;
  std::string name;
  int handle;
  UnitFlags flags;
  OsAccess access = OsAccess::ReadWrite;
  FileHandle owned;  // `handle` when the open made it: closed with the connection
  bool seekable = false;
  bool failed = false;  // a write failed: nothing more is sent on this connection
  OsFileInfo identity;  // the file behind the handle, to refuse a second connection
  std::string device;   // the device name in upper case for a device, else empty

 protected:
  // Sends all bytes, continuing short writes; a failure stops the run.
  void Send(int to, const char* data, std::size_t count);
  // Stops the run with the report of a failed write, cut or seek for output; nothing more is
  // sent on this connection.
  [[noreturn]] void FailWrite(const OsResult& result);
};

}  // namespace zelkova
