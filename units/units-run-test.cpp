// Tests of whole runs in a child process: the start-up decisions, the report and the exit
// status, the closing at both ends, console input from a pipe and from a terminal, and the
// permission cases as an unprivileged user.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <string>

#include "os/test-child.h"
#include "units/test-support.h"
#include "units/units.h"

namespace zelkova {
namespace {

using testing::ChildOutcome;
using testing::ChildSetup;
using testing::ReadRecord;
using testing::ReadWholeFile;
using testing::RunChild;
using testing::Stdin;
using testing::Stdout;
using testing::TempFolder;
using testing::WriteRecord;
using testing::WriteWholeFile;

// Runs `body` as a whole run on the process's own services, in a child.
ChildOutcome RunUnits(const ChildSetup& setup, const std::function<void(Units&)>& body,
                      std::vector<std::string> arguments = {}) {
  // The lambda runs in the child and its return value becomes the exit status, so settings made by
  // `body`, such as a resource limit, stay out of the test process.
  return RunChild(setup, [&] {
    std::string program = "zelkova";
    std::vector<char*> argv{program.data()};
    // argv holds pointers into `program` and `arguments`, not copies. Both strings must stay
    // unchanged while the Os and the units use them.
    for (std::string& a : arguments) argv.push_back(a.data());
    // Declared before `units`, so it is destroyed after them: the unit table keeps a reference to
    // the Os and closes its handles through it.
    std::unique_ptr<Os> os = MakePosixOs(static_cast<int>(argv.size()), argv.data());
    Units units(*os);
    testing::UseDialogueFileNamePrompt(units);
    return units.Run([&] { body(units); });
  });
}

TEST(UnitsRunTest, NormalEnd) {
  ChildSetup setup;
  // The first character of a console record controls the line and is not shown, so " done" comes
  // out as "done".
  ChildOutcome r = RunUnits(setup, [](Units& u) { WriteRecord(u, kConsoleUnit, " done"); });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "done\r\n");
  EXPECT_EQ(r.err, "");
}

TEST(UnitsRunTest, ErrorStopReportAndStatus) {
  TempFolder folder;
  ChildSetup setup;
  // One line only: it answers the first READ, and the second READ finds the end of the input.
  setup.input = "5\n";
  setup.folder = folder.path();
  ChildOutcome r = RunUnits(setup, [](Units& u) {
    u.OpenUnit(2, "links.txt", OpenStatus::New);
    WriteRecord(u, 2, "(2i3,i2)");
    // The last argument leaves the line open, so whatever the console shows next follows the
    // prompt on the same line.
    WriteRecord(u, kConsoleUnit, " Nodes? ", true);
    EXPECT_EQ(ReadRecord(u, kConsoleUnit), "5");
    WriteRecord(u, kConsoleUnit, " Nodes? ", true);
    ReadRecord(u, kConsoleUnit);  // the input has ended
  });
  EXPECT_EQ(r.status, 1);
  // The message is the number's own text because no question was set. With one set,
  // UnitTable::Stop would add " at " and the quoted question.
  EXPECT_EQ(r.err, "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n");
  // Input is redirected, so the READ leaves the output side as it was: the second prompt is
  // sent whole on the same line, which the closing ends. The output file keeps its line.
  EXPECT_EQ(r.out, "Nodes?  Nodes? \r\n");
  EXPECT_EQ(ReadWholeFile(folder / "links.txt"), "(2i3,i2)\r\n");
}

TEST(UnitsRunTest, MemoryExhaustion) {
  ChildSetup setup;
  ChildOutcome r = RunUnits(setup, [](Units& u) {
    // This statement has ended by the time the exception is thrown. With none in progress, the
    // report falls back on the last one, hence WRITE(CON).
    WriteRecord(u, kConsoleUnit, " a");
    throw std::bad_alloc();
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\r\nrun-time error F6700: WRITE(CON)\r\n- out of memory\r\n");
}

TEST(UnitsRunTest, FailureWhileClosing) {
  TempFolder folder;
  ChildSetup setup;
  setup.folder = folder.path();
  ChildOutcome r = RunUnits(setup, [](Units& u) {
    u.OpenUnit(2, "/dev/full", OpenStatus::Old);
    u.OpenUnit(3, "kept.txt", OpenStatus::New);
    // The record is short enough to wait in the buffer, so the full device is first noticed at the
    // closing. That is why the report says CLOSE and not WRITE.
    WriteRecord(u, 2, "lost");
    WriteRecord(u, 3, "kept");
  });
  EXPECT_EQ(r.status, 1);
  // For a full disk WriteFailureText returns an empty text, which leaves the number's own message,
  // "disk full".
  EXPECT_EQ(r.err, "\r\nrun-time error F6422: CLOSE(/dev/full)\r\n- disk full\r\n");
  // The other units are closed all the same.
  EXPECT_EQ(ReadWholeFile(folder / "kept.txt"), "kept\r\n");
}

TEST(UnitsRunTest, FailuresWhileClosingAreReportedOnce) {
  TempFolder folder;
  testing::MemoryRun run;
  run.units->OpenUnit(2, (folder / "a.txt").string(), OpenStatus::New);
  run.units->OpenUnit(3, (folder / "b.txt").string(), OpenStatus::New);
  run.units->OpenUnit(4, (folder / "c.txt").string(), OpenStatus::New);
  int status = run.units->Run([&] {
    // All three records must still be pending when the faults are added below: the faults are
    // counted by write call, and the first two calls have to be those of the closing.
    for (int unit : {2, 3, 4}) WriteRecord(*run.units, unit, "x");
    // The first two files fail at the closing, the third does not.
    run.os.AddFault(OsOp::Write, 1, OsCause::NoSpace, ENOSPC, FilesDouble::kAnyFile);
    // A different cause from the first fault, so that a report of the second failure in place of
    // the first would show in the text.
    run.os.AddFault(OsOp::Write, 2, OsCause::Other, EIO, FilesDouble::kAnyFile);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(run.os.errors(), "\r\nrun-time error F6422: CLOSE(" + (folder / "a.txt").string() +
                                 ")\r\n- disk full\r\n");
  // A failed call counts too. Sending the output of a or b again after its failure, or reporting b
  // as well, would make this 5 or more.
  EXPECT_EQ(run.os.calls(OsOp::Write), 4);  // a, b and c, and the one report
  EXPECT_EQ(ReadWholeFile(folder / "c.txt"), "x\r\n");
}

TEST(UnitsRunTest, ClosedStandardStreamsAreTakenByTheNullDevice) {
  TempFolder folder;
  ChildSetup setup;
  setup.in = Stdin::Closed;
  setup.out = Stdout::Closed;
  setup.closeStderr = true;
  setup.folder = folder.path();
  // RunUnits is not used here because the descriptors have to be looked at after the Os is made
  // and before any unit opens a file.
  ChildOutcome r = RunChild(setup, [] {
    std::unique_ptr<Os> os = MakePosixOs(0, nullptr);
    // Descriptors 0 to 2 must all be taken by now, since the system gives a new file the lowest
    // free number. A gap ends the child with its own status, such as 11 for standard output.
    for (int fd = 0; fd <= 2; ++fd) {
      if (!os->InspectHandle(fd).exists) return 10 + fd;
    }
    Units units(*os);
    int status = units.Run([&] {
      units.OpenUnit(2, "out.txt", OpenStatus::New);
      WriteRecord(units, 2, "file");
      WriteRecord(units, kConsoleUnit, " screen");
      // This READ stops the run. With standard error closed no report can be compared, so status 1
      // is the only sign that the run got this far.
      ReadRecord(units, kConsoleUnit);  // standard input is empty
    });
    return status;
  });
  EXPECT_EQ(r.status, 1);
  // The file did not land on descriptor 1 or 2: the console output went to the null device.
  EXPECT_EQ(ReadWholeFile(folder / "out.txt"), "file\r\n");
}

TEST(UnitsRunTest, BrokenPipeOnTheConsoleIsOneReport) {
  ChildSetup setup;
  setup.out = Stdout::BrokenPipe;
  ChildOutcome r = RunUnits(setup, [](Units& u) {
    for (int i = 0; i < 10; ++i) WriteRecord(u, kConsoleUnit, " line");
  });
  // Not ended by SIGPIPE: the failed write is reported.
  EXPECT_EQ(r.status, 1);
  // The failed connection is marked and sends nothing more, so the closing does not fail on the
  // same pipe and add a second report.
  EXPECT_EQ(r.err, "\r\nrun-time error F6422: WRITE(CON)\r\n- broken pipe\r\n");
}

TEST(UnitsRunTest, FileSizeLimitIsAFailedWrite) {
  TempFolder folder;
  ChildSetup setup;
  setup.folder = folder.path();
  ChildOutcome r = RunUnits(setup, [](Units& u) {
    struct rlimit limit {
      2048, 2048
    };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    u.OpenUnit(2, "big.txt", OpenStatus::New);
    // Each record takes 12 bytes with its line end, 12000 in all. 170 records make 2040 bytes, and
    // the 171st crosses the limit of 2048.
    for (int i = 0; i < 1000; ++i) WriteRecord(u, 2, "0123456789");
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\r\nrun-time error F6422: WRITE(big.txt)\r\n- file size limit exceeded\r\n");
  // The part that still fitted is kept, so the file ends in the middle of a record, exactly at the
  // limit.
  EXPECT_EQ(ReadWholeFile(folder / "big.txt").size(), 2048u);
}

TEST(UnitsRunTest, ConsoleInputFromAPipe) {
  ChildSetup setup;
  // Three ways for a line to end: CR LF, LF alone, and the end of the input. The brackets written
  // around each record would show a CR left in it.
  setup.input = "data.txt\r\n12\nlast line without end";
  ChildOutcome r = RunUnits(setup, [](Units& u) {
    for (int i = 0; i < 3; ++i)
      WriteRecord(u, kConsoleUnit, " [" + ReadRecord(u, kConsoleUnit) + "]");
    ReadRecord(u, kConsoleUnit);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "[data.txt]\r\n[12]\r\n[last line without end]\r\n");
  EXPECT_EQ(r.err, "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n");
}

TEST(UnitsRunTest, LongPipedInputIsNotLost) {
  ChildSetup setup;
  std::string expected;
  // The numbers 0 to 19999 with their line ends are 108890 bytes, more than the 65536 a Linux pipe
  // holds by default, so the input cannot be passed over in one piece.
  for (int i = 0; i < 20000; ++i) {
    setup.input += std::to_string(i) + "\n";
    expected += std::to_string(i) + "\r\n";
  }
  ChildOutcome r = RunUnits(setup, [](Units& u) {
    for (int i = 0; i < 20000; ++i) {
      std::string line = " ";
      line += ReadRecord(u, kConsoleUnit);
      WriteRecord(u, kConsoleUnit, line);
    }
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, expected.substr(0, expected.size() - 2) + "\r\n");
}

TEST(UnitsRunTest, PromptAndAnswerAtATerminal) {
  ChildSetup setup;
  setup.in = Stdin::Terminal;
  setup.out = Stdout::Terminal;
  setup.input = "42\n";
  ChildOutcome r = RunUnits(setup, [](Units& u) {
    WriteRecord(u, kConsoleUnit, " Nodes? ", true);
    std::string answer = ReadRecord(u, kConsoleUnit);
    // Since both streams are terminals, one connection serves them and the READ counts as having
    // ended the prompt's line. The leading blank is therefore dropped here, unlike that of the
    // second prompt in ErrorStopReportAndStatus.
    WriteRecord(u, kConsoleUnit, " got " + answer + " \x1B\xB0");
  });
  EXPECT_EQ(r.status, 0);
  // The answer's echo is off in this terminal; the glyphs are shown in UTF-8.
  EXPECT_EQ(r.out, "Nodes? got 42 \u2190\u2591\r\n");
}

TEST(UnitsRunTest, CtrlDAtATerminal) {
  ChildSetup setup;
  setup.in = Stdin::Terminal;
  setup.out = Stdout::Terminal;
  // A terminal in line mode hands over "abc" at the first Ctrl-D without a line end. The second
  // has nothing before it and reads as zero bytes, the end of file.
  setup.input = "abc\x04\x04";  // text ended by Ctrl-D, then Ctrl-D on an empty line
  ChildOutcome r = RunUnits(setup, [](Units& u) {
    WriteRecord(u, kConsoleUnit, " [" + ReadRecord(u, kConsoleUnit) + "]");
    ReadRecord(u, kConsoleUnit);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "[abc]\r\n");
  EXPECT_EQ(r.err, "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n");
}

TEST(UnitsRunTest, TypedInputLeftAfterAStopIsDiscarded) {
  for (bool stops : {true, false}) {
    SCOPED_TRACE(stops);
    ChildSetup setup;
    setup.in = Stdin::Terminal;
    setup.out = Stdout::Terminal;
    // The second line stands for typing that a shell would take as a command once the program is
    // gone.
    setup.input = "first\nrm -rf leftover\n";
    ChildOutcome r = RunUnits(setup, [&](Units& u) {
      ::usleep(100000);  // both lines are typed before the first is read
      ReadRecord(u, kConsoleUnit);
      if (stops) u.RaiseErrorStop(ReportNumber::IntegerBadChar);
    });
    EXPECT_EQ(r.status, stops ? 1 : 0);
    // Only a stop throws the waiting input away; after a normal end it is left for the next reader
    // of the terminal.
    EXPECT_EQ(r.inputLeft, stops ? "" : "rm -rf leftover\n");
  }
}

TEST(UnitsRunTest, FileNamePromptAtATerminal) {
  TempFolder folder;
  ChildSetup setup;
  setup.in = Stdin::Terminal;
  setup.out = Stdout::Terminal;
  setup.folder = folder.path();
  // The empty first line is not a name, so the prompt is given again and the second line names the
  // file.
  setup.input = "\nout.txt\n";
  ChildOutcome r = RunUnits(setup, [](Units& u) { WriteRecord(u, 2, "link"); });
  EXPECT_EQ(r.status, 0);
  std::string prompt = "File name missing or blank - please enter file name\r\nUNIT 2? ";
  // The prompts adjoin because the terminal's echo is off: the line end typed after the first one
  // does not appear in the output.
  EXPECT_EQ(r.out, prompt + prompt);
  EXPECT_EQ(ReadWholeFile(folder / "out.txt"), "link\r\n");
}

// The command-line arguments name the files of the implicit opens in their order, whole
// whatever their length.
TEST(UnitsRunTest, ArgumentsNameTheFilesWhole) {
  struct Case {
    int line;
    std::string in;
    std::string out;
  };
  // The second case has names of 154 and 200 characters, both beyond the 132 at which a typed
  // console line is refused, yet within the usual 255 for a file name.
  const Case cases[] = {
      {__LINE__, "in.txt", "out.txt"},
      {__LINE__, std::string(150, 'i') + ".txt", std::string(196, 'o') + ".txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TempFolder folder;
    WriteWholeFile(folder / c.in, "row 1\r\n");
    ChildSetup setup;
    setup.folder = folder.path();
    ChildOutcome r = RunUnits(setup,
                              [](Units& u) {
                                // The argument goes by the order of opening, not by the unit
                                // number. The READ is evaluated before the console WRITE, so unit
                                // 1 is opened first and takes the first name.
                                WriteRecord(u, kConsoleUnit, " " + ReadRecord(u, 1));
                                WriteRecord(u, 2, "out");
                              },
                              {c.in, c.out});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "row 1\r\n");
    EXPECT_EQ(ReadWholeFile(folder / c.out), "out\r\n");
  }
}

TEST(UnitsRunTest, TypedNameLongerThanAConsoleRecord) {
  const std::string prompt = "File name missing or blank - please enter file name\r\nUNIT 2? ";
  for (Stdin in : {Stdin::Pipe, Stdin::Terminal}) {
    SCOPED_TRACE(in == Stdin::Pipe ? "piped" : "typed");
    TempFolder folder;
    ChildSetup setup;
    setup.in = in;
    setup.folder = folder.path();
    // 140 characters exceed the console limit. The valid second line is there to show that the run
    // stops instead of moving on to it.
    setup.input = std::string(140, 'n') + "\nout.txt\n";
    ChildOutcome r = RunUnits(setup, [](Units& u) { WriteRecord(u, 2, "link"); });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, prompt);
    EXPECT_EQ(
        r.err,
        "\r\nrun-time error F6407: OPEN(CON)\r\n- console line of 132 characters or more\r\n");
    // Nothing was made, under the cut name or the next line's.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  }
}

// Permission cases: run as the user nobody when the tests run as root.
class PermissionTest : public ::testing::Test {
 protected:
  ChildOutcome RunUnprivileged(const std::function<void(Units&)>& body) {
    ChildSetup setup;
    // Root passes over the permission bits, so without this the files below would open and the
    // expected failures would not happen.
    setup.unprivileged = true;
    setup.folder = folder_.path();
    return RunUnits(setup, body);
  }
  std::string Make(const std::string& name, const std::string& bytes, int mode) {
    std::string path = folder_ / name;
    // The bytes are written before the mode is set, because a mode such as 0444 would keep an
    // ordinary user from writing them.
    WriteWholeFile(path, bytes);
    ::chmod(path.c_str(), static_cast<mode_t>(mode));
    return path;
  }
  TempFolder folder_;
};

TEST_F(PermissionTest, ReadOnlyOutputFile) {
  Make("out.txt", "old\r\n", 0444);
  ChildOutcome r = RunUnprivileged([](Units& u) {
    u.OpenUnit(2, "out.txt", OpenStatus::Old);  // opened for reading only
    WriteRecord(u, 2, "new");
  });
  EXPECT_EQ(r.status, 1);
  // Opening succeeds, and the refusal comes with the WRITE. StopWrite gives denied access its own
  // number, apart from the F6422 of other failed writes.
  EXPECT_EQ(r.err, "\r\nrun-time error F6421: WRITE(out.txt)\r\n- access denied while writing\r\n");
  EXPECT_EQ(ReadWholeFile(folder_ / "out.txt"), "old\r\n");
}

TEST_F(PermissionTest, UnreadableDataFile) {
  Make("secret.txt", "1\r\n", 0000);
  ChildOutcome r = RunUnprivileged([](Units& u) {
    // Finding out whether a file exists needs access to its folder only, so mode 0000 does not
    // hide it; the OPEN that follows is what fails.
    EXPECT_TRUE(u.InquireExists("secret.txt"));
    u.OpenUnit(1, "secret.txt", OpenStatus::Old);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\r\nrun-time error F6414: OPEN(secret.txt)\r\n- access denied\r\n");
}

TEST_F(PermissionTest, WriteOnlyDataFile) {
  Make("drop.txt", "1\r\n", 0222);
  ChildOutcome r = RunUnprivileged([](Units& u) {
    u.OpenUnit(1, "drop.txt", OpenStatus::Old);  // opened for writing only
    ReadRecord(u, 1);
  });
  EXPECT_EQ(r.status, 1);
  // The first 42 characters run up to and including "- ". The cause after them is left out of the
  // comparison.
  EXPECT_EQ(r.err.substr(0, 42), "\r\nrun-time error F6500: READ(drop.txt)\r\n- ");
}

TEST_F(PermissionTest, NewFileInAFolderWithoutWriteAccess) {
  // Mode 0555 lets the folder be entered and listed but not changed, so creating the file fails at
  // the OPEN, before any record is written.
  std::string locked = folder_ / "locked";
  ::mkdir(locked.c_str(), 0555);
  ChildOutcome r =
      RunUnprivileged([](Units& u) { u.OpenUnit(2, "locked/new.txt", OpenStatus::New); });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\r\nrun-time error F6414: OPEN(locked/new.txt)\r\n- access denied\r\n");
}

}  // namespace
}  // namespace zelkova
