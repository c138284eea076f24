// Tests of the POSIX services: the causes of failures, no translation, and calls repeated
// when a signal interrupts them.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "os/os.h"
#include "os/test-child.h"

namespace zelkova {
namespace {

using testing::ChildSetup;
using testing::ReadWholeFile;
using testing::RunChild;
using testing::TempFolder;
using testing::WriteWholeFile;

// Each test has its own Os and temporary folder. An argc of 0 keeps the constructor from touching
// the null argv. MakePosixOs also changes the test process itself: SIGPIPE is ignored from then
// on, which FailuresOfTransfers relies on.
class PosixOsTest : public ::testing::Test {
 protected:
  std::unique_ptr<Os> os_ = MakePosixOs(0, nullptr);
  TempFolder folder_;
};

// The calls run while the table is being built, so "file" and "dir" must be made before it. The
// loop only compares the stored results.
TEST_F(PosixOsTest, CausesOfFailures) {
  WriteWholeFile(folder_ / "file", "x");
  std::filesystem::create_directory(folder_ / "dir");
  struct Case {
    int line;
    OsResult result;
    OsCause cause;
  };
  // The causes come by different ways: "file/below" fails with ENOTDIR, the read-only open of
  // "dir" succeeds and is refused by Checked, the embedded zero is refused before any system call,
  // and 300 characters exceed the usual limit of 255 for one name.
  const Case cases[] = {
      {__LINE__, os_->OpenExisting(folder_ / "missing", OsAccess::ReadOnly, false),
       OsCause::NotFound},
      {__LINE__, os_->OpenExisting(folder_ / "file/below", OsAccess::ReadOnly, false),
       OsCause::NotFound},
      {__LINE__, os_->Create(folder_ / "file", true), OsCause::Exists},
      {__LINE__, os_->OpenExisting(folder_ / "dir", OsAccess::ReadOnly, false),
       OsCause::IsDirectory},
      {__LINE__, os_->Create(folder_ / "dir", false), OsCause::IsDirectory},
      {__LINE__, os_->OpenExisting(std::string("fi\0le", 5), OsAccess::ReadOnly, false),
       OsCause::InvalidName},
      {__LINE__, os_->Create(folder_ / std::string(300, 'n'), false), OsCause::InvalidName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.result.cause, c.cause);
    // The errno value must be there even where the service refused the name or the folder itself,
    // since reports take their text from it.
    EXPECT_NE(c.result.error, 0);
  }
}

TEST_F(PosixOsTest, FilesPassBytesUnchanged) {
  OsResult created = os_->Create(folder_ / "bytes", false);
  ASSERT_TRUE(created.ok());
  int fd = static_cast<int>(created.value);
  // Descriptors 0 to 2 were filled by MakePosixOs, so a new file cannot land on one.
  EXPECT_GT(fd, 2);
  // The length is given because the zero byte would otherwise end the string. CR LF, 0x1A and 0xFF
  // are bytes that a text-mode layer might change or take for the end.
  const std::string bytes("a\r\n\x1A\0\xFF\n", 7);
  EXPECT_EQ(os_->Write(fd, bytes.data(), bytes.size()).value, 7);
  EXPECT_EQ(os_->Seek(fd, 0, OsWhence::Start).value, 0);
  char back[16];
  EXPECT_EQ(os_->Read(fd, back, sizeof back).value, 7);
  EXPECT_EQ(std::string(back, 7), bytes);
  // Cutting at 2 keeps "a\r": the end then lies at 2, and the file read back by name holds those
  // two bytes.
  EXPECT_TRUE(os_->Cut(fd, 2).ok());
  EXPECT_EQ(os_->Seek(fd, 0, OsWhence::End).value, 2);
  OsFileInfo info = os_->InspectHandle(fd);
  EXPECT_TRUE(info.regular);
  // Equal inodes show that the handle and the name lead to the same file.
  EXPECT_EQ(info.inode, os_->Inspect(folder_ / "bytes").inode);
  EXPECT_TRUE(os_->Close(fd).ok());
  EXPECT_EQ(ReadWholeFile(folder_ / "bytes"), "a\r");
}

TEST_F(PosixOsTest, PositionedReadsLeaveThePositionWhereItWas) {
  // Ten digits, a zero byte and 0x1A: 12 bytes, the size expected below.
  const std::string bytes("0123456789\0\x1A", 12);
  WriteWholeFile(folder_ / "bytes", bytes);
  OsResult opened = os_->OpenExisting(folder_ / "bytes", OsAccess::ReadOnly, false);
  ASSERT_TRUE(opened.ok());
  const int fd = static_cast<int>(opened.value);
  EXPECT_EQ(os_->InspectHandle(fd).size, 12);
  EXPECT_EQ(os_->Inspect(folder_ / "bytes").size, 12);
  char two[2];
  // Moves the handle's position to 2, a value that no ReadAt below uses as its offset, so a read
  // that moved the position would show in the Seek after it.
  EXPECT_EQ(os_->Read(fd, two, 2).value, 2);
  struct Case {
    int line;
    std::int64_t offset;
    std::size_t count;
    std::string got;
  };
  // At offset 9 three of the 12 bytes remain, so asking for 8 gives 3. At the end (12) and beyond
  // it (400) the read succeeds with 0 bytes.
  const Case cases[] = {
      {__LINE__, 5, 3, "567"},
      {__LINE__, 0, 1, "0"},
      {__LINE__, 9, 8, std::string("9\0\x1A", 3)},  // up to the end of the file
      {__LINE__, 12, 4, ""},
      {__LINE__, 400, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    char back[16];
    const OsResult r = os_->ReadAt(fd, c.offset, back, c.count);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(std::string(back, static_cast<std::size_t>(r.value)), c.got);
    EXPECT_EQ(os_->Seek(fd, 0, OsWhence::Current).value, 2);
  }
  os_->Close(fd);

  // A pipe has no size and no positions.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_EQ(os_->InspectHandle(fds[0]).size, 0);
  char one;
  // pread on a pipe fails with ESPIPE.
  EXPECT_EQ(os_->ReadAt(fds[0], 0, &one, 1).cause, OsCause::NotSeekable);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST_F(PosixOsTest, FailuresOfTransfers) {
  // Linux's /dev/full opens normally and fails each write with ENOSPC, so a full disk can be
  // tested without filling one.
  OsResult full = os_->OpenExisting("/dev/full", OsAccess::WriteOnly, false);
  ASSERT_TRUE(full.ok());
  EXPECT_EQ(os_->Write(static_cast<int>(full.value), "x", 1).cause, OsCause::NoSpace);
  os_->Close(static_cast<int>(full.value));

  WriteWholeFile(folder_ / "file", "x");
  OsResult readOnly = os_->OpenExisting(folder_ / "file", OsAccess::ReadOnly, false);
  ASSERT_TRUE(readOnly.ok());
  int fd = static_cast<int>(readOnly.value);
  // Both calls on the read-only handle must give AccessDenied, though by different ways: Cut maps
  // EINVAL itself, while the write's EBADF goes through CauseOf.
  EXPECT_EQ(os_->Cut(fd, 0).cause, OsCause::AccessDenied);
  EXPECT_EQ(os_->Write(fd, "x", 1).cause, OsCause::AccessDenied);
  os_->Close(fd);

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_EQ(os_->Seek(fds[0], 0, OsWhence::Start).cause, OsCause::NotSeekable);
  ::close(fds[0]);
  // With the reading end closed the write fails with EPIPE. Were SIGPIPE not ignored, it would end
  // the test process instead.
  EXPECT_EQ(os_->Write(fds[1], "x", 1).cause, OsCause::BrokenPipe);
  ::close(fds[1]);
  EXPECT_EQ(DescribeOsError(EPIPE), "broken pipe");
  EXPECT_EQ(DescribeOsError(ENOSPC), "no space left on device");
}

// Runs in a child because the handler and the interval timer belong to the whole process. Each
// failing step returns a number of its own.
TEST_F(PosixOsTest, InterruptedCallsAreRepeated) {
  ChildSetup setup;
  setup.input = "";
  testing::ChildOutcome r = RunChild(setup, [] {
    std::unique_ptr<Os> os = MakePosixOs(0, nullptr);
    struct sigaction action {};
    // The handler is empty but must be there: an ignored signal would not interrupt the read, and
    // the default action of SIGALRM would end the process.
    action.sa_handler = [](int) {};
    action.sa_flags = 0;  // no automatic restart: the read sees EINTR
    ::sigaction(SIGALRM, &action, nullptr);
    int fds[2];
    if (::pipe(fds) != 0) return 2;
    // The writer is forked before the timer starts, and a fork does not inherit timers, so its
    // sleep runs undisturbed.
    pid_t writer = ::fork();
    if (writer == 0) {
      ::usleep(300000);
      if (::write(fds[1], "late", 4) != 4) ::_exit(1);
      ::_exit(0);
    }
    struct itimerval timer {};
    // The first alarm comes after 50 ms and then one every 50 ms, while the bytes come after about
    // 300 ms: the read is interrupted several times before "late" arrives.
    timer.it_value.tv_usec = 50000;
    timer.it_interval.tv_usec = 50000;
    ::setitimer(ITIMER_REAL, &timer, nullptr);
    char buffer[8];
    OsResult got = os->Read(fds[0], buffer, sizeof buffer);
    // A zeroed timer is switched off. This comes before waitpid, which is not repeated here and
    // could be interrupted too.
    timer = {};
    ::setitimer(ITIMER_REAL, &timer, nullptr);
    ::waitpid(writer, nullptr, 0);
    return got.ok() && got.value == 4 ? 0 : 3;
  });
  EXPECT_EQ(r.status, 0);
}

// A child keeps the watch, which lasts to the end of the run, out of the other tests. By default
// SIGWINCH is ignored and SIGCONT does nothing to a running process, so raising them early is
// harmless.
TEST_F(PosixOsTest, TerminalEventsAreSeenForTheWholeRunOnceWatched) {
  ChildSetup setup;
  testing::ChildOutcome r = RunChild(setup, [] {
    std::unique_ptr<Os> os = MakePosixOs(0, nullptr);
    // Before the watch, outside key input, the signals keep their default action.
    ::raise(SIGWINCH);
    ::raise(SIGCONT);
    OsTerminalEvents events = os->TakeTerminalEvents();
    if (events.resized || events.resumed) return 2;
    os->WatchTerminalEvents();
    ::raise(SIGWINCH);
    // raise returns after the handler has run, so the event can be taken without waiting.
    events = os->TakeTerminalEvents();
    if (!events.resized || events.resumed) return 3;
    ::raise(SIGCONT);
    events = os->TakeTerminalEvents();
    if (events.resized || !events.resumed) return 4;
    // Taken once.
    events = os->TakeTerminalEvents();
    if (events.resized || events.resumed) return 5;
    // A pipe is no terminal, whose foreground the process could be in.
    int fds[2];
    if (::pipe(fds) != 0) return 6;
    if (os->InForeground(fds[0])) return 7;
    return 0;
  });
  EXPECT_EQ(r.status, 0);
}

TEST(PosixOsArgumentsTest, ArgumentsAfterTheProgramName) {
  char program[] = "zelkova";
  char first[] = "data.txt";
  char second[] = " ";
  // argv ends with a null pointer that argc does not count: 3 covers the program name and two
  // arguments. The single blank must come through untrimmed.
  char* argv[] = {program, first, second, nullptr};
  std::unique_ptr<Os> os = MakePosixOs(3, argv);
  ASSERT_EQ(os->Arguments().size(), 2u);
  EXPECT_EQ(os->Arguments()[0], "data.txt");
  EXPECT_EQ(os->Arguments()[1], " ");
  EXPECT_NE(os->Environment("PATH"), nullptr);
}

// Changes HOME, so it runs in a child and leaves the test process's environment as it was.
TEST(PosixOsHomeFolderTest, FromHomeOrTheUserDatabase) {
  ChildSetup setup;
  testing::ChildOutcome r = RunChild(setup, [] {
    std::unique_ptr<Os> os = MakePosixOs(0, nullptr);
    ::setenv("HOME", "/some/home", 1);
    if (os->HomeFolder("") != "/some/home") return 2;
    // Without HOME, the own user's entry of the user database.
    ::unsetenv("HOME");
    // getpwuid returns storage that the next getpwnam or getpwuid may overwrite. HomeFolder uses
    // the _r calls with a buffer of its own, so `own` stays valid until the last comparison with
    // it, before root is looked up.
    const passwd* own = ::getpwuid(::getuid());
    if (own == nullptr || os->HomeFolder("") != std::string(own->pw_dir)) return 3;
    ::setenv("HOME", "", 1);
    if (os->HomeFolder("") != std::string(own->pw_dir)) return 4;
    // Another user's is the user database's, whatever HOME says.
    const passwd* root = ::getpwnam("root");
    if (root == nullptr || os->HomeFolder("root") != std::string(root->pw_dir)) return 5;
    if (os->HomeFolder("no-such-user-of-zelkova").has_value()) return 6;
    return 0;
  });
  EXPECT_EQ(r.status, 0);
}

TEST(PosixOsStartTest, BrokenPipeAndFileLimitDoNotEndTheProcess) {
  ChildSetup setup;
  testing::ChildOutcome r = RunChild(setup, [] {
    std::unique_ptr<Os> os = MakePosixOs(0, nullptr);
    // sigaction with a null new action only reads the present one into `current`.
    struct sigaction current {};
    ::sigaction(SIGPIPE, nullptr, &current);
    if (current.sa_handler != SIG_IGN) return 2;
    ::sigaction(SIGXFSZ, nullptr, &current);
    if (current.sa_handler != SIG_IGN) return 3;
    // The keyboard signals keep their default action.
    ::sigaction(SIGINT, nullptr, &current);
    if (current.sa_handler != SIG_DFL) return 4;
    return 0;
  });
  EXPECT_EQ(r.status, 0);
}

}  // namespace
}  // namespace zelkova
