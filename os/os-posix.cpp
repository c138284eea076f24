// The operating-system services on POSIX: the one file of the unit layer that calls the system.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "os/os.h"

namespace zelkova {
namespace {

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
    case ENXIO:
      return OsCause::NoReader;
    default:
      return OsCause::Other;
  }
}

OsResult Failure(int error) { return {0, CauseOf(error), error}; }
OsResult Failure(OsCause cause, int error) { return {0, cause, error}; }

bool HoldsNul(const std::string& name) { return name.find('\0') != std::string::npos; }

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

// Repeats a call while a signal interrupts it.
template <typename Call>
auto Retry(Call call) {
  for (;;) {
    auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

// The terminal in key input, as the signal handlers need it. A handler reaches nothing but
// static storage, so this is the one piece of state kept outside the objects of a run; it
// belongs to the process's terminal, of which there is one.
struct KeyInputState {
  volatile sig_atomic_t active = 0;
  int fd = -1;
  termios saved{};  // the modes before key input
  termios keys{};   // the modes of key input
};
KeyInputState keyInput;
volatile sig_atomic_t resumedSeen = 0;
volatile sig_atomic_t resizedSeen = 0;
volatile sig_atomic_t windowChanges = 0;
bool watchingWindow = false;

// Signals that end the process: the modes go back first.
constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
// Signals that stop it: the modes go back for the while.
constexpr int kStoppingSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

void SetModes(const termios& modes) {
  while (::tcsetattr(keyInput.fd, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
}

void GiveModesBack() {
  if (keyInput.active) SetModes(keyInput.saved);
}

void TakeModesAgain() {
  if (keyInput.active) SetModes(keyInput.keys);
}

void SetHandler(int signal, void (*handler)(int), struct sigaction* previous = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, previous);
}

extern "C" void OnEndingSignal(int signal) {
  GiveModesBack();
  // The signal is blocked while its handler runs: raised again with its default action, it
  // ends the process as soon as the handler returns.
  SetHandler(signal, SIG_DFL);
  ::raise(signal);
}

extern "C" void OnStoppingSignal(int signal) {
  const int savedErrno = errno;
  GiveModesBack();
  SetHandler(signal, SIG_DFL);
  ::raise(signal);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  // The process stops here, and goes on here when it is continued.
  ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  SetHandler(signal, OnStoppingSignal);
  TakeModesAgain();
  resumedSeen = 1;
  errno = savedErrno;
}

extern "C" void OnContinue(int) {
  const int savedErrno = errno;
  TakeModesAgain();
  resumedSeen = 1;
  errno = savedErrno;
}

extern "C" void OnWindowChange(int) {
  windowChanges = windowChanges + 1;
  resizedSeen = 1;
}

bool Ignored(const struct sigaction& action) { return action.sa_handler == SIG_IGN; }

int KeyCharacter(const termios& modes, int index) {
  const cc_t c = modes.c_cc[index];
  return c == _POSIX_VDISABLE ? -1 : static_cast<int>(c);
}

class PosixOs final : public Os {
 public:
  PosixOs(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) arguments_.emplace_back(argv[i]);
  }

  OsResult OpenExisting(const std::string& name, OsAccess access, bool nonBlocking) override {
    if (HoldsNul(name)) return Failure(OsCause::InvalidName, EINVAL);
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

  OsResult Read(int handle, char* data, std::size_t count) override {
    ssize_t n = Retry([&] { return ::read(handle, data, count); });
    if (n < 0) return Failure(errno);
    return {static_cast<std::int64_t>(n)};
  }

  OsResult ReadAt(int handle, std::int64_t offset, char* data, std::size_t count) override {
    ssize_t n = Retry([&] { return ::pread(handle, data, count, static_cast<off_t>(offset)); });
    if (n < 0) return Failure(errno);
    return {static_cast<std::int64_t>(n)};
  }

  OsResult Write(int handle, const char* data, std::size_t count) override {
    ssize_t n = Retry([&] { return ::write(handle, data, count); });
    if (n < 0) return Failure(errno);
    return {static_cast<std::int64_t>(n)};
  }

  OsResult Cut(int handle, std::int64_t position) override {
    int r = Retry([&] { return ::ftruncate(handle, static_cast<off_t>(position)); });
    if (r != 0) {
      // A handle opened for reading only cannot be cut.
      if (errno == EINVAL) return Failure(OsCause::AccessDenied, errno);
      return Failure(errno);
    }
    return {};
  }

  OsResult Seek(int handle, std::int64_t offset, OsWhence whence) override {
    int how = whence == OsWhence::Start     ? SEEK_SET
              : whence == OsWhence::Current ? SEEK_CUR
                                            : SEEK_END;
    off_t r = Retry([&] { return ::lseek(handle, static_cast<off_t>(offset), how); });
    if (r < 0) return Failure(errno);
    return {static_cast<std::int64_t>(r)};
  }

  OsFileInfo Inspect(const std::string& name) override {
    struct stat st;
    OsFileInfo missing;
    missing.missing = OsCause::NotFound;
    if (name.empty() || HoldsNul(name)) return missing;
    if (::stat(name.c_str(), &st) == 0) return InfoOf(st);
    missing.missing = CauseOf(errno);
    struct stat link;
    missing.danglingLink = ::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    return missing;
  }

  OsResult CheckAccess(const std::string& name, OsPermission permission) override {
    if (name.empty() || HoldsNul(name)) return Failure(ENOENT);
    const int mode = permission == OsPermission::Read    ? R_OK
                     : permission == OsPermission::Write ? W_OK
                                                         : W_OK | X_OK;
    if (::faccessat(AT_FDCWD, name.c_str(), mode, AT_EACCESS) != 0) return Failure(errno);
    return {};
  }

  OsFileInfo InspectHandle(int handle) override {
    struct stat st;
    if (::fstat(handle, &st) != 0) return {};
    return InfoOf(st);
  }

  bool IsTerminal(int handle) override { return ::isatty(handle) == 1; }

  void DiscardTypedInput(int handle) override {
    if (::isatty(handle) == 1) ::tcflush(handle, TCIFLUSH);
  }

  const char* Environment(const char* name) override { return std::getenv(name); }

  const std::vector<std::string>& Arguments() override { return arguments_; }

  OsTerminalSize TerminalSize(int handle) override {
    winsize size{};
    if (::ioctl(handle, TIOCGWINSZ, &size) != 0) return {};
    return {size.ws_col, size.ws_row};
  }

  bool StartKeyInput(int handle, OsKeyCharacters& keys) override {
    if (keyInput.active) return false;
    termios saved{};
    if (::tcgetattr(handle, &saved) != 0) return false;
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    keys.interrupt = KeyCharacter(saved, VINTR);
    keys.quit = KeyCharacter(saved, VQUIT);
    keys.suspend = KeyCharacter(saved, VSUSP);
    keys.endOfInput = KeyCharacter(saved, VEOF);
    keys.erase = KeyCharacter(saved, VERASE);
    keys.literalNext = KeyCharacter(saved, VLNEXT);
    keyInput.fd = handle;
    keyInput.saved = saved;
    keyInput.keys = raw;
    resumedSeen = 0;
    resizedSeen = 0;
    // The handlers come first, so that no signal finds the new modes without them.
    std::size_t k = 0;
    for (const int signal : kEndingSignals) InstallUnlessIgnored(signal, OnEndingSignal, k++);
    for (const int signal : kStoppingSignals) InstallUnlessIgnored(signal, OnStoppingSignal, k++);
    InstallUnlessIgnored(SIGCONT, OnContinue, k++);
    InstallUnlessIgnored(SIGWINCH, OnWindowChange, k++);
    keyInput.active = 1;
    if (Retry([&] { return ::tcsetattr(handle, TCSANOW, &raw); }) != 0) {
      keyInput.active = 0;
      RestoreHandlers();
      return false;
    }
    return true;
  }

  void EndKeyInput() override {
    if (!keyInput.active) return;
    SetModes(keyInput.saved);
    keyInput.active = 0;
    RestoreHandlers();
  }

  OsKeys ReadKeys(int handle, char* data, std::size_t count, int timeoutMs) override {
    OsKeys keys;
    pollfd wanted{handle, POLLIN, 0};
    const int ready = ::poll(&wanted, 1, timeoutMs);
    if (ready < 0) {
      keys.wait = errno == EINTR ? OsKeyWait::Interrupted : OsKeyWait::Failed;
      keys.failure = Failure(errno);
      return keys;
    }
    if (ready == 0) {
      keys.wait = OsKeyWait::TimedOut;
      return keys;
    }
    const ssize_t n = ::read(handle, data, count);
    if (n > 0) {
      keys.count = static_cast<std::size_t>(n);
    } else if (n == 0) {
      keys.wait = OsKeyWait::Ended;
    } else if (errno == EINTR || errno == EAGAIN) {
      keys.wait = OsKeyWait::Interrupted;
    } else {
      keys.wait = OsKeyWait::Failed;
      keys.failure = Failure(errno);
    }
    return keys;
  }

  OsTerminalEvents TakeTerminalEvents() override {
    OsTerminalEvents events;
    events.resumed = resumedSeen != 0;
    events.resized = resizedSeen != 0;
    resumedSeen = 0;
    resizedSeen = 0;
    return events;
  }

  void Suspend() override {
    struct sigaction previous {};
    ::sigaction(SIGTSTP, nullptr, &previous);
    if (Ignored(previous)) return;
    GiveModesBack();
    SetHandler(SIGTSTP, SIG_DFL);
    // A signal that a process sends to itself is taken before kill returns: the process stops
    // here, or, in an orphaned process group, the signal is dropped.
    ::kill(0, SIGTSTP);
    ::sigaction(SIGTSTP, &previous, nullptr);
    TakeModesAgain();
  }

  void RaiseSignal(OsSignal signal) override {
    // The handler of key input gives the modes back before the signal takes effect.
    ::kill(0, signal == OsSignal::Interrupt ? SIGINT : SIGQUIT);
  }

  std::uint32_t WindowChanges() override {
    if (!watchingWindow) {
      watchingWindow = true;
      SetHandler(SIGWINCH, OnWindowChange);
    }
    return static_cast<std::uint32_t>(windowChanges);
  }

  void WaitForWindowChange(std::uint32_t seen) override {
    WindowChanges();
    sigset_t block;
    sigset_t old;
    sigemptyset(&block);
    sigaddset(&block, SIGWINCH);
    ::sigprocmask(SIG_BLOCK, &block, &old);
    sigset_t waiting = old;
    sigdelset(&waiting, SIGWINCH);
    while (static_cast<std::uint32_t>(windowChanges) == seen) ::sigsuspend(&waiting);
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
  }

  std::vector<OsFolderEntry> ListFolder(const std::string& path) override {
    std::vector<OsFolderEntry> entries;
    if (HoldsNul(path)) return entries;
    const std::string folder = path.empty() ? std::string(".") : path;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return entries;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      bool directory = entry->d_type == DT_DIR;
      if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
        struct stat st;
        const std::string full = folder + "/" + name;
        directory = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      }
      entries.push_back({name, directory});
    }
    ::closedir(dir);
    return entries;
  }

 private:
  // Installs `handler` for `signal` unless the signal is ignored, which it then stays; keeps
  // the disposition it had in slot `k`.
  void InstallUnlessIgnored(int signal, void (*handler)(int), std::size_t k) {
    Previous& p = previous_[k];
    p.signal = signal;
    ::sigaction(signal, nullptr, &p.action);
    p.installed = !Ignored(p.action);
    if (p.installed) SetHandler(signal, handler);
  }

  void RestoreHandlers() {
    for (Previous& p : previous_) {
      if (p.installed) ::sigaction(p.signal, &p.action, nullptr);
      p.installed = false;
    }
  }

  struct Previous {
    int signal = 0;
    bool installed = false;
    struct sigaction action {};
  };
  Previous previous_[std::size(kEndingSignals) + std::size(kStoppingSignals) + 2];

  // A directory opened as a file is refused: reading it would fail later with a worse report.
  OsResult Checked(int fd) {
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
      if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
      return text;
    }
  }
}

std::unique_ptr<Os> MakePosixOs(int argc, char** argv) {
  PrepareProcess();
  return std::make_unique<PosixOs>(argc, argv);
}

}  // namespace zelkova
