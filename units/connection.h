// One connected unit: its kind, flags and the record it offers to the editing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "os/file-handle.h"
#include "os/os.h"
#include "units/device.h"
#include "units/record.h"

namespace zelkova {

class UnitTable;

enum class UnitKind : std::uint8_t { Terminal, SequentialFile, InternalFile };

struct UnitFlags {
  bool dirty = false;      // the buffer holds characters not sent yet
  bool noControl = false;  // Terminal: the next characters get no carriage control
  bool writing = false;    // the last transfer was output (Terminal: a line end is owed)
  bool blankZero = false;  // blanks in numeric input fields are zeros
  bool atEnd = false;      // a read met the end of the file
};

// The common part of every connection. A connection is its own input and output record; the
// unit table starts each statement on it with BeginRead or BeginWrite. What the unit table
// needs to know of one is asked through the accessors; the state is each connection's own.
class UnitConnection : public InputRecord, public OutputRecord {
 public:
  UnitConnection(UnitTable& table, UnitKind kind, std::string name, Device device = Device::None);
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
  // Closes the handle that the connection's open made, now, with the outcome; a standard
  // stream stays open.
  virtual OsResult CloseHandle() { return {}; }
  // The file behind the handle, to refuse a second connection to it; none for a device or a
  // text variable.
  virtual const OsFileInfo* File() const { return nullptr; }
  // True when what was written can be taken back: a REWIND puts the file at its start, and
  // the next WRITE cuts it there (a file that can seek).
  virtual bool CanRewrite() const { return false; }
  // A FIFO opened as an output file before anybody read it holds no handle yet: true until
  // TakeHandle gives it the one a waiting open made.
  virtual bool AwaitsReader() const { return false; }
  virtual void TakeHandle(FileHandle) {}
  // True when the file's first two bytes, as last read from its start, are the byte-order mark
  // of UTF-16 text (FF FE or FE FF); its lines then hold no text that the records can read.
  virtual bool BeganWithUtf16Mark() const { return false; }

  UnitKind kind() const { return kind_; }
  // The name used at the open, blanks trimmed: "CON" for the console, "internal" for a text
  // variable.
  const std::string& name() const { return name_; }
  Device device() const { return device_; }
  // A unit opened on the console's name reads the console's lines: its READs go to the console
  // unit.
  bool readsConsole() const { return device_ == Device::Console; }

  bool BlankZero() const override { return flags_.blankZero; }
  bool IsTerminal() const override { return kind_ == UnitKind::Terminal; }
  RecordKind Kind() const override {
    return kind_ == UnitKind::InternalFile ? RecordKind::Internal : RecordKind::Unit;
  }
  [[noreturn]] void Fail(ReportNumber number) override;
  [[noreturn]] void Fail(ReportNumber number, std::string_view at) override;

 protected:
  UnitTable& table() const { return table_; }
  UnitFlags& flags() { return flags_; }
  const UnitFlags& flags() const { return flags_; }
  // A write failed: nothing more is sent on this connection.
  bool failed() const { return failed_; }
  // Sends all bytes, continuing short writes; a failure stops the run.
  void Send(int to, const char* data, std::size_t count);
  // Stops the run with the report of a failed write, cut or seek for output; nothing more is
  // sent on this connection.
  [[noreturn]] void FailWrite(const OsResult& result);
  // Stops the run with the report of `number`, nothing more being sent on this connection.
  [[noreturn]] void FailForGood(ReportNumber number);

 private:
  UnitTable& table_;
  UnitKind kind_;
  std::string name_;
  Device device_;
  UnitFlags flags_;
  bool failed_ = false;
};

}  // namespace zelkova
