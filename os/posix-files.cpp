// The files of the operating-system services on POSIX.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "os/posix-os.h"

namespace zelkova::posix {
namespace {

// A std::string may carry a zero byte, but c_str() ends at it for the system: the five bytes
// "fi\0le" would open "fi". Functions that take a file name therefore ask this before the system
// call.
bool HoldsNul(const std::string& name) { return name.find('\0') != std::string::npos; }

// Called once a stat has succeeded, so `exists` is set without a test. The type tests come first
// because `size` depends on `regular`: a pipe, device or directory reports 0, whatever st_size
// holds.
OsFileInfo InfoOf(const struct stat& st) {
  OsFileInfo info;
  info.exists = true;
  info.directory = S_ISDIR(st.st_mode);
  info.regular = S_ISREG(st.st_mode);
  info.fifo = S_ISFIFO(st.st_mode);
  info.size = info.regular ? static_cast<std::int64_t>(st.st_size) : 0;
  info.device = static_cast<std::uint64_t>(st.st_dev);
  info.inode = static_cast<std::uint64_t>(st.st_ino);
  return info;
}

// A directory opened as a file is refused: reading it would fail later with a worse report.
OsResult Checked(int fd) {
  // Takes over `fd`: it is either closed here and refused, or handed back as the result's value
  // for the caller to close. When fstat itself fails, the descriptor is passed on as opened.
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Failure(OsCause::IsDirectory, EISDIR);
  }
  return {fd};
}

}  // namespace

OsResult PosixFiles::OpenExisting(const std::string& name, OsAccess access, bool nonBlocking) {
  if (HoldsNul(name)) return Failure(OsCause::InvalidName, EINVAL);
  // O_NOCTTY keeps a terminal opened by name from becoming the controlling terminal, and O_CLOEXEC
  // keeps the descriptor from programs the process executes.
  int flags = O_NOCTTY | O_CLOEXEC;
  switch (access) {
    case OsAccess::ReadWrite:
      flags |= O_RDWR;
      break;
    case OsAccess::ReadOnly:
      flags |= O_RDONLY;
      break;
    case OsAccess::WriteOnly:
      flags |= O_WRONLY;
      break;
  }
  // Opening a FIFO normally waits for the other end. With O_NONBLOCK a write-only open without a
  // reader fails at once with ENXIO, which CauseOf turns into NoReader.
  if (nonBlocking) flags |= O_NONBLOCK;
  int fd = Retry([&] { return ::open(name.c_str(), flags); });
  if (fd < 0) return Failure(errno);
  // Only the open itself does not wait: transfers on the handle wait as usual.
  if (nonBlocking) {
    // F_SETFL replaces all the status flags, so the present ones are read first and one bit is
    // cleared from them.
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  }
  return Checked(fd);
}

OsResult PosixFiles::Create(const std::string& name, bool exclusive) {
  if (HoldsNul(name)) return Failure(OsCause::InvalidName, EINVAL);
  // There is no O_TRUNC: without `exclusive`, an existing file is opened with its contents kept.
  int flags = O_RDWR | O_CREAT | O_NOCTTY | O_CLOEXEC;
  // With O_EXCL the system tests for the name and creates the file in one step, so no other
  // process can slip in between. An existing name gives EEXIST, hence OsCause::Exists.
  if (exclusive) flags |= O_EXCL;
  int fd = Retry([&] { return ::open(name.c_str(), flags, 0666); });
  if (fd < 0) return Failure(errno);
  return Checked(fd);
}

OsResult PosixFiles::Close(int handle) {
  // A close interrupted by a signal has released the descriptor already on Linux, so it is
  // not repeated.
  if (::close(handle) != 0 && errno != EINTR) return Failure(errno);
  return {};
}

OsResult PosixFiles::Read(int handle, char* data, std::size_t count) {
  // One transfer, which may bring fewer bytes than asked for. A value of 0 is the end of the
  // input, not a failure.
  ssize_t n = Retry([&] { return ::read(handle, data, count); });
  if (n < 0) return Failure(errno);
  return {static_cast<std::int64_t>(n)};
}

OsResult PosixFiles::ReadAt(int handle, std::int64_t offset, char* data, std::size_t count) {
  ssize_t n = Retry([&] { return ::pread(handle, data, count, static_cast<off_t>(offset)); });
  if (n < 0) return Failure(errno);
  return {static_cast<std::int64_t>(n)};
}

OsResult PosixFiles::Write(int handle, const char* data, std::size_t count) {
  // A short write is returned as it is; WriteAll carries on with the rest.
  ssize_t n = Retry([&] { return ::write(handle, data, count); });
  if (n < 0) return Failure(errno);
  return {static_cast<std::int64_t>(n)};
}

OsResult PosixFiles::Cut(int handle, std::int64_t position) {
  // Leaves the handle's position where it was, even when that now lies past the new end. A
  // `position` beyond the end lengthens the file with zero bytes.
  int r = Retry([&] { return ::ftruncate(handle, static_cast<off_t>(position)); });
  if (r != 0) {
    // A handle opened for reading only cannot be cut.
    if (errno == EINVAL) return Failure(OsCause::AccessDenied, errno);
    return Failure(errno);
  }
  return {};
}

OsResult PosixFiles::Seek(int handle, std::int64_t offset, OsWhence whence) {
  int how = whence == OsWhence::Start     ? SEEK_SET
            : whence == OsWhence::Current ? SEEK_CUR
                                          : SEEK_END;
  // The value is the new position from the start of the file, so an offset of 0 from Current asks
  // where the handle stands, and 0 from End gives the file's size.
  off_t r = Retry([&] { return ::lseek(handle, static_cast<off_t>(offset), how); });
  if (r < 0) return Failure(errno);
  return {static_cast<std::int64_t>(r)};
}

OsFileInfo PosixFiles::Inspect(const std::string& name) {
  struct stat st;
  OsFileInfo missing;
  missing.missing = OsCause::NotFound;
  if (name.empty() || HoldsNul(name)) return missing;
  if (::stat(name.c_str(), &st) == 0) return InfoOf(st);
  // errno is read before the lstat below, which may overwrite it.
  missing.missing = CauseOf(errno);
  struct stat link;
  // stat follows links and lstat does not. When stat has failed but lstat finds a link, the name
  // exists and its target could not be reached.
  missing.danglingLink = ::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
  return missing;
}

OsResult PosixFiles::CheckAccess(const std::string& name, OsPermission permission) {
  if (name.empty() || HoldsNul(name)) return Failure(ENOENT);
  // The remaining permission asks for writing and searching together, which a folder needs before
  // entries can be made in it.
  const int mode = permission == OsPermission::Read    ? R_OK
                   : permission == OsPermission::Write ? W_OK
                                                       : W_OK | X_OK;
  // AT_EACCESS tests with the effective user and group, the ones an open is judged by; plain
  // access() would use the real ones.
  if (::faccessat(AT_FDCWD, name.c_str(), mode, AT_EACCESS) != 0) return Failure(errno);
  return {};
}

OsFileInfo PosixFiles::InspectHandle(int handle) {
  struct stat st;
  if (::fstat(handle, &st) != 0) return {};
  return InfoOf(st);
}

// A folder that cannot be opened gives an empty list, just as an empty one does. Entries come in
// the system's order, unsorted.
std::vector<OsFolderEntry> PosixFiles::ListFolder(const std::string& path) {
  std::vector<OsFolderEntry> entries;
  if (HoldsNul(path)) return entries;
  const std::string folder = path.empty() ? std::string(".") : path;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return entries;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool directory = entry->d_type == DT_DIR;
    // d_type spares a stat for each entry, but some file systems leave it unknown, and for a link
    // it does not describe the target. A link to a folder thus counts as a folder, and a dangling
    // link does not.
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat st;
      std::string full = folder;
      full += '/';
      full += name;
      directory = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    entries.push_back({name, directory});
  }
  ::closedir(dir);
  return entries;
}

void TakeStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    // A failure other than EBADF does not mean that the descriptor is closed, so it is left alone.
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open takes the lowest free number, and the loop climbs from 0, so the result is normally
    // `fd` itself; dup2 covers the other case. Reads from the substitute end at once and writes to
    // it vanish.
    int opened = Retry([&] { return ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY); });
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

std::optional<std::string> PosixFiles::HomeFolder(const std::string& user) {
  // HOME speaks for the process's own user alone. When it is unset or empty, the user database is
  // asked by user id.
  if (user.empty()) {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return std::string(home);
  }
  std::vector<char> room(1024);
  for (;;) {
    passwd entry{};
    passwd* found = nullptr;
    const int error = user.empty()
                          ? ::getpwuid_r(::getuid(), &entry, room.data(), room.size(), &found)
                          : ::getpwnam_r(user.c_str(), &entry, room.data(), room.size(), &found);
    // ERANGE means that the entry did not fit. The room doubles from 1024 up to 65536, six times
    // at most; ERANGE at that size falls through to nullopt.
    if (error == ERANGE && room.size() < 65536) {
      room.resize(room.size() * 2);
      continue;
    }
    if (error != 0 || found == nullptr || found->pw_dir == nullptr) return std::nullopt;
    // pw_dir points into `room`, so the text is copied before the buffer goes.
    return std::string(found->pw_dir);
  }
}

}  // namespace zelkova::posix
