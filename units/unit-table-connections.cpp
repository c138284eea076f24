// UnitTable's connection statements: OPEN, the implicit open with its file-name prompt, the
// existence inquiry and REWIND, which connect units to files and devices.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "units/device.h"
#include "units/file-connection.h"
#include "units/terminal-connection.h"
#include "units/unit-table.h"

namespace zelkova {
namespace {

constexpr int kLowestUnit = -32767;
constexpr int kHighestUnit = 32767;

std::string_view Trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool SameFile(const OsFileInfo& a, const OsFileInfo& b) {
  return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

ReportNumber OpenFailureNumber(OsCause cause) {
  switch (cause) {
    case OsCause::Exists:
      return ReportNumber::FileExists;
    case OsCause::NotFound:
      return ReportNumber::FileNotFound;
    case OsCause::TooManyFiles:
      return ReportNumber::TooManyFiles;
    case OsCause::InvalidName:
      return ReportNumber::InvalidName;
    default:
      return ReportNumber::OpenAccessDenied;
  }
}

bool PlainCause(OsCause cause) {
  return cause == OsCause::Exists || cause == OsCause::NotFound || cause == OsCause::TooManyFiles ||
         cause == OsCause::InvalidName || cause == OsCause::AccessDenied ||
         cause == OsCause::IsDirectory;
}

// Opens an existing file for reading and writing, or, when that is refused, for reading only,
// then for writing only.
//
// A named pipe takes one direction: a side that held both ends would never see the other's
// end. A program already reading the pipe makes this the writing side; otherwise it is the
// reading side. Neither open waits, so a pipe with nobody at its other end gives a report at
// the first transfer (an end of file, or a refused write) instead of a hang.
OsResult OpenWithFallback(Os& os, const std::string& name, bool nonBlocking, bool pipe,
                          OsAccess& access) {
  OsResult r;
  if (pipe) {
    for (OsAccess a : {OsAccess::WriteOnly, OsAccess::ReadOnly}) {
      r = os.OpenExisting(name, a, true);
      access = a;
      if (r.ok()) break;
    }
    return r;
  }
  for (OsAccess a : {OsAccess::ReadWrite, OsAccess::ReadOnly, OsAccess::WriteOnly}) {
    r = os.OpenExisting(name, a, nonBlocking);
    access = a;
    if (r.ok() || r.cause != OsCause::AccessDenied) break;
  }
  return r;
}

}  // namespace

void UnitTable::SetName(std::string_view name) { nameBuffer_.assign(Trim(name)); }

void UnitTable::OpenUnit(int unit, std::string_view fileName, OpenStatus status) {
  Statement open(statements_, StatementKind::Open, unit, nullptr);
  SetName(fileName);
  if (nameBuffer_.empty()) ObtainFileName(unit);
  Connect(unit, status);
}

UnitConnection& UnitTable::ImplicitOpen(int unit, bool forRead) {
  // An OPEN statement within the READ or WRITE: a failure is reported as an OPEN, and when it
  // ends the transfer is the statement in progress again.
  Statement open(statements_, StatementKind::Open, unit, nullptr);
  nameBuffer_.clear();
  // A unit number out of range is refused before a name is asked for or an argument used;
  // the report then names no file rather than the last one handled.
  if (unit < kLowestUnit || unit > kHighestUnit) Raise(ReportNumber::UnitRange);
  ObtainFileName(unit);
  return Connect(unit, forRead ? OpenStatus::Old : OpenStatus::Unknown);
}

void UnitTable::ObtainFileName(int unit) {
  const std::vector<std::string>& arguments = os_.Arguments();
  TerminalConnection& console = ConsoleOutput();
  if (nextArgument_ < arguments.size()) {
    std::string_view argument = arguments[nextArgument_++];
    SetName(argument);
    if (!nameBuffer_.empty()) return;
  } else if (console.OwesLineEnd()) {
    console.SendRaw("\r\n", 2);
  }
  // The prompt and the reply bypass the console connection; its flags stay as they are.
  std::string prompt = "File name missing or blank - please enter file name\r\nUNIT ";
  prompt += std::to_string(unit);
  prompt += "? ";
  while (nameBuffer_.empty()) {
    console.SendRaw(prompt.data(), prompt.size());
    // The reply is a console record: a name is used whole or not at all, so a line whose data
    // does not fit the record stops the run rather than giving a name cut short.
    char line[TerminalConnection::kBufferSize + 1];  // the longest data and a CR
    input_.OfferNameCompletion();
    LineTaken t = input_.TakeLine(line, sizeof line, true);
    if (t.status == LineTaken::Status::Failed) {
      RaiseNamed(ReportNumber::ReadFailed, "CON", DescribeOsError(t.failure.error));
    }
    if (t.status == LineTaken::Status::End) {
      Throw(ReportNumber::EndOfFile, "CON", {}, {},
            EndOfInputText("File name missing or blank - please enter file name UNIT " +
                           std::to_string(unit) + "?"));
    }
    if (!t.ended || t.data() >= TerminalConnection::kBufferSize) {
      RaiseNamed(ReportNumber::ConsoleLineTooLong, "CON");
    }
    SetName(std::string_view(line, t.data()));
  }
}

UnitConnection& UnitTable::Connect(int unit, OpenStatus status) {
  if (unit < kLowestUnit || unit > kHighestUnit) Raise(ReportNumber::UnitRange);
  // A name is never cut short at a NUL byte.
  if (nameBuffer_.find('\0') != std::string::npos) Raise(ReportNumber::InvalidName);
  const OsFileInfo info = os_.Inspect(nameBuffer_);
  // A file or directory of that name wins over a device name.
  const Device device = info.exists ? Device::None : DeviceOf(nameBuffer_);

  auto sameAs = [&](const UnitConnection& c) {
    if (device != Device::None) return c.device() == device;
    const OsFileInfo* file = c.File();
    return file && (c.name() == nameBuffer_ || SameFile(info, *file));
  };
  Slot* own = nullptr;
  for (int i = 1; i < kSlots; ++i) {
    Slot& slot = slots_[i];
    if (!slot.connection) continue;
    if (slot.number == unit) {
      own = &slot;
    } else if (!Shareable(device) && sameAs(*slot.connection)) {
      Raise(ReportNumber::AlreadyConnected);
    }
  }
  if (own && !sameAs(*own->connection)) {
    // The unit is connected to another file: that connection is closed first.
    std::unique_ptr<UnitConnection> old = std::move(own->connection);
    own->number = kConsoleUnit;
    own = nullptr;
    CloseConnection(std::move(old));
  }
  // A connection to the same name is of the kind asked for: a device name gives a Terminal, any
  // other name a SequentialFile.
  if (own) return *own->connection;
  Slot* free = nullptr;
  for (int i = 1; i < kSlots && !free; ++i) {
    if (!slots_[i].connection) free = &slots_[i];
  }
  if (!free) Raise(ReportNumber::NoFreeUnit);

  std::unique_ptr<UnitConnection> connection =
      device != Device::None ? ConnectDevice(device) : ConnectFile(status, info);
  free->number = unit;
  free->connection = std::move(connection);
  return *free->connection;
}

// A device named as a file gets the file's bytes: its records go out as lines ended by CR LF,
// with no carriage control. The console and standard error are the standard streams; the
// other devices are opened by their files.
std::unique_ptr<UnitConnection> UnitTable::ConnectDevice(Device device) {
  switch (device) {
    case Device::Console:
      return std::make_unique<TerminalConnection>(
          *this, nameBuffer_, FileHandle::Standard(kStandardOutput), &input_, device);
    case Device::Error:
      return std::make_unique<TerminalConnection>(
          *this, nameBuffer_, FileHandle::Standard(kStandardError), nullptr, device);
    case Device::None:
    case Device::Printer:
    case Device::Serial:
    case Device::Null:
      break;
  }
  OsAccess access = OsAccess::ReadWrite;
  const OsResult r =
      OpenWithFallback(os_, std::string(DevicePath(device)), device != Device::Null, false, access);
  if (!r.ok()) Raise(OpenFailureNumber(r.cause), DescribeOsError(r.error));
  return std::make_unique<TerminalConnection>(
      *this, nameBuffer_, FileHandle(os_, static_cast<int>(r.value)), nullptr, device);
}

std::unique_ptr<UnitConnection> UnitTable::ConnectFile(OpenStatus status, const OsFileInfo& info) {
  if (info.directory) Raise(ReportNumber::OpenAccessDenied, "is a directory");
  if (status == OpenStatus::Unknown || (status == OpenStatus::New && replaceExisting_)) {
    status = info.exists ? OpenStatus::Old : OpenStatus::New;
  }
  OsAccess access = OsAccess::ReadWrite;
  const OsResult r = status == OpenStatus::New
                         ? os_.Create(nameBuffer_, true)
                         : OpenWithFallback(os_, nameBuffer_, false, info.fifo, access);
  if (!r.ok()) {
    Raise(OpenFailureNumber(r.cause),
          PlainCause(r.cause) ? std::string{} : DescribeOsError(r.error));
  }
  // From here on the handle is closed again if a later step fails.
  FileHandle opened(os_, static_cast<int>(r.value));
  const OsFileInfo identity = os_.InspectHandle(opened.get());
  const bool seekable = os_.Seek(opened.get(), 0, OsWhence::Current).ok();
  return std::make_unique<FileConnection>(*this, nameBuffer_, std::move(opened), access, identity,
                                          seekable);
}

bool UnitTable::InquireExists(std::string_view fileName) {
  Statement inquire(statements_, StatementKind::Inquire, Statement::kNoUnit, nullptr);
  SetName(fileName);
  if (nameBuffer_.empty()) return false;
  for (const Slot& slot : slots_) {
    if (slot.connection && slot.connection->name() == nameBuffer_) return true;
  }
  if (nameBuffer_ == "CON") return true;
  if (os_.Inspect(nameBuffer_).exists) return true;
  return DeviceOf(nameBuffer_) != Device::None;
}

bool UnitTable::CanRewrite(int unit) {
  // A WRITE that selects its connection and transfers nothing: a failing implicit open is
  // reported as the OPEN within a WRITE, as for the first record written.
  Statement write(statements_, StatementKind::Write, unit, [this](Statement& s) {
    UnitConnection* connection = SelectAgain(s.unit_);
    s.set_record(connection ? connection : &SelectOrOpen(s.unit_, true));
  });
  return write.record_->CanRewrite();
}

void UnitTable::RewindUnit(int unit) {
  Statement rewind(statements_, StatementKind::Rewind, unit, nullptr);
  UnitConnection* connection = Select(unit, false);
  if (!connection) return;
  rewind.set_record(connection);
  if (connection->kind() == UnitKind::Terminal) connection->Fail(ReportNumber::RewindTerminal);
  connection->Rewind();
}

}  // namespace zelkova
