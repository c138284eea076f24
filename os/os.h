// Os: the operating-system services of the process, by concern, and the process's own
// arguments and environment.
//
// The services come as three narrow interfaces, each in a header of its own: OsFiles
// (os-files.h: opening, transfers, names, folders), OsTerminal (os-terminal.h: what is a
// terminal, its size, key input) and OsSignals (os-signals.h: terminal events, stopping and
// signalling the process, window changes). Os is the three at once, and adds what belongs to
// the process itself rather than to a concern: its arguments and its environment.
//
// Os is composed of the three, rather than handing out a reference to each, so that a call
// site stays `os.Read(...)` or `os.Suspend()` whatever the concern, and the objects of a run
// keep one reference to the one Os that main makes. A part that needs one concern alone takes
// that interface (WriteAll and FileHandle take OsFiles, OutputIsTerminal takes OsTerminal),
// and an Os binds to it as it is. POSIX gives each concern a file of its own (posix-files.cpp,
// posix-terminal.cpp, posix-signals.cpp), which PosixOs (posix-os.cpp) puts together. A test
// double builds on the one fake terminal (fake-terminal-double.h), a whole Os with its console
// in memory, and overrides the calls of the concern it fakes: FilesDouble the files,
// ScriptedOs the writes, FakeScreen (terminal/) the screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "os/os-files.h"
#include "os/os-result.h"
#include "os/os-signals.h"
#include "os/os-terminal.h"

namespace zelkova {

class Os : public OsFiles, public OsTerminal, public OsSignals {
 public:
  // The value of an environment variable, or nullptr.
  virtual const char* Environment(const char* name) = 0;
  // The command-line arguments after the program name.
  virtual const std::vector<std::string>& Arguments() = 0;
};

// The two questions about where output goes, each answered here alone.
//
// Is `handle` a terminal? Records sent to a terminal show every byte as text or as a glyph,
// so that no control byte of the data reaches a terminal raw.
bool OutputIsTerminal(OsTerminal& terminal, int handle = kStandardOutput);
// Does standard output take cursor sequences? Only a terminal does (OutputIsTerminal), and
// only when TERM is set and not "dumb"; otherwise the screen is neither cleared nor placed.
bool OutputTakesCursorSequences(Os& os);

// The process's own services. Construction prepares the process: SIGPIPE and SIGXFSZ are
// ignored, and any of descriptors 0, 1 and 2 that is closed is opened on /dev/null.
std::unique_ptr<Os> MakePosixOs(int argc, char** argv);

}  // namespace zelkova
