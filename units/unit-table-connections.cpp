// UnitTable's connection statements: OPEN, the implicit open with its file-name prompt, the
// existence inquiry and REWIND, which connect units to files and devices.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "terminal/home-folder.h"
#include "units/device.h"
#include "units/file-connection.h"
#include "units/quoted-text.h"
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

// The folder a file of `name` would be made in: "." for a name without one.
std::string FolderOf(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

// The name as a refusal shows it, blank-padded to the 16 columns of a short name.
std::string ShownName(std::string_view name) {
  std::string shown(name);
  if (shown.size() < 16) shown.resize(16, ' ');
  return shown;
}

}  // namespace

std::string_view RefusalText(NameCheck check) {
  switch (check) {
    case NameCheck::Found:
      break;
    case NameCheck::NotFound:
      return "File not found";
    case NameCheck::CannotRead:
      return "File cannot be read";
    case NameCheck::CannotWrite:
      return "File cannot be written";
    case NameCheck::DanglingLink:
      return "File is a link to nothing";
  }
  return {};
}

void UnitTable::SetName(std::string_view name, bool typed) {
  nameBuffer_.assign(Trim(name));
  // A name typed at the line editor may begin with a home folder; any other is used as it is.
  pathBuffer_ = typed && input_.LastLineEdited() ? HomeExpanded(os_, nameBuffer_) : nameBuffer_;
}

void UnitTable::OpenUnit(int unit, std::string_view fileName, OpenStatus status) {
  Statement open(statements_, StatementKind::Open, unit, nullptr);
  SetName(fileName);
  if (nameBuffer_.empty()) ObtainFileName(unit, status != OpenStatus::Old);
  Connect(unit, status);
}

void UnitTable::OpenDataFile(int unit, std::string_view fileName) {
  Statement open(statements_, StatementKind::Open, unit, nullptr);
  SetName(fileName, true);
  if (nameBuffer_.empty()) ObtainFileName(unit, false);
  Connect(unit, OpenStatus::Old, FileRole::Data);
}

void UnitTable::OpenOutputFile(int unit, std::string_view fileName, OpenStatus status) {
  Statement open(statements_, StatementKind::Open, unit, nullptr);
  SetName(fileName, true);
  if (nameBuffer_.empty()) ObtainFileName(unit, true);
  Connect(unit, status, FileRole::Output);
}

UnitConnection& UnitTable::ImplicitOpen(int unit, bool forRead) {
  // An OPEN statement within the READ or WRITE: a failure is reported as an OPEN, and when it
  // ends the transfer is the statement in progress again.
  Statement open(statements_, StatementKind::Open, unit, nullptr);
  nameBuffer_.clear();
  // A unit number out of range is refused before a name is asked for or an argument used;
  // the report then names no file rather than the last one handled.
  if (unit < kLowestUnit || unit > kHighestUnit) Stop(ReportNumber::UnitRange);
  ObtainFileName(unit, !forRead);
  return forRead ? Connect(unit, OpenStatus::Old)
                 : Connect(unit, OpenStatus::Unknown, FileRole::Output);
}

Device UnitTable::DeviceNamed(const OsFileInfo& info) const {
  // A file or directory of that name wins over a device name.
  return info.exists ? Device::None : DeviceOf(nameBuffer_);
}

NameCheck UnitTable::CheckName(bool forWrite) {
  if (nameBuffer_.empty()) return NameCheck::NotFound;
  for (const Slot& slot : slots_) {
    if (slot.connection && slot.connection->name() == nameBuffer_) return NameCheck::Found;
  }
  const OsFileInfo info = os_.Inspect(pathBuffer_);
  const Device device = DeviceNamed(info);
  const auto denied = [this](OsPermission permission, const std::string& name) {
    return os_.CheckAccess(name, permission).cause == OsCause::AccessDenied;
  };
  if (!forWrite) {
    if (!info.exists) {
      if (info.missing == OsCause::AccessDenied) return NameCheck::CannotRead;
      return device != Device::None ? NameCheck::Found : NameCheck::NotFound;
    }
    return info.regular && denied(OsPermission::Read, pathBuffer_) ? NameCheck::CannotRead
                                                                   : NameCheck::Found;
  }
  if (!info.exists) {
    if (info.danglingLink) return NameCheck::DanglingLink;
    if (info.missing == OsCause::AccessDenied) return NameCheck::CannotWrite;
    if (device != Device::None) return NameCheck::Found;
    // A new file: its folder must let it be made.
    return denied(OsPermission::CreateIn, FolderOf(pathBuffer_)) ? NameCheck::CannotWrite
                                                                 : NameCheck::NotFound;
  }
  return info.regular && denied(OsPermission::Write, pathBuffer_) ? NameCheck::CannotWrite
                                                                  : NameCheck::Found;
}

NameCheck UnitTable::CheckDataName(std::string_view fileName) {
  Statement inquire(statements_, StatementKind::Inquire, Statement::kNoUnit, nullptr);
  SetName(fileName, true);
  return CheckName(false);
}

NameCheck UnitTable::CheckOutputName(std::string_view fileName) {
  Statement inquire(statements_, StatementKind::Inquire, Statement::kNoUnit, nullptr);
  SetName(fileName, true);
  return CheckName(true);
}

void UnitTable::ObtainFileName(int unit, bool forWrite) {
  const std::vector<std::string>& arguments = os_.Arguments();
  TerminalConnection& console = ConsoleOutput();
  // A name that cannot be written is no output file.
  const auto refusal = [&]() {
    if (!forWrite) return NameCheck::Found;
    const NameCheck check = CheckName(true);
    return check == NameCheck::NotFound ? NameCheck::Found : check;
  };
  if (nextArgument_ < arguments.size()) {
    std::string_view argument = arguments[nextArgument_++];
    SetName(argument);
    if (!nameBuffer_.empty()) {
      const NameCheck check = refusal();
      if (check != NameCheck::Found) {
        Stop(ReportNumber::OpenAccessDenied, StopFacts().Detail(std::string(RefusalText(check))));
      }
      return;
    }
  } else if (console.OwesLineEnd()) {
    console.SendRaw("\r\n", 2);
  }
  // The prompt and the reply bypass the console connection; its flags stay as they are.
  FileNamePrompt texts;
  if (fileNamePrompt_) {
    texts = fileNamePrompt_(unit);
  } else {
    texts.question = "UNIT ";
    texts.question += std::to_string(unit);
    texts.question += '?';
    texts.prompt = texts.question + ' ';
  }
  const std::string& prompt = texts.prompt;
  const std::string& question = texts.question;
  // An end of the answers at the prompt names it.
  set_question(question);
  while (nameBuffer_.empty()) {
    // A stop or a resize since the screen was last drawn is seen to before the prompt.
    terminal_.SeeToEvents();
    console.SendRaw(prompt.data(), prompt.size());
    // The reply is a console record: a name is used whole or not at all, so a line whose data
    // does not fit the record stops the run rather than giving a name cut short.
    char line[TerminalConnection::kBufferSize + 1];  // the longest data and a CR
    input_.ExpectAnswer(AnswerKind::Name);
    LineTaken t = input_.TakeLine(line, sizeof line, true);
    if (t.status == LineTaken::Status::Failed) {
      Stop(ReportNumber::ReadFailed,
           StopFacts().Detail(DescribeOsError(t.failure.error)).On(*consoleIn_));
    }
    if (t.status == LineTaken::Status::End) {
      Stop(ReportNumber::EndOfFile, StopFacts().On(*consoleIn_));
    }
    if (!t.ended || t.data() >= TerminalConnection::kBufferSize) {
      Stop(ReportNumber::ConsoleLineTooLong, StopFacts().On(*consoleIn_));
    }
    SetName(std::string_view(line, t.data()), true);
    if (nameBuffer_.empty()) continue;
    const NameCheck check = refusal();
    if (check == NameCheck::Found) break;
    // Refused as the file selection refuses a name: the reason and the name on a line of their
    // own, then the prompt again.
    std::string refused = " ";
    refused += RefusalText(check);
    refused += ": ";
    refused += ShownName(nameBuffer_);
    refused += "\r\n";
    console.SendRaw(refused.data(), refused.size());
    NoteRefused(std::string_view(line, t.data()), question, RefusalText(check));
    nameBuffer_.clear();
  }
}

UnitConnection& UnitTable::Connect(int unit, OpenStatus status, FileRole role) {
  if (unit < kLowestUnit || unit > kHighestUnit) Stop(ReportNumber::UnitRange);
  // A name is never cut short at a NUL byte.
  if (nameBuffer_.find('\0') != std::string::npos) Stop(ReportNumber::InvalidName);
  const OsFileInfo info = os_.Inspect(pathBuffer_);
  const Device device = DeviceNamed(info);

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
      Stop(ReportNumber::AlreadyConnected);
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
  if (!free) Stop(ReportNumber::NoFreeUnit);

  // The data file is read twice (the preview goes back to its start): a device cannot be.
  if (role == FileRole::Data && device != Device::None) {
    Stop(ReportNumber::RewindTerminal, StopFacts().Detail("a device"));
  }
  std::unique_ptr<UnitConnection> connection =
      device != Device::None ? ConnectDevice(device) : ConnectFile(status, info, role);
  free->number = unit;
  free->connection = std::move(connection);
  free->path = pathBuffer_;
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
  if (!r.ok()) Stop(OpenFailureNumber(r.cause), StopFacts().Detail(DescribeOsError(r.error)));
  return std::make_unique<TerminalConnection>(
      *this, nameBuffer_, FileHandle(os_, static_cast<int>(r.value)), nullptr, device);
}

std::unique_ptr<UnitConnection> UnitTable::ConnectFile(OpenStatus status, const OsFileInfo& info,
                                                       FileRole role) {
  if (info.directory) Stop(ReportNumber::OpenAccessDenied, StopFacts().Detail("is a directory"));
  if (status == OpenStatus::Unknown || (status == OpenStatus::New && replaceExisting_)) {
    status = info.exists ? OpenStatus::Old : OpenStatus::New;
  }
  OsAccess access = OsAccess::ReadWrite;
  OsResult r;
  if (role == FileRole::Data) {
    // For reading only, and without waiting for the other end of a pipe: what it is comes next.
    access = OsAccess::ReadOnly;
    r = os_.OpenExisting(pathBuffer_, access, true);
  } else if (status == OpenStatus::New) {
    r = os_.Create(pathBuffer_, true);
  } else if (info.fifo && role == FileRole::Output) {
    // An output FIFO, opened without waiting: with nobody reading it yet, its connection waits
    // for a reader at the first write (WaitForReader).
    access = OsAccess::WriteOnly;
    r = os_.OpenExisting(pathBuffer_, access, true);
    if (r.cause == OsCause::NoReader) {
      return std::make_unique<FileConnection>(*this, nameBuffer_, FileHandle(), access, info,
                                              false);
    }
  } else {
    r = OpenWithFallback(os_, pathBuffer_, false, info.fifo, access);
  }
  if (!r.ok()) {
    Stop(OpenFailureNumber(r.cause),
         StopFacts().Detail(PlainCause(r.cause) ? std::string{} : DescribeOsError(r.error)));
  }
  // From here on the handle is closed again if a later step fails.
  FileHandle opened(os_, static_cast<int>(r.value));
  const OsFileInfo identity = os_.InspectHandle(opened.get());
  if (role == FileRole::Data && !identity.regular) {
    Stop(ReportNumber::RewindTerminal, StopFacts().Detail("not a regular file"));
  }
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
  const OsFileInfo info = os_.Inspect(pathBuffer_);
  return info.exists || DeviceNamed(info) != Device::None;
}

std::string UnitTable::ReaderAwaited(int unit) {
  const UnitConnection* connection = Select(unit, true);
  return connection != nullptr && connection->AwaitsReader() ? connection->name() : std::string();
}

void UnitTable::WaitForReader(int unit) {
  UnitConnection* connection = Select(unit, true);
  if (connection == nullptr || !connection->AwaitsReader()) return;
  Statement open(statements_, StatementKind::Open, unit, nullptr);
  SetName(connection->name());
  for (const Slot& slot : slots_) {
    if (slot.connection.get() == connection) pathBuffer_ = slot.path;
  }
  const OsResult r = os_.OpenExisting(pathBuffer_, OsAccess::WriteOnly, false);
  if (!r.ok()) Stop(OpenFailureNumber(r.cause), StopFacts().Detail(DescribeOsError(r.error)));
  connection->TakeHandle(FileHandle(os_, static_cast<int>(r.value)));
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

void UnitTable::NoteRefused(std::string_view line, std::string_view question,
                            std::string_view cause) {
  // Piped answers only: at a terminal the screen shows the refusal.
  if (os_.IsTerminal(kStandardInput)) return;
  std::string note = "zelkova: ";
  note += QuoteText(line);
  note += " refused at ";
  note += QuoteText(question);
  if (!cause.empty()) {
    note += " (";
    note += cause;
    note += ')';
  }
  note += '\n';
  // A note that cannot be written has nowhere else to go; the dialogue goes on.
  terminal_.WriteNote(note);
}

}  // namespace zelkova
