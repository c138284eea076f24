// OsFiles: the files of the operating-system services: opening, transfers, names and folders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "os/os-result.h"

namespace zelkova {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

enum class OsAccess : std::uint8_t { ReadWrite, ReadOnly, WriteOnly };
enum class OsWhence : std::uint8_t { Start, Current, End };

// What is known of a name or an open handle.
struct OsFileInfo {
  bool exists = false;
  bool directory = false;
  bool regular = false;
  bool fifo = false;      // a named or anonymous pipe
  std::int64_t size = 0;  // the bytes a regular file holds
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // A name that names nothing: why (NotFound, or AccessDenied for a folder on the way that may
  // not be searched), and whether it is a symbolic link that leads to nothing.
  OsCause missing = OsCause::None;
  bool danglingLink = false;
};

// What a process may do with a name.
enum class OsPermission : std::uint8_t {
  Read,      // read the file
  Write,     // write the file
  CreateIn,  // make a file in the folder: write and search it
};

// One entry of a folder: its name (neither "." nor "..") and whether it is a folder or a
// symbolic link to one.
struct OsFolderEntry {
  std::string name;
  bool directory = false;
};

// Every call is repeated while it is interrupted by a signal; bytes pass without translation.
class OsFiles {
 public:
  virtual ~OsFiles() = default;

  // Opens an existing file; never creates, never truncates. With `nonBlocking` the open itself
  // does not wait (serial and printer devices, pipes); transfers on the handle still wait. A
  // directory fails with IsDirectory.
  virtual OsResult OpenExisting(const std::string& name, OsAccess access, bool nonBlocking) = 0;
  // Creates a file (mode 0666 less the umask) opened for reading and writing; with `exclusive`
  // it fails with Exists when the name exists, otherwise an existing file is opened as it is.
  virtual OsResult Create(const std::string& name, bool exclusive) = 0;
  virtual OsResult Close(int handle) = 0;
  virtual OsResult Read(int handle, char* data, std::size_t count) = 0;
  // Reads up to `count` bytes from `offset` of a file that can seek, leaving the handle's
  // position where it was; `value` is the count read, 0 at or past the end of the file.
  virtual OsResult ReadAt(int handle, std::int64_t offset, char* data, std::size_t count) = 0;
  // One write call: `value` is the count written, which may be fewer than asked.
  virtual OsResult Write(int handle, const char* data, std::size_t count) = 0;
  // Cuts the file at `position`.
  virtual OsResult Cut(int handle, std::int64_t position) = 0;
  virtual OsResult Seek(int handle, std::int64_t offset, OsWhence whence) = 0;
  // Follows symbolic links; `exists` is false for a name that names nothing, and `missing`
  // and `danglingLink` say why.
  virtual OsFileInfo Inspect(const std::string& name) = 0;
  // Whether the process, by its effective ids, may use `name` as `permission` says; the cause
  // when it may not.
  virtual OsResult CheckAccess(const std::string& name, OsPermission permission) = 0;
  virtual OsFileInfo InspectHandle(int handle) = 0;
  // The entries of the folder `path` ("" is the working folder) in no particular order;
  // empty when it cannot be read.
  virtual std::vector<OsFolderEntry> ListFolder(const std::string& path) = 0;
  // The home folder of the user named `user`, or of the process's own user when it is empty
  // (HOME when it is set and not empty, else the user database); nullopt when there is none.
  virtual std::optional<std::string> HomeFolder(const std::string& user) = 0;
};

// Writes all of `data` to `handle`, continuing after short writes; a write that reports more
// than it was given counts as having written the rest. The first failed write ends it: its
// result, or NothingWritten for a write that wrote no byte. ok() when everything was written.
// Callers that have nowhere to report a failure drop the result.
OsResult WriteAll(OsFiles& files, int handle, const char* data, std::size_t count);

}  // namespace zelkova
