// The operating-system services on POSIX: the one file of the unit layer that calls the system.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "units/os.h"

namespace zelkova {
namespace {

// Carries out the Os services with POSIX calls and gives each outcome as an OsResult: a value, or
// a cause with the errno behind it. A name goes through OpenExisting or Create, which refuse a NUL
// in it, open it under Retry and pass the descriptor to Checked; that descriptor is then the
// handle for reads, writes, seeks, cuts and the close. CauseOf sorts errno values into the causes
// callers can act on, while DescribeOsError words them for people. MakePosixOs readies the process
// before it builds the object.
OsCause CauseOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return OsCause::NotFound;
    case EEXIST:
      return OsCause::Exists;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBADF:
    case ETXTBSY:
      return OsCause::AccessDenied;
    case EISDIR:
      return OsCause::IsDirectory;
    case EMFILE:
    case ENFILE:
      return OsCause::TooManyFiles;
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
      return OsCause::InvalidName;
    case ENOSPC:
    case EDQUOT:
      return OsCause::NoSpace;
    case EFBIG:
      return OsCause::FileTooLarge;
    case EPIPE:
      return OsCause::BrokenPipe;
    case ESPIPE:
      return OsCause::NotSeekable;
    default:
      return OsCause::Other;
  }
}

// The value of a failure is 0, which a read also gives at the end of its input, so a caller has to
// look at the outcome before the value.
OsResult Failure(int error) { return {0, CauseOf(error), error}; }
// For the places where errno alone would give the wrong cause: Cut reports EINVAL as AccessDenied,
// where CauseOf would say InvalidName.
OsResult Failure(OsCause cause, int error) { return {0, cause, error}; }

// c_str() would end such a name at its NUL, so that "a", NUL, "b" would reach the file "a".
bool HoldsNul(const std::string& name) { return name.find('\0') != std::string::npos; }

// Device and inode together tell whether two names or handles mean the same file.
OsFileInfo InfoOf(const struct stat& st) {
  OsFileInfo info;
  info.exists = true;
  info.directory = S_ISDIR(st.st_mode);
  info.regular = S_ISREG(st.st_mode);
  info.fifo = S_ISFIFO(st.st_mode);
  info.device = static_cast<std::uint64_t>(st.st_dev);
  info.inode = static_cast<std::uint64_t>(st.st_ino);
  return info;
}

// Repeats a call while a signal interrupts it.
template <typename Call>
auto Retry(Call call) {
  // The call must report failure as -1 with errno set. Nothing touches errno after the last
  // attempt, so the caller can still read it.
  for (;;) {
    auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

class PosixOs final : public Os {
 public:
  PosixOs(int argc, char** argv) {
    // Starts at 1 to leave out the program's name; an argc of 0 gives an empty list and argv is
    // not touched.
    for (int i = 1; i < argc; ++i) arguments_.emplace_back(argv[i]);
  }

  OsResult OpenExisting(const std::string& name, OsAccess access, bool nonBlocking) override {
    if (HoldsNul(name)) return Failure(OsCause::InvalidName, EINVAL);
    // O_NOCTTY keeps a terminal opened by name from becoming the controlling one, and O_CLOEXEC
    // keeps the handle from programs started by exec.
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
    // Opening a FIFO would otherwise wait for its other end. With this flag a read-only open
    // returns at once, and a write-only open without a reader fails with ENXIO, whose cause is
    // Other.
    if (nonBlocking) flags |= O_NONBLOCK;
    int fd = Retry([&] { return ::open(name.c_str(), flags); });
    if (fd < 0) return Failure(errno);
    // Only the open itself does not wait: transfers on the handle wait as usual.
    if (nonBlocking) {
      const int status = ::fcntl(fd, F_GETFL);
      if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    }
    return Checked(fd);
  }

  // There is no O_TRUNC: without `exclusive` an existing file is opened with its contents kept,
  // and shortening it is left to Cut. With `exclusive` an existing name fails as Exists.
  OsResult Create(const std::string& name, bool exclusive) override {
    if (HoldsNul(name)) return Failure(OsCause::InvalidName, EINVAL);
    int flags = O_RDWR | O_CREAT | O_NOCTTY | O_CLOEXEC;
    if (exclusive) flags |= O_EXCL;
    int fd = Retry([&] { return ::open(name.c_str(), flags, 0666); });
    if (fd < 0) return Failure(errno);
    return Checked(fd);
  }

  OsResult Close(int handle) override {
    // A close interrupted by a signal has released the descriptor already on Linux, so it is
    // not repeated.
    if (::close(handle) != 0 && errno != EINTR) return Failure(errno);
    return {};
  }

  // May return fewer bytes than asked for; 0 for a nonzero count means the end of the input.
  OsResult Read(int handle, char* data, std::size_t count) override {
    ssize_t n = Retry([&] { return ::read(handle, data, count); });
    if (n < 0) return Failure(errno);
    return {static_cast<std::int64_t>(n)};
  }

  // May take fewer than `count` bytes, as on a pipe or a nearly full disk; the value tells how
  // many, and sending the rest is up to the caller.
  OsResult Write(int handle, const char* data, std::size_t count) override {
    ssize_t n = Retry([&] { return ::write(handle, data, count); });
    if (n < 0) return Failure(errno);
    return {static_cast<std::int64_t>(n)};
  }

  // Sets the file's length without moving the handle's offset, so a writer that goes on from the
  // cut must already stand there or seek.
  OsResult Cut(int handle, std::int64_t position) override {
    int r = Retry([&] { return ::ftruncate(handle, static_cast<off_t>(position)); });
    if (r != 0) {
      // A handle opened for reading only cannot be cut.
      if (errno == EINVAL) return Failure(OsCause::AccessDenied, errno);
      return Failure(errno);
    }
    return {};
  }

  // The value is the new offset from the file's start, whatever `whence` was, so a seek of 0 from
  // the end gives the size. A pipe fails as NotSeekable.
  OsResult Seek(int handle, std::int64_t offset, OsWhence whence) override {
    int how = whence == OsWhence::Start     ? SEEK_SET
              : whence == OsWhence::Current ? SEEK_CUR
                                            : SEEK_END;
    off_t r = Retry([&] { return ::lseek(handle, static_cast<off_t>(offset), how); });
    if (r < 0) return Failure(errno);
    return {static_cast<std::int64_t>(r)};
  }

  // Follows symbolic links. Whatever makes stat fail, a denied directory as much as a missing
  // file, gives the same default info.
  OsFileInfo Inspect(const std::string& name) override {
    struct stat st;
    if (name.empty() || HoldsNul(name) || ::stat(name.c_str(), &st) != 0) return {};
    return InfoOf(st);
  }

  OsFileInfo InspectHandle(int handle) override {
    struct stat st;
    if (::fstat(handle, &st) != 0) return {};
    return InfoOf(st);
  }

  bool IsTerminal(int handle) override { return ::isatty(handle) == 1; }

  // Drops what the terminal driver holds unread; bytes a LineReader has already buffered stay
  // there.
  void DiscardTypedInput(int handle) override {
    if (::isatty(handle) == 1) ::tcflush(handle, TCIFLUSH);
  }

  const char* Environment(const char* name) override { return std::getenv(name); }

  const std::vector<std::string>& Arguments() override { return arguments_; }

 private:
  // A directory opened as a file is refused: reading it would fail later with a worse report.
  OsResult Checked(int fd) {
    // Takes charge of `fd`: a refused one is closed here, since the caller receives no handle to
    // close. If fstat itself fails, the descriptor is passed on.
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      return Failure(OsCause::IsDirectory, EISDIR);
    }
    return {fd};
  }

  std::vector<std::string> arguments_;
};

// Prepares the process: a closed pipe or a file-size limit reaches the program as a failing
// write, and descriptors 0 to 2 are always taken, so that no file opened later lands on them.
void PrepareProcess() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  // open gives the lowest free descriptor, so going upwards it normally lands on `fd` itself; dup2
  // covers the other case. Only EBADF means that the descriptor is closed.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = Retry([&] { return ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY); });
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

}  // namespace

std::string DescribeOsError(int error) {
  switch (error) {
    // strerror(0) would give a text such as "Success", so no error gives an empty string.
    case 0:
      return {};
    case EPIPE:
      return "broken pipe";
    case ENOSPC:
      return "no space left on device";
    case EDQUOT:
      return "disk quota exceeded";
    case EFBIG:
      return "file too large";
    case EIO:
      return "input/output error";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EROFS:
      return "read-only file system";
    case EBADF:
      return "not open for this transfer";
    case ESPIPE:
      return "not seekable";
    case EAGAIN:
      return "device not ready";
    case ENXIO:
      return "no such device";
    case ENODEV:
      return "no such device";
    case EISDIR:
      return "is a directory";
    default: {
      std::string text = std::strerror(error);
      // Lowers the first letter to match the fixed texts above: "Invalid argument" becomes
      // "invalid argument".
      if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
      return text;
    }
  }
}

// The preparation changes signal handling for the whole process and must come before files are
// opened, or one of them could take a free descriptor from 0 to 2.
std::unique_ptr<Os> MakePosixOs(int argc, char** argv) {
  PrepareProcess();
  return std::make_unique<PosixOs>(argc, argv);
}

}  // namespace zelkova
