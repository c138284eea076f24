// The operating-system services on POSIX: PosixOs puts the files, the terminal and the signals
// together with the process's arguments and environment; the causes and texts of errno values.
#include "os/posix-os.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zelkova {
namespace {

// Each service call goes unchanged to one of the three parts, which are held by value and live as
// long as this object. A call added to one of the interfaces needs its forwarder here, or the
// class stays abstract and MakePosixOs does not compile.
class PosixOs final : public Os {
 public:
  PosixOs(int argc, char** argv) {
    // Starts at 1 to leave out the program name: an argc of 3 stores argv[1] and argv[2], while 0
    // or 1 stores nothing and does not read argv. The strings are copies, independent of argv
    // afterwards.
    for (int i = 1; i < argc; ++i) arguments_.emplace_back(argv[i]);
  }

  OsResult OpenExisting(const std::string& name, OsAccess access, bool nonBlocking) override {
    return files_.OpenExisting(name, access, nonBlocking);
  }
  OsResult Create(const std::string& name, bool exclusive) override {
    return files_.Create(name, exclusive);
  }
  OsResult Close(int handle) override { return files_.Close(handle); }
  OsResult Read(int handle, char* data, std::size_t count) override {
    return files_.Read(handle, data, count);
  }
  OsResult ReadAt(int handle, std::int64_t offset, char* data, std::size_t count) override {
    return files_.ReadAt(handle, offset, data, count);
  }
  OsResult Write(int handle, const char* data, std::size_t count) override {
    return files_.Write(handle, data, count);
  }
  OsResult Cut(int handle, std::int64_t position) override { return files_.Cut(handle, position); }
  OsResult Seek(int handle, std::int64_t offset, OsWhence whence) override {
    return files_.Seek(handle, offset, whence);
  }
  OsFileInfo Inspect(const std::string& name) override { return files_.Inspect(name); }
  OsResult CheckAccess(const std::string& name, OsPermission permission) override {
    return files_.CheckAccess(name, permission);
  }
  OsFileInfo InspectHandle(int handle) override { return files_.InspectHandle(handle); }
  std::vector<OsFolderEntry> ListFolder(const std::string& path) override {
    return files_.ListFolder(path);
  }
  std::optional<std::string> HomeFolder(const std::string& user) override {
    return files_.HomeFolder(user);
  }

  bool IsTerminal(int handle) override { return terminal_.IsTerminal(handle); }
  void DiscardTypedInput(int handle) override { terminal_.DiscardTypedInput(handle); }
  OsTerminalSize TerminalSize(int handle) override { return terminal_.TerminalSize(handle); }
  bool InForeground(int handle) override { return terminal_.InForeground(handle); }
  bool StartKeyInput(int handle, OsKeyCharacters& keys, const OsKeyInputBytes& bytes) override {
    return terminal_.StartKeyInput(handle, keys, bytes);
  }
  void EndKeyInput() override { terminal_.EndKeyInput(); }
  OsKeys ReadKeys(int handle, char* data, std::size_t count, int timeoutMs) override {
    return terminal_.ReadKeys(handle, data, count, timeoutMs);
  }

  OsTerminalEvents TakeTerminalEvents() override { return signals_.TakeTerminalEvents(); }
  void WatchTerminalEvents() override { signals_.WatchTerminalEvents(); }
  void Suspend() override { signals_.Suspend(); }
  void RaiseSignal(OsSignal signal) override { signals_.RaiseSignal(signal); }
  std::uint32_t WindowChanges() override { return signals_.WindowChanges(); }
  void WaitForWindowChange(std::uint32_t seen) override { signals_.WaitForWindowChange(seen); }

  // The pointer leads into the process's environment and may go stale when the variable is
  // changed; copy the text to keep it.
  const char* Environment(const char* name) override { return std::getenv(name); }
  // The reference is good as long as this object lives.
  const std::vector<std::string>& Arguments() override { return arguments_; }

 private:
  posix::PosixFiles files_;
  posix::PosixTerminal terminal_;
  posix::PosixSignals signals_;
  std::vector<std::string> arguments_;
};

}  // namespace

namespace posix {

// Folds errno values into the causes that callers tell apart. The mapping does not know which call
// failed, so a caller whose errno means something else there sets the cause itself, as Cut does
// with EINVAL.
OsCause CauseOf(int error) {
  switch (error) {
    case ENOENT:
    // ENOTDIR: a part of the path before the last is a file, so nothing can exist below it.
    case ENOTDIR:
      return OsCause::NotFound;
    case EEXIST:
      return OsCause::Exists;
    case EACCES:
    case EPERM:
    case EROFS:
    // EBADF is what a write to a handle opened for reading gives, hence a matter of access.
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
    // Comes from opening a FIFO for writing without waiting while nobody reads it.
    case ENXIO:
      return OsCause::NoReader;
    // Values such as EIO land here; the errno kept in the result still tells them apart.
    default:
      return OsCause::Other;
  }
}

}  // namespace posix

// The listed errors have fixed wording, whatever the system's own text or language; the rest fall
// back on strerror. An error of 0 gives an empty string, as for a NothingWritten result, which
// carries no errno.
std::string DescribeOsError(int error) {
  switch (error) {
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
    case ENODEV:
      return "no such device";
    case EISDIR:
      return "is a directory";
    default: {
      // Copied at once, since a later strerror may reuse its buffer.
      std::string text = std::strerror(error);
      // Lowers a leading ASCII capital to match the fixed texts: "No such file or directory"
      // becomes "no such file or directory". Other first characters stay, and the test for empty
      // text comes before text[0] is read.
      if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
      return text;
    }
  }
}

// Both preparations act on the whole process and outlast the returned object. They come first,
// before the services can open or write anything. A second call finds the descriptors taken and
// leaves them.
std::unique_ptr<Os> MakePosixOs(int argc, char** argv) {
  // A closed pipe or a file-size limit reaches the program as a failing write, and descriptors
  // 0 to 2 are always taken, so that no file opened later lands on them.
  posix::IgnoreWriteSignals();
  posix::TakeStandardDescriptors();
  return std::make_unique<PosixOs>(argc, argv);
}

}  // namespace zelkova
