// The test double of the files of the operating-system services.
#include "os/files-double.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>

namespace zelkova {

// Lets a test make chosen file and console calls fail, throw or come up short, and hands the rest
// to FakeTerminal. Most overrides first ask Meet, which counts the call and looks for a planned
// fault, and only then apply the name filter or byte limit. Handles from successful opens are kept
// in open_ until Close, which lets a test find leaks.
FilesDouble::FilesDouble(OsFiles& real) : FakeTerminal(&real) {}

void FilesDouble::AddFault(OsOp op, int nth, OsCause cause, int error, int handle, bool sticky) {
  faults_.push_back({op, nth, cause, error, handle, sticky});
}

void FilesDouble::AllowOnly(std::set<std::string> names) {
  allowOnly_ = true;
  allowed_ = std::move(names);
}

void FilesDouble::ThrowAt(OsOp op, int nth) {
  // The handle is a filler: Meet matches throws by operation alone.
  throws_.push_back({op, nth, OsCause::None, 0, kAnyHandle, false});
}

// The pointer leads into faults_, so it must not be kept across an AddFault.
const FilesDouble::Fault* FilesDouble::Meet(OsOp op, int handle) {
  ++counts_[static_cast<int>(op)];
  for (Fault& t : throws_) {
    // Throws before the faults are looked at, so their counters do not advance for this call,
    // though counts_ already has.
    if (t.op == op && ++t.seen == t.nth) throw std::bad_alloc();
  }
  const Fault* met = nullptr;
  for (Fault& f : faults_) {
    bool handleMatches =
        f.handle == kAnyHandle || f.handle == handle || (f.handle == kAnyFile && handle > 2);
    if (f.op != op || !handleMatches) continue;
    ++f.seen;
    // With nth = 2, the first matching call passes and the second fails; the third fails only if
    // sticky. seen starts at 0 when the fault is added, so earlier calls do not count. If several
    // faults match, the last added wins.
    if (f.seen == f.nth || (f.sticky && f.seen > f.nth)) met = &f;
  }
  return met;
}

bool FilesDouble::Allowed(const std::string& name) const {
  return !allowOnly_ || allowed_.count(name) != 0;
}

OsResult FilesDouble::OpenExisting(const std::string& name, OsAccess access, bool nonBlocking) {
  if (const Fault* f = Meet(OsOp::Open, kAnyHandle)) return {0, f->cause, f->error};
  if (!Allowed(name)) return {0, OsCause::NotFound, ENOENT};
  return Opened(FakeTerminal::OpenExisting(name, access, nonBlocking));
}

OsResult FilesDouble::Create(const std::string& name, bool exclusive) {
  if (const Fault* f = Meet(OsOp::Create, kAnyHandle)) return {0, f->cause, f->error};
  // Refused as access denied, since a missing name is no obstacle to creating it.
  if (!Allowed(name)) return {0, OsCause::AccessDenied, EACCES};
  return Opened(FakeTerminal::Create(name, exclusive));
}

OsResult FilesDouble::Opened(const OsResult& result) {
  if (result.ok()) open_.insert(static_cast<int>(result.value));
  return result;
}

OsResult FilesDouble::Close(int handle) {
  const Fault* f = Meet(OsOp::Close, handle);
  if (IsConsole(handle)) return {};
  open_.erase(handle);
  // The real handle is closed even when a fault is due, so an injected failure leaks nothing.
  OsResult r = FakeTerminal::Close(handle);
  if (f) return {0, f->cause, f->error};
  return r;
}

OsResult FilesDouble::Read(int handle, char* data, std::size_t count) {
  if (const Fault* f = Meet(OsOp::Read, handle)) return {0, f->cause, f->error};
  if (!IsConsole(handle) && readLimit_ != 0) count = std::min(count, readLimit_);
  return FakeTerminal::Read(handle, data, count);
}

OsResult FilesDouble::ReadAt(int handle, std::int64_t offset, char* data, std::size_t count) {
  if (const Fault* f = Meet(OsOp::ReadAt, handle)) return {0, f->cause, f->error};
  if (!IsConsole(handle) && readLimit_ != 0) count = std::min(count, readLimit_);
  return FakeTerminal::ReadAt(handle, offset, data, count);
}

OsResult FilesDouble::Write(int handle, const char* data, std::size_t count) {
  if (const Fault* f = Meet(OsOp::Write, handle)) return {0, f->cause, f->error};
  // Applies to the console as well: with a limit of 4, a write of 10 bytes keeps 4 and returns 4,
  // and the caller must send the rest.
  if (writeLimit_ != 0) count = std::min(count, writeLimit_);
  return FakeTerminal::Write(handle, data, count);
}

OsResult FilesDouble::Cut(int handle, std::int64_t position) {
  if (const Fault* f = Meet(OsOp::Cut, handle)) return {0, f->cause, f->error};
  return FakeTerminal::Cut(handle, position);
}

OsResult FilesDouble::Seek(int handle, std::int64_t offset, OsWhence whence) {
  if (const Fault* f = Meet(OsOp::Seek, handle)) return {0, f->cause, f->error};
  return FakeTerminal::Seek(handle, offset, whence);
}

OsFileInfo FilesDouble::Inspect(const std::string& name) {
  // Not routed through Meet, so this call is neither counted nor open to faults.
  if (!Allowed(name)) return {};
  return FakeTerminal::Inspect(name);
}

OsFileInfo FilesDouble::InspectHandle(int handle) {
  if (Meet(OsOp::InspectHandle, handle)) return {};
  return FakeTerminal::InspectHandle(handle);
}

}  // namespace zelkova
