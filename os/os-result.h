// OsResult: the outcome of one operating-system call, and why it failed.
#pragma once

#include <cstdint>
#include <string>

namespace zelkova {

// Why an operating-system call failed, in the terms the unit layer reports.
enum class OsCause : std::uint8_t {
  None,
  NotFound,        // ENOENT, ENOTDIR
  Exists,          // EEXIST
  AccessDenied,    // EACCES, EPERM, EROFS, EBADF
  IsDirectory,     // EISDIR, or a directory opened as a file
  TooManyFiles,    // EMFILE, ENFILE
  InvalidName,     // ENAMETOOLONG, EINVAL, ELOOP, a NUL byte in the name
  NoSpace,         // ENOSPC, EDQUOT
  FileTooLarge,    // EFBIG: the file size limit or the largest file the system keeps
  BrokenPipe,      // EPIPE
  NotSeekable,     // ESPIPE
  NoReader,        // ENXIO: a FIFO opened for writing without waiting has nobody reading it
  NothingWritten,  // a write that wrote no byte (WriteAll)
  Other,
};

// The outcome of one call: `value` is the handle, count or position when `cause` is None.
struct OsResult {
  std::int64_t value = 0;
  OsCause cause = OsCause::None;
  int error = 0;  // the errno behind `cause`, for message texts

  bool ok() const { return cause == OsCause::None; }
};

// A short text for an errno value, for message texts.
std::string DescribeOsError(int error);

}  // namespace zelkova
