// The operating-system services the unit layer relies on, behind one narrow interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

enum class OsAccess : std::uint8_t { ReadWrite, ReadOnly, WriteOnly };
enum class OsWhence : std::uint8_t { Start, Current, End };

// What is known of a name or an open handle.
struct OsFileInfo {
  bool exists = false;
  bool directory = false;
  bool regular = false;
  bool fifo = false;  // a named or anonymous pipe
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// Every call is repeated while it is interrupted by a signal; bytes pass without translation.
class Os {
 public:
  virtual ~Os() = default;

  // Opens an existing file; never creates, never truncates. With `nonBlocking` the open itself
  // does not wait (serial and printer devices, pipes); transfers on the handle still wait. A
  // directory fails with IsDirectory.
  virtual OsResult OpenExisting(const std::string& name, OsAccess access, bool nonBlocking) = 0;
  // Creates a file (mode 0666 less the umask) opened for reading and writing; with `exclusive`
  // it fails with Exists when the name exists, otherwise an existing file is opened as it is.
  virtual OsResult Create(const std::string& name, bool exclusive) = 0;
  virtual OsResult Close(int handle) = 0;
  virtual OsResult Read(int handle, char* data, std::size_t count) = 0;
  // One write call: `value` is the count written, which may be fewer than asked.
  virtual OsResult Write(int handle, const char* data, std::size_t count) = 0;
  // Cuts the file at `position`.
  virtual OsResult Cut(int handle, std::int64_t position) = 0;
  virtual OsResult Seek(int handle, std::int64_t offset, OsWhence whence) = 0;
  // Follows symbolic links; `exists` is false for a name that names nothing.
  virtual OsFileInfo Inspect(const std::string& name) = 0;
  virtual OsFileInfo InspectHandle(int handle) = 0;
  virtual bool IsTerminal(int handle) = 0;
  // Drops typed input that was not read yet (a terminal only).
  virtual void DiscardTypedInput(int handle) = 0;
  // The value of an environment variable, or nullptr.
  virtual const char* Environment(const char* name) = 0;
  // The command-line arguments after the program name.
  virtual const std::vector<std::string>& Arguments() = 0;
};

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Writes all of `data` to `handle`, continuing after short writes; a write that reports more
// than it was given counts as having written the rest. The first failed write ends it: its
// result, or NothingWritten for a write that wrote no byte. ok() when everything was written.
// Callers that have nowhere to report a failure drop the result.
OsResult WriteAll(Os& os, int handle, const char* data, std::size_t count);

// The two questions about where output goes, each answered here alone.
//
// Is `handle` a terminal? Records sent to a terminal show every byte as text or as a glyph,
// so that no control byte of the data reaches a terminal raw.
bool OutputIsTerminal(Os& os, int handle = kStandardOutput);
// Does standard output take cursor sequences? Only a terminal does (OutputIsTerminal), and
// only when TERM is set and not "dumb"; otherwise the screen is neither cleared nor placed.
bool OutputTakesCursorSequences(Os& os);

// A short text for an errno value, for message texts.
std::string DescribeOsError(int error);

// The process's own services. Construction prepares the process: SIGPIPE and SIGXFSZ are
// ignored, and any of descriptors 0, 1 and 2 that is closed is opened on /dev/null.
std::unique_ptr<Os> MakePosixOs(int argc, char** argv);

}  // namespace zelkova
