// The test double of the operating-system services.
#include "os/os-double.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>

namespace zelkova {

// Wraps another Os, injecting faults and limits and, after UseMemoryConsole, serving the console
// from memory. File and console calls go through Meet first, so a planned fault wins over the name
// filter, the memory console and the real call. Memory reads walk through reads_ with nextRead_
// and readOffset_, while writes collect in output_ and errors_. Opened and Close keep open_ in
// step with the handles given out.
OsDouble::OsDouble(Os& real) : real_(real) {}

void OsDouble::UseMemoryConsole(std::vector<std::string> reads, bool inputTerminal,
                                bool outputTerminal, bool errorTerminal) {
  memory_ = true;
  reads_ = std::move(reads);
  // Both positions restart with the new reads; output already collected, faults and call counts
  // stay.
  nextRead_ = 0;
  readOffset_ = 0;
  terminal_[0] = inputTerminal;
  terminal_[1] = outputTerminal;
  terminal_[2] = errorTerminal;
}

void OsDouble::AddFault(OsOp op, int nth, OsCause cause, int error, int handle, bool sticky) {
  // The fault's own count starts now, so nth is relative to this call and not to calls made
  // earlier.
  faults_.push_back({op, nth, cause, error, handle, sticky});
}

void OsDouble::AllowOnly(std::set<std::string> names) {
  allowOnly_ = true;
  allowed_ = std::move(names);
}

void OsDouble::ThrowAt(OsOp op, int nth) {
  throws_.push_back({op, nth, OsCause::None, 0, kAnyHandle, false});
}

const OsDouble::Fault* OsDouble::Meet(OsOp op, int handle) {
  ++counts_[static_cast<int>(op)];
  for (Fault& t : throws_) {
    // Each planned throw fires once, since seen moves past nth afterwards. The handle plays no
    // part.
    if (t.op == op && ++t.seen == t.nth) throw std::bad_alloc();
  }
  const Fault* met = nullptr;
  for (Fault& f : faults_) {
    bool handleMatches =
        f.handle == kAnyHandle || f.handle == handle || (f.handle == kAnyFile && handle > 2);
    // Calls on other handles do not advance the count: for a fault on handle 5 with nth = 2, the
    // calls on 5, 6, 5 fail at the third.
    if (f.op != op || !handleMatches) continue;
    ++f.seen;
    // No break here: every matching fault must count the call, and the last one due is returned.
    if (f.seen == f.nth || (f.sticky && f.seen > f.nth)) met = &f;
  }
  return met;
}

bool OsDouble::Allowed(const std::string& name) const {
  // Until AllowOnly is called every name passes; after it, an empty set refuses every name.
  return !allowOnly_ || allowed_.count(name) != 0;
}

OsResult OsDouble::OpenExisting(const std::string& name, OsAccess access, bool nonBlocking) {
  if (const Fault* f = Meet(OsOp::Open, kAnyHandle)) return {0, f->cause, f->error};
  if (!Allowed(name)) return {0, OsCause::NotFound, ENOENT};
  return Opened(real_.OpenExisting(name, access, nonBlocking));
}

OsResult OsDouble::Create(const std::string& name, bool exclusive) {
  if (const Fault* f = Meet(OsOp::Create, kAnyHandle)) return {0, f->cause, f->error};
  if (!Allowed(name)) return {0, OsCause::AccessDenied, EACCES};
  return Opened(real_.Create(name, exclusive));
}

OsResult OsDouble::Opened(const OsResult& result) {
  // Only successes are recorded, as the value of a failed open is no handle.
  if (result.ok()) open_.insert(static_cast<int>(result.value));
  return result;
}

OsResult OsDouble::Close(int handle) {
  const Fault* f = Meet(OsOp::Close, handle);
  if (Memory(handle)) return {};
  open_.erase(handle);
  // Runs before the fault is reported, so the real handle is released even when the caller is told
  // that closing failed.
  OsResult r = real_.Close(handle);
  if (f) return {0, f->cause, f->error};
  return r;
}

OsResult OsDouble::Read(int handle, char* data, std::size_t count) {
  if (const Fault* f = Meet(OsOp::Read, handle)) return {0, f->cause, f->error};
  if (!Memory(handle)) {
    // The limit covers real reads only; memory reads are split by the chunks themselves.
    if (readLimit_ != 0) count = std::min(count, readLimit_);
    return real_.Read(handle, data, count);
  }
  if (handle != 0) return {0, OsCause::AccessDenied, EBADF};
  // Past the last chunk each read succeeds with 0 bytes, the usual sign of the end of input.
  if (nextRead_ >= reads_.size()) return {0};
  const std::string& chunk = reads_[nextRead_];
  // A chunk of 5 bytes read with a count of 4 gives 4, then 5 - 4 = 1; two chunks are never joined
  // in one read.
  std::size_t n = std::min(count, chunk.size() - readOffset_);
  std::copy_n(chunk.data() + readOffset_, n, data);
  readOffset_ += n;
  // An empty chunk also ends here, after giving one read of 0 bytes with more chunks still to
  // follow.
  if (readOffset_ >= chunk.size()) {
    ++nextRead_;
    readOffset_ = 0;
  }
  return {static_cast<std::int64_t>(n)};
}

OsResult OsDouble::ReadAt(int handle, std::int64_t offset, char* data, std::size_t count) {
  if (const Fault* f = Meet(OsOp::ReadAt, handle)) return {0, f->cause, f->error};
  if (Memory(handle)) return {0, OsCause::NotSeekable, ESPIPE};
  if (readLimit_ != 0) count = std::min(count, readLimit_);
  return real_.ReadAt(handle, offset, data, count);
}

OsResult OsDouble::Write(int handle, const char* data, std::size_t count) {
  if (const Fault* f = Meet(OsOp::Write, handle)) return {0, f->cause, f->error};
  // Shortened before the target is chosen, so memory and real writes are both cut, and the
  // returned count is the shortened one.
  if (writeLimit_ != 0) count = std::min(count, writeLimit_);
  if (!Memory(handle)) return real_.Write(handle, data, count);
  if (handle == 0) return {0, OsCause::AccessDenied, EBADF};
  (handle == 1 ? output_ : errors_).append(data, count);
  return {static_cast<std::int64_t>(count)};
}

OsResult OsDouble::Cut(int handle, std::int64_t position) {
  if (const Fault* f = Meet(OsOp::Cut, handle)) return {0, f->cause, f->error};
  return real_.Cut(handle, position);
}

OsResult OsDouble::Seek(int handle, std::int64_t offset, OsWhence whence) {
  if (const Fault* f = Meet(OsOp::Seek, handle)) return {0, f->cause, f->error};
  if (Memory(handle)) return {0, OsCause::NotSeekable, ESPIPE};
  return real_.Seek(handle, offset, whence);
}

OsFileInfo OsDouble::Inspect(const std::string& name) {
  if (!Allowed(name)) return {};
  return real_.Inspect(name);
}

OsFileInfo OsDouble::InspectHandle(int handle) {
  if (Meet(OsOp::InspectHandle, handle)) return {};
  if (Memory(handle)) {
    OsFileInfo info;
    info.exists = true;
    // Adding 1 gives each memory handle its own inode and keeps handle 0 from having inode 0.
    info.inode = static_cast<std::uint64_t>(handle) + 1;
    return info;
  }
  return real_.InspectHandle(handle);
}

bool OsDouble::IsTerminal(int handle) {
  if (Memory(handle)) return terminal_[handle];
  return real_.IsTerminal(handle);
}

void OsDouble::DiscardTypedInput(int handle) {
  // Counted for memory handles too, where there is nothing real to discard.
  ++discards_;
  if (!Memory(handle)) real_.DiscardTypedInput(handle);
}

OsTerminalSize OsDouble::TerminalSize(int handle) {
  // The size stays at its default even for a memory handle flagged as a terminal.
  if (Memory(handle)) return {};
  return real_.TerminalSize(handle);
}

bool OsDouble::StartKeyInput(int handle, OsKeyCharacters& keys) {
  // Refused, so a caller has to take memory input through Read; keys is left untouched.
  if (Memory(handle)) return false;
  return real_.StartKeyInput(handle, keys);
}

const char* OsDouble::Environment(const char* name) { return real_.Environment(name); }

}  // namespace zelkova
