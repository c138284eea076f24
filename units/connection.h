// One connected unit: its kind, its state and the record it offers to the editing.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "os/file-handle.h"
#include "os/os.h"
#include "units/device.h"
#include "units/record.h"

namespace zelkova {

class UnitTable;

enum class UnitKind : std::uint8_t { Terminal, SequentialFile, InternalFile };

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

  // Blanks in numeric input fields are never zeros on this system's units.
  bool BlankZero() const override { return false; }
  bool IsTerminal() const override { return kind_ == UnitKind::Terminal; }
  RecordKind Kind() const override {
    return kind_ == UnitKind::InternalFile ? RecordKind::Internal : RecordKind::Unit;
  }
  [[noreturn]] void Stop(ReportNumber number, std::string_view at, std::string_view text) override;
  // Nothing more is sent on this connection (its output failed).
  void MarkFailed() { failed_ = true; }
  // A connection is a record of both kinds: one Fail for both. Stop never returns.
  [[noreturn]] void Fail(ReportNumber number) {
    Stop(number, {}, {});
    std::abort();
  }
  [[noreturn]] void Fail(ReportNumber number, std::string_view at) {
    Stop(number, at, {});
    std::abort();
  }

 protected:
  UnitTable& table() const { return table_; }
  // The buffer holds characters not sent yet.
  bool dirty() const { return dirty_; }
  void set_dirty(bool dirty) { dirty_ = dirty; }
  // The last transfer was output (a Terminal owes the line end of its last record).
  bool writing() const { return writing_; }
  void set_writing(bool writing) { writing_ = writing; }
  // A read met the end of the file.
  bool atEnd() const { return atEnd_; }
  void set_atEnd(bool atEnd) { atEnd_ = atEnd; }
  // A write failed: nothing more is sent on this connection.
  bool failed() const { return failed_; }
  // Sends all bytes, continuing short writes; a failure stops the run.
  void Send(int to, const char* data, std::size_t count);
  // Stops the run with the report of a failed write, cut or seek for output; nothing more is
  // sent on this connection.
  [[noreturn]] void FailWrite(const OsResult& result);
  // Stops the run with the report of `number` and its cause in words, such as the system's
  // description of a failed read.
  [[noreturn]] void FailBecause(ReportNumber number, std::string detail);

 private:
  UnitTable& table_;
  UnitKind kind_;
  std::string name_;
  Device device_;
  bool dirty_ = false;
  bool writing_ = false;
  bool atEnd_ = false;
  bool failed_ = false;
};

}  // namespace zelkova
