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

// The size of a terminal in character cells; 0 where it is not known.
struct OsTerminalSize {
  int columns = 0;
  int rows = 0;
};

// The characters that the terminal's settings give to the signals and to the end of input, as
// they stood when key input started; -1 for a setting that is switched off.
struct OsKeyCharacters {
  int interrupt = -1;    // VINTR, usually Ctrl-C
  int quit = -1;         // VQUIT, usually Ctrl-backslash
  int suspend = -1;      // VSUSP, usually Ctrl-Z
  int endOfInput = -1;   // VEOF, usually Ctrl-D
  int erase = -1;        // VERASE, usually Backspace
  int literalNext = -1;  // VLNEXT, usually Ctrl-V
};

// How a wait for keys ended.
enum class OsKeyWait : std::uint8_t {
  Keys,         // `count` bytes arrived
  TimedOut,     // nothing arrived in the time given
  Interrupted,  // a signal came first: see TakeTerminalEvents
  Ended,        // the terminal has hung up
  Failed,       // the read failed: `failure`
};

struct OsKeys {
  OsKeyWait wait = OsKeyWait::Keys;
  std::size_t count = 0;
  OsResult failure;
};

// What happened to the process and its terminal since TakeTerminalEvents was last called.
struct OsTerminalEvents {
  bool resumed = false;  // the process was stopped and has been continued
  bool resized = false;  // the terminal's size changed
};

// The signals that the terminal's keys stand for.
enum class OsSignal : std::uint8_t { Interrupt, Quit };

// One entry of a folder: its name (neither "." nor "..") and whether it is a folder or a
// symbolic link to one.
struct OsFolderEntry {
  std::string name;
  bool directory = false;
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
  virtual bool IsTerminal(int handle) = 0;
  // Drops typed input that was not read yet (a terminal only).
  virtual void DiscardTypedInput(int handle) = 0;
  // The value of an environment variable, or nullptr.
  virtual const char* Environment(const char* name) = 0;
  // The command-line arguments after the program name.
  virtual const std::vector<std::string>& Arguments() = 0;

  // The size of the terminal `handle`; zeros when it is no terminal or its size is not known.
  virtual OsTerminalSize TerminalSize(int handle) = 0;
  // Puts the terminal `handle` into key input: each key arrives as it is typed, unechoed and
  // untranslated (Enter as CR), and the interrupt, quit and suspend characters arrive as keys
  // instead of raising their signals; output is processed as before. `keys` receives the
  // terminal's special characters. The modes it had come back with EndKeyInput, and also at
  // every signal that ends or stops the process meanwhile; a process continued after a stop is
  // put into key input again. False, changing nothing, when the modes cannot be set.
  virtual bool StartKeyInput(int handle, OsKeyCharacters& keys) = 0;
  // Gives the terminal back the modes it had before StartKeyInput; nothing without key input.
  virtual void EndKeyInput() = 0;
  // Reads the keys typed on `handle` in key input, at most `count` bytes, waiting at most
  // `timeoutMs` milliseconds for the first (-1: as long as it takes).
  virtual OsKeys ReadKeys(int handle, char* data, std::size_t count, int timeoutMs) = 0;
  // What happened since the last call; a call during key input asks for the signals that
  // interrupt ReadKeys.
  virtual OsTerminalEvents TakeTerminalEvents() = 0;
  // Stops the process group as the terminal's suspend character does, the terminal's modes
  // given back for the while; returns once the process is continued, in key input again if it
  // was. Returns at once where stopping is not allowed (an orphaned process group).
  virtual void Suspend() = 0;
  // Sends `signal` to the process group, as the terminal's key would, the terminal's modes
  // given back first; returns only where the signal is ignored, in key input again.
  virtual void RaiseSignal(OsSignal signal) = 0;
  // The count of the changes of the window size seen since the first call.
  virtual std::uint32_t WindowChanges() = 0;
  // Waits until WindowChanges differs from `seen`.
  virtual void WaitForWindowChange(std::uint32_t seen) = 0;
  // The entries of the folder `path` ("" is the working folder) in no particular order;
  // empty when it cannot be read.
  virtual std::vector<OsFolderEntry> ListFolder(const std::string& path) = 0;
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
