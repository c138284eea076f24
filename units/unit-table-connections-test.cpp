// Tests of UnitTable's connection statements: OPEN, INQUIRE, REWIND and the implicit open with
// its file-name prompt, on real files in a temporary folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "os/test-child.h"
#include "terminal/fake-screen-double.h"
#include "units/test-support.h"

namespace zelkova {
namespace {

using testing::MemoryRun;
using testing::ReadRecord;
using testing::ReadWholeFile;
using testing::Stops;
using testing::StopText;
using testing::TempFolder;
using testing::WriteRecord;
using testing::WriteWholeFile;

constexpr char kPrompt[] = "File name missing or blank - please enter file name\r\nUNIT ";

// A name as the connection statements use it: leading and trailing blanks removed.
std::string Trimmed(const std::string& name) {
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// Removes everything in the current folder.
void EmptyCurrentFolder() {
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::filesystem::remove_all(entry.path());
  }
}

// Works in a temporary folder, so that names are short and device names meet no files.
class ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }
  void Start(std::vector<std::string> reads, std::vector<std::string> arguments = {},
             bool inputTerminal = false) {
    run_ = std::make_unique<MemoryRun>(std::move(reads), inputTerminal);
    run_->os.SetArguments(std::move(arguments));
  }
  Units& units() { return *run_->units; }

  TempFolder folder_;
  std::filesystem::path previous_;
  std::unique_ptr<MemoryRun> run_ = std::make_unique<MemoryRun>();
};

TEST_F(ConnectionTest, OpenFailuresAndTheirReports) {
  WriteWholeFile("exists.txt", "x\r\n");
  std::filesystem::create_directory("folder");
  struct Case {
    int line;
    int unit;
    std::string name;
    OpenStatus status;
    int number;
    std::string reported;
  };
  const Case cases[] = {
      {__LINE__, 1, "missing.txt", OpenStatus::Old, 6416, "missing.txt"},
      {__LINE__, 2, "  exists.txt  ", OpenStatus::New, 6415, "exists.txt"},
      {__LINE__, 2, "folder", OpenStatus::Old, 6414, "folder"},
      {__LINE__, 2, "folder", OpenStatus::Unknown, 6414, "folder"},
      {__LINE__, 2, std::string("ab\0c", 4), OpenStatus::Unknown, 6412, std::string("ab\0c", 4)},
      {__LINE__, 2, "no/such/folder/x", OpenStatus::New, 6416, "no/such/folder/x"},
      {__LINE__, 40000, "exists.txt", OpenStatus::Old, 6314, "exists.txt"},
      {__LINE__, -32768, "exists.txt", OpenStatus::Old, 6314, "exists.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Start({});
    EXPECT_TRUE(Stops([&] { units().OpenUnit(c.unit, c.name, c.status); }, c.number,
                      StatementKind::Open, c.reported));
  }
}

TEST_F(ConnectionTest, ImplicitOpenOfAUnitOutOfRange) {
  // Refused before a name is taken: no argument is used and no earlier name is reported.
  Start({}, {"out.txt"});
  units().OpenUnit(1, "first.txt", OpenStatus::New);
  for (int unit : {40000, -40000}) {
    SCOPED_TRACE(unit);
    EXPECT_TRUE(
        Stops([&] { static_cast<void>(units().StartWrite(unit)); }, 6314, StatementKind::Open, ""));
    EXPECT_TRUE(
        Stops([&] { static_cast<void>(units().StartRead(unit)); }, 6314, StatementKind::Open, ""));
  }
  WriteRecord(units(), 2, "x");
  units().CloseAllUnits();
  EXPECT_EQ(ReadWholeFile("out.txt"), "x\r\n");
}

TEST_F(ConnectionTest, RefusalsFromTheSystem) {
  struct Case {
    int line;
    OsCause cause;
    int error;
    int number;
  };
  const Case cases[] = {
      {__LINE__, OsCause::TooManyFiles, EMFILE, 6417},
      {__LINE__, OsCause::AccessDenied, EACCES, 6414},
      {__LINE__, OsCause::InvalidName, ENAMETOOLONG, 6412},
      {__LINE__, OsCause::Other, EIO, 6414},
  };
  WriteWholeFile("data.txt", "1\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Start({});
    run_->os.AddFault(OsOp::Open, 1, c.cause, c.error, FilesDouble::kAnyHandle, true);
    EXPECT_TRUE(Stops([&] { units().OpenUnit(1, "data.txt", OpenStatus::Old); }, c.number,
                      StatementKind::Open, "data.txt"));
  }
}

TEST_F(ConnectionTest, AllSlotsInUse) {
  for (int unit = 1; unit <= 20; ++unit) {
    std::string name = "f";
    name += std::to_string(unit);
    units().OpenUnit(unit + 10, name, OpenStatus::New);
  }
  EXPECT_TRUE(Stops([&] { units().OpenUnit(99, "f21", OpenStatus::New); }, 6418,
                    StatementKind::Open, "f21"));
  // Nothing was created for the refused open.
  EXPECT_FALSE(std::filesystem::exists("f21"));
}

TEST_F(ConnectionTest, SameFileUnderAnyNameIsRefusedBeforeAnythingIsCut) {
  WriteWholeFile("data.txt", "1 2\r\n3 4\r\n");
  std::filesystem::create_symlink("data.txt", "link.txt");
  std::filesystem::create_hard_link("data.txt", "hard.txt");
  std::string absolute = (std::filesystem::current_path() / "data.txt").string();
  for (const std::string& name : {std::string("data.txt"), std::string("./data.txt"),
                                  std::string("link.txt"), std::string("hard.txt"), absolute}) {
    SCOPED_TRACE(name);
    Start({});
    units().OpenUnit(1, "data.txt", OpenStatus::Old);
    EXPECT_TRUE(Stops([&] { units().OpenUnit(2, name, OpenStatus::Old); }, 6413,
                      StatementKind::Open, name));
    EXPECT_EQ(ReadWholeFile("data.txt"), "1 2\r\n3 4\r\n");
  }
  // The same file by an implicit open, too.
  Start({}, {"./data.txt"});
  units().OpenUnit(1, "data.txt", OpenStatus::Old);
  EXPECT_TRUE(
      Stops([&] { WriteRecord(units(), 2, "x"); }, 6413, StatementKind::Open, "./data.txt"));
  EXPECT_EQ(ReadWholeFile("data.txt"), "1 2\r\n3 4\r\n");
}

TEST_F(ConnectionTest, NamesAreComparedExactly) {
  WriteWholeFile("data.txt", "1\r\n");
  units().OpenUnit(1, "data.txt", OpenStatus::Old);
  EXPECT_FALSE(units().InquireExists("DATA.TXT"));
  units().OpenUnit(2, "DATA.TXT", OpenStatus::New);
  WriteRecord(units(), 2, "2");
  units().CloseAllUnits();
  EXPECT_EQ(ReadWholeFile("data.txt"), "1\r\n");
  EXPECT_EQ(ReadWholeFile("DATA.TXT"), "2\r\n");
}

TEST_F(ConnectionTest, ReopeningAUnit) {
  WriteWholeFile("a.txt", "a\r\n");
  units().OpenUnit(2, "a.txt", OpenStatus::Old);
  EXPECT_EQ(ReadRecord(units(), 2), "a");
  // The same name again keeps the connection and its position.
  units().OpenUnit(2, "a.txt", OpenStatus::Old);
  EXPECT_TRUE(Stops([&] { ReadRecord(units(), 2); }, 6501, StatementKind::Read, "a.txt"));
  // Another name closes it first, writing its output.
  Start({});
  units().OpenUnit(2, "a.txt", OpenStatus::Old);
  WriteRecord(units(), 2, "new");
  units().OpenUnit(2, "b.txt", OpenStatus::New);
  EXPECT_EQ(ReadWholeFile("a.txt"), "new\r\n");
  WriteRecord(units(), 2, "b");
  units().CloseAllUnits();
  EXPECT_EQ(ReadWholeFile("b.txt"), "b\r\n");
}

TEST_F(ConnectionTest, NewFilesGetTheUsualPermissions) {
  mode_t old = ::umask(022);
  units().OpenUnit(2, "new.txt", OpenStatus::New);
  ::umask(old);
  auto perms = std::filesystem::status("new.txt").permissions();
  EXPECT_EQ(perms, std::filesystem::perms(0644));
}

TEST_F(ConnectionTest, InquireExists) {
  WriteWholeFile("data.txt", "1\r\n");
  std::filesystem::create_directory("folder");
  struct Case {
    int line;
    std::string name;
    bool exists;
  };
  const Case cases[] = {
      {__LINE__, "data.txt", true},
      {__LINE__, "  data.txt ", true},
      {__LINE__, "DATA.TXT", false},
      {__LINE__, "missing.txt", false},
      {__LINE__, "folder", true},
      {__LINE__, "", false},
      {__LINE__, "     ", false},
      // The device words themselves, in upper case, blanks trimmed.
      {__LINE__, "CON", true},
      {__LINE__, "USER", true},
      {__LINE__, "ERR", true},
      {__LINE__, "PRN", true},
      {__LINE__, "LPT1", true},
      {__LINE__, "COM1", true},
      {__LINE__, "AUX", true},
      {__LINE__, "LINE", true},
      {__LINE__, "  NUL  ", true},
      // Every other spelling is a file name, and no such file exists.
      {__LINE__, "PRN.TXT", false},
      {__LINE__, "nul", false},
      {__LINE__, "Con", false},
      {__LINE__, "user.dat", false},
      {__LINE__, "lpt1", false},
      {__LINE__, "aux.txt", false},
      {__LINE__, "NUL.DAT", false},
      {__LINE__, "CON.", false},
      {__LINE__, "xNUL", false},
      {__LINE__, "aux.x.y", false},
      {__LINE__, "console", false},
      {__LINE__, "CONSOLE", false},
      {__LINE__, "C ON", false},
      {__LINE__, std::string("data.txt\0x", 10), false},
      {__LINE__, std::string("NUL\0", 4), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(units().InquireExists(c.name), c.exists);
    EXPECT_EQ(UnitsInternal::statementKind(units()), StatementKind::Inquire);
  }
}

TEST_F(ConnectionTest, AFileBeatsADeviceName) {
  WriteWholeFile("USER", "typed\r\n");
  WriteWholeFile("ERR", "");
  WriteWholeFile("NUL", "");
  EXPECT_TRUE(units().InquireExists("NUL"));
  units().OpenUnit(1, "USER", OpenStatus::Old);
  EXPECT_EQ(ReadRecord(units(), 1), "typed");
  units().OpenUnit(2, "ERR", OpenStatus::Old);
  WriteRecord(units(), 2, "logged");
  units().OpenUnit(3, "NUL", OpenStatus::Old);
  WriteRecord(units(), 3, "kept");
  // A file is held by one unit only, whatever its name.
  EXPECT_TRUE(Stops([&] { units().OpenUnit(4, "NUL", OpenStatus::Old); }, 6413, StatementKind::Open,
                    "NUL"));
  units().CloseAllUnits();
  EXPECT_EQ(ReadWholeFile("ERR"), "logged\r\n");
  EXPECT_EQ(ReadWholeFile("NUL"), "kept\r\n");
  EXPECT_EQ(run_->os.output(), "");
  EXPECT_EQ(run_->os.errors(), "");
}

TEST_F(ConnectionTest, Devices) {
  Start({"typed\n"});
  units().OpenUnit(3, "CON", OpenStatus::Old);
  units().OpenUnit(4, " ERR ", OpenStatus::Old);
  units().OpenUnit(7, "NUL", OpenStatus::Old);
  units().OpenUnit(8, "NUL", OpenStatus::Old);   // the null device may serve two units
  units().OpenUnit(9, "USER", OpenStatus::New);  // so may the console, whatever the status
  WriteRecord(units(), 3, " to the console");
  WriteRecord(units(), 4, " to standard error");
  WriteRecord(units(), 7, " to nothing");
  EXPECT_EQ(ReadRecord(units(), 9), "typed");
  EXPECT_TRUE(Stops([&] { ReadRecord(units(), 8); }, 6501, StatementKind::Read, "NUL"));
  EXPECT_TRUE(Stops([&] { units().OpenUnit(5, "ERR", OpenStatus::Old); }, 6413, StatementKind::Open,
                    "ERR"));
  EXPECT_TRUE(Stops([&] { units().RewindUnit(4); }, 6403, StatementKind::Rewind, "ERR"));
  EXPECT_TRUE(Stops([&] { units().RewindUnit(3); }, 6403, StatementKind::Rewind, "CON"));
  EXPECT_TRUE(Stops([&] { units().RewindUnit(kConsoleUnit); }, 6403, StatementKind::Rewind, "CON"));
  units().CloseAllUnits();
  // A device named as a file gets a file's lines: no character is taken as carriage control.
  EXPECT_EQ(run_->os.output(), " to the console\r\n");
  EXPECT_EQ(run_->os.errors(), " to standard error\r\n");
  // No file was made for a device.
  EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(ConnectionTest, DevicesWriteAFilesLinesAndTheConsoleKeepsItsCarriageControl) {
  for (const std::string device : {"CON", "USER", "ERR"}) {
    SCOPED_TRACE(device);
    Start({});
    units().OpenUnit(2, device, OpenStatus::Old);
    // Each record of the device is every character of it and CR LF, whatever its first
    // character, an empty one included, and '$' has no effect; the console's own records
    // between them keep their carriage control.
    WriteRecord(units(), kConsoleUnit, " title");
    WriteRecord(units(), 2, "(2i3,i2)  ");
    WriteRecord(units(), 2, "101  1 2", true);
    WriteRecord(units(), 2, "");
    WriteRecord(units(), 2, "0+1");
    WriteRecord(units(), kConsoleUnit, "1next");
    // An unfinished line goes out at the closing, without line end, as a file's does.
    {
      WriteStatement write = units().StartWrite(2);
      write.output().PutChars("  7", 3);
      EXPECT_TRUE(Stops([&] { write.output().Fail(ReportNumber::DiskFull); }, 6422,
                        StatementKind::Write, device));
    }
    units().CloseAllUnits();
    const std::string lines = "(2i3,i2)  \r\n101  1 2\r\n\r\n0+1\r\n";
    if (device == "ERR") {
      EXPECT_EQ(run_->os.errors(), lines + "  7");
      EXPECT_EQ(run_->os.output(), "title\r\n\f\b \rnext\r\n");
    } else {
      EXPECT_EQ(run_->os.errors(), "");
      EXPECT_EQ(run_->os.output(), "title" + lines + "\r\n\f\b \rnext  7\r\n");
    }
  }
}

TEST_F(ConnectionTest, OnlyAFileThatCanSeekCanBeRewritten) {
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  // A reader at the FIFO's other end, so that the open does not wait.
  const int reader = open("pipe", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Start({}, {"implicit.txt"});
  units().OpenUnit(2, "file.txt", OpenStatus::New);
  units().OpenUnit(3, "NUL", OpenStatus::Old);
  units().OpenUnit(4, "CON", OpenStatus::Old);
  units().OpenUnit(7, "pipe", OpenStatus::Old);
  EXPECT_TRUE(units().CanRewrite(2));
  EXPECT_FALSE(units().CanRewrite(3));
  EXPECT_FALSE(units().CanRewrite(4));
  EXPECT_FALSE(units().CanRewrite(7));
  // An unconnected unit is opened as a WRITE opens it, from the next argument.
  EXPECT_TRUE(units().CanRewrite(9));
  EXPECT_TRUE(std::filesystem::exists("implicit.txt"));
  // What was written is taken back by a REWIND and the next WRITE.
  WriteRecord(units(), 2, "first pass, longer");
  units().RewindUnit(2);
  WriteRecord(units(), 2, "second");
  units().CloseAllUnits();
  EXPECT_EQ(ReadWholeFile("file.txt"), "second\r\n");
  close(reader);
}

TEST_F(ConnectionTest, DeviceSpellingsAreFileNames) {
  struct Case {
    int line;
    std::string name;
  };
  const Case cases[] = {
      {__LINE__, "aux.dat"},  {__LINE__, "con.txt"}, {__LINE__, "line.txt"}, {__LINE__, "err.log"},
      {__LINE__, "nul.csv"},  {__LINE__, "user"},    {__LINE__, "Con"},      {__LINE__, "line"},
      {__LINE__, "lpt1.out"}, {__LINE__, "PRN.TXT"}, {__LINE__, "NUL.DAT"},  {__LINE__, "Aux"},
  };
  for (bool implicit : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      SCOPED_TRACE(implicit ? "implicit open" : "OPEN");
      std::filesystem::remove(c.name);
      Start({}, {c.name});
      EXPECT_FALSE(units().InquireExists(c.name));
      if (!implicit) units().OpenUnit(2, c.name, OpenStatus::New);
      WriteRecord(units(), 2, "  1  2  7");
      WriteRecord(units(), 2, "  2  1  3");
      EXPECT_TRUE(units().InquireExists(c.name));
      units().CloseAllUnits();
      EXPECT_EQ(ReadWholeFile(c.name), "  1  2  7\r\n  2  1  3\r\n");
      EXPECT_EQ(run_->os.output(), "");
      EXPECT_EQ(run_->os.errors(), "");
      // Once made, the file is found, and a second file of that name is refused.
      Start({});
      EXPECT_TRUE(units().InquireExists(c.name));
      EXPECT_TRUE(Stops([&] { units().OpenUnit(2, c.name, OpenStatus::New); }, 6415,
                        StatementKind::Open, c.name));
    }
  }
}

TEST_F(ConnectionTest, DataFileNamedLikeADeviceIsNotFound) {
  for (const std::string name : {"aux.txt", "con.txt", "nul", "Con", "com1.dat", "LINE.txt"}) {
    SCOPED_TRACE(name);
    Start({}, {name});
    EXPECT_FALSE(units().InquireExists(name));
    EXPECT_TRUE(Stops([&] { units().OpenUnit(1, name, OpenStatus::Old); }, 6416,
                      StatementKind::Open, name));
    // The implicit open for a READ needs an existing file, too.
    EXPECT_TRUE(Stops([&] { ReadRecord(units(), 1); }, 6416, StatementKind::Open, name));
  }
  EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(ConnectionTest, BareDeviceWordsReachTheirDevices) {
  // NUL discards, CON writes to the screen; no file is made for either, by an OPEN or by an
  // implicit open with the word as its argument.
  for (bool implicit : {false, true}) {
    SCOPED_TRACE(implicit ? "implicit open" : "OPEN");
    Start({}, {"NUL", "CON"});
    if (!implicit) {
      units().OpenUnit(2, "NUL", OpenStatus::New);
      units().OpenUnit(3, "CON", OpenStatus::New);
    }
    WriteRecord(units(), 2, " discarded");
    WriteRecord(units(), 3, " shown");
    units().CloseAllUnits();
    EXPECT_EQ(run_->os.output(), " shown\r\n");
    EXPECT_EQ(run_->os.errors(), "");
    EXPECT_TRUE(std::filesystem::is_empty("."));
  }
}

TEST_F(ConnectionTest, NamesAreUsedWhole) {
  std::filesystem::create_directories("sub/inner");
  struct Case {
    int line;
    std::string name;  // as given to the OPEN
    std::string file;  // the file made
  };
  const Case cases[] = {
      {__LINE__, std::string(40, 'a'), std::string(40, 'a')},
      {__LINE__, std::string(100, 'b') + ".txt", std::string(100, 'b') + ".txt"},
      {__LINE__, std::string(131, 'c'), std::string(131, 'c')},
      {__LINE__, std::string(200, 'd'), std::string(200, 'd')},
      {__LINE__, "network-200-links.txt", "network-200-links.txt"},
      {__LINE__, "sub/net.txt", "sub/net.txt"},
      {__LINE__, "sub/inner/../links.txt", "sub/links.txt"},
      {__LINE__, "\u00e9t\u00e9-donn\u00e9es-\u7db2\u7d61.txt",
       "\u00e9t\u00e9-donn\u00e9es-\u7db2\u7d61.txt"},
      {__LINE__, "   leading.txt", "leading.txt"},
      {__LINE__, "  both ends.txt   ", "both ends.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string trimmed = Trimmed(c.name);
    Start({});
    EXPECT_FALSE(units().InquireExists(c.name));
    units().OpenUnit(2, c.name, OpenStatus::New);
    EXPECT_TRUE(units().InquireExists(c.name));
    WriteRecord(units(), 2, "(2i3,i2)");
    // The connection holds the whole name: another unit is refused the same file by it.
    EXPECT_TRUE(Stops([&] { units().OpenUnit(3, c.name, OpenStatus::Old); }, 6413,
                      StatementKind::Open, trimmed));
    units().CloseAllUnits();
    EXPECT_EQ(ReadWholeFile(c.file), "(2i3,i2)\r\n");
    Start({});
    EXPECT_TRUE(units().InquireExists(c.name));
    EXPECT_TRUE(Stops([&] { units().OpenUnit(1, c.name, OpenStatus::New); }, 6415,
                      StatementKind::Open, trimmed));
    units().OpenUnit(1, c.name, OpenStatus::Old);
    EXPECT_EQ(ReadRecord(units(), 1), "(2i3,i2)");
  }
}

TEST_F(ConnectionTest, LongArgumentIsUsedWholeAtTheImplicitOpen) {
  const std::string name = std::string(196, 'x') + ".txt";
  Start({}, {"  " + name + " "});
  WriteRecord(units(), 2, "link");
  units().CloseAllUnits();
  EXPECT_EQ(ReadWholeFile(name), "link\r\n");
  EXPECT_EQ(run_->os.output(), "");
  // A missing data file is reported by its whole name.
  Start({}, {name + "-missing"});
  EXPECT_TRUE(Stops([&] { ReadRecord(units(), 1); }, 6416, StatementKind::Open, name + "-missing"));
}

TEST_F(ConnectionTest, ImplicitOpenTakesTheArgumentsInOrder) {
  WriteWholeFile("in.txt", "row\r\n");
  Start({}, {"out.txt", "in.txt", "missing.txt"});
  WriteRecord(units(), 2, "link");
  EXPECT_EQ(ReadRecord(units(), 1), "row");
  // An implicit open for a READ needs an existing file.
  EXPECT_TRUE(Stops([&] { ReadRecord(units(), 3); }, 6416, StatementKind::Open, "missing.txt"));
  units().CloseAllUnits();
  EXPECT_EQ(ReadWholeFile("out.txt"), "link\r\n");
  EXPECT_EQ(run_->os.output(), "");
}

TEST_F(ConnectionTest, PromptUntilANameIsTyped) {
  Start({"\n", "   \r\n", "  out.txt  \r\n"}, {"   "});
  WriteRecord(units(), kConsoleUnit, " Before");
  WriteRecord(units(), 2, "first");
  // The blank argument is used up; the prompt comes without a line end first, since an
  // argument was there.
  std::string prompt = std::string(kPrompt) + "2? ";
  EXPECT_EQ(run_->os.output(), "Before" + prompt + prompt + prompt);
  // The statement goes on as the WRITE it was.
  EXPECT_EQ(UnitsInternal::statementKind(units()), StatementKind::Write);
  units().CloseAllUnits();
  EXPECT_EQ(ReadWholeFile("out.txt"), "first\r\n");
}

// Names typed at the line editor may begin with a home folder; piped names and those of the
// command line never do, and every name is shown and reported as typed.
TEST_F(ConnectionTest, ATypedNameMayBeginWithAHomeFolder) {
  std::filesystem::create_directories("home");
  std::filesystem::create_directories("~");
  WriteWholeFile("home/data.txt", "in the home folder\r\n");
  WriteWholeFile("~/data.txt", "in the folder named ~\r\n");
  const std::string home = (folder_.path() / "home").string();
  {
    std::unique_ptr<Os> real = MakePosixOs(0, nullptr);
    FakeScreen os(*real, 80, 25);
    os.homes[""] = home;
    os.SetArguments({"~/argument.txt"});
    Units units(os);
    testing::UseDialogueFileNamePrompt(units);
    for (const char* typed : {"~/data.txt\r", "\r", "~/typed.txt\r"}) os.Type(typed);
    EXPECT_EQ(ReadRecord(units, kConsoleUnit), "~/data.txt");
    EXPECT_EQ(units.CheckDataName("~/data.txt"), NameCheck::Found);
    EXPECT_EQ(units.CheckOutputName("~/new.txt"), NameCheck::NotFound);
    units.OpenDataFile(1, "~/data.txt");
    EXPECT_EQ(ReadRecord(units, 1), "in the home folder");
    EXPECT_TRUE(Stops([&] { ReadRecord(units, 1); }, 6501, StatementKind::Read, "~/data.txt"));
    // At "UNIT 2?": the command line's name as it is, then the typed one, after an empty line.
    units.OpenUnit(2, "", OpenStatus::New);
    WriteRecord(units, 2, "argument");
    units.OpenUnit(3, "", OpenStatus::New);
    WriteRecord(units, 3, "typed");
    units.CloseAllUnits();
  }
  EXPECT_EQ(ReadWholeFile("~/argument.txt"), "argument\r\n");
  EXPECT_EQ(ReadWholeFile("home/typed.txt"), "typed\r\n");
  EXPECT_FALSE(std::filesystem::exists("home/argument.txt"));

  // Piped, the same name is the folder named ~.
  Start({"~/data.txt\n"});
  run_->os.homes[""] = home;
  EXPECT_EQ(ReadRecord(units(), kConsoleUnit), "~/data.txt");
  units().OpenDataFile(1, "~/data.txt");
  EXPECT_EQ(ReadRecord(units(), 1), "in the folder named ~");
}

TEST_F(ConnectionTest, PromptEndsAnOwedLineWhenNoArgumentIsLeft) {
  Start({"out.txt\n"});
  WriteRecord(units(), kConsoleUnit, " Before");
  WriteRecord(units(), 2, "x");
  EXPECT_EQ(run_->os.output(), "Before\r\n" + std::string(kPrompt) + "2? ");
}

TEST_F(ConnectionTest, PromptTextsComeFromWhoeverSuppliesThem) {
  // Without texts from the dialogue the prompt asks for the unit alone; an end of the input
  // at it names that question.
  Start({"out.txt\n"});
  units().set_fileNamePromptTexts({});
  WriteRecord(units(), 2, "x");
  EXPECT_EQ(run_->os.output(), "UNIT 2? ");
  EXPECT_TRUE(std::filesystem::exists("out.txt"));
  units().set_fileNamePromptTexts([](int unit) {
    return FileNamePrompt{"Name " + std::to_string(unit) + ": ", "the name"};
  });
  const std::string text = StopText([&] { units().OpenUnit(3, " ", OpenStatus::Unknown); });
  EXPECT_NE(text.find("the name"), std::string::npos) << text;
  EXPECT_EQ(run_->os.output(), "UNIT 2? Name 3: ");
}

TEST_F(ConnectionTest, PromptAndConsoleReadsShareTheInput) {
  // One piped chunk holds the name and the next answers.
  Start({"out.txt\n42\n" + std::string(100, 'n') + "\nlast\n"});
  WriteRecord(units(), 2, "x");
  EXPECT_EQ(ReadRecord(units(), kConsoleUnit), "42");
  // A long typed name is used whole; the next console line is the one after it.
  units().OpenUnit(3, "   ", OpenStatus::Unknown);
  EXPECT_TRUE(std::filesystem::exists(std::string(100, 'n')));
  EXPECT_EQ(ReadRecord(units(), kConsoleUnit), "last");
}

TEST_F(ConnectionTest, TypedNamesUpToAConsoleRecord) {
  struct Case {
    int line;
    std::string typed;  // the line at the prompt, with its line end
    std::string file;   // the file made
  };
  const Case cases[] = {
      {__LINE__, std::string(80, 'm') + "\r\n", std::string(80, 'm')},
      {__LINE__, std::string(131, 'm') + "\n", std::string(131, 'm')},
      {__LINE__, std::string(131, 'm') + "\r\n", std::string(131, 'm')},
      {__LINE__, "  " + std::string(127, 'm') + "  \n", std::string(127, 'm')},
      {__LINE__, "sub/" + std::string(127, 'm') + "\r\n", "sub/" + std::string(127, 'm')},
      {__LINE__, "\u00e9t\u00e9.txt\n", "\u00e9t\u00e9.txt"},
      // The CRs before the LF end the line; any other CR is part of the name.
      {__LINE__, std::string(131, 'm') + "\r\r\n", std::string(131, 'm')},
      {__LINE__, "name.txt\r\r\r\n", "name.txt"},
      {__LINE__, "na\rme.txt\n", "na\rme.txt"},
      {__LINE__, "  spaced\r \r\n", "spaced\r"},
  };
  for (bool terminal : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      SCOPED_TRACE(terminal ? "typed" : "piped");
      EmptyCurrentFolder();
      std::filesystem::create_directory("sub");
      Start({c.typed, "next\n"}, {}, terminal);
      units().OpenUnit(2, "", OpenStatus::New);
      WriteRecord(units(), 2, "x");
      EXPECT_EQ(ReadRecord(units(), kConsoleUnit), "next");
      units().CloseAllUnits();
      EXPECT_EQ(ReadWholeFile(c.file), "x\r\n");
      EXPECT_EQ(run_->os.output(), std::string(kPrompt) + "2? ");
    }
  }
}

TEST_F(ConnectionTest, TypedNameLongerThanAConsoleRecordStops) {
  struct Case {
    int line;
    std::string typed;
  };
  const Case cases[] = {
      {__LINE__, std::string(132, 'm') + "\n"},
      {__LINE__, std::string(132, 'm') + "\r\n"},
      {__LINE__, std::string(140, 'm') + "\n"},
      {__LINE__, std::string(132, 'm') + "\r\r\n"},
      {__LINE__, std::string(131, 'm') + "\rm\r\n"},
      {__LINE__, std::string(200, ' ') + "short.txt\n"},
      {__LINE__, std::string(5000, 'm') + "\n"},
  };
  for (bool terminal : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      SCOPED_TRACE(terminal ? "typed" : "piped");
      // At the implicit open and at an OPEN with a blank name alike.
      for (bool implicit : {false, true}) {
        Start({c.typed, "out.txt\n"}, {}, terminal);
        auto open = [&] {
          if (implicit) {
            WriteRecord(units(), 2, "x");
          } else {
            units().OpenUnit(2, " ", OpenStatus::Unknown);
          }
        };
        EXPECT_TRUE(Stops(open, 6407, StatementKind::Open, "CON"));
        EXPECT_TRUE(std::filesystem::is_empty("."));
      }
    }
  }
}

TEST_F(ConnectionTest, EndOfInputAtThePrompt) {
  Start({"\n"});
  EXPECT_TRUE(Stops([&] { WriteRecord(units(), 2, "x"); }, 6501, StatementKind::Open, "CON"));
}

TEST_F(ConnectionTest, AStepFailingAfterTheOpenLeaksNoHandle) {
  WriteWholeFile("data.txt", "1\r\n");
  struct Case {
    int line;
    OsOp op;        // the step after the open that runs out of memory
    bool implicit;  // the implicit open of a WRITE to unit 2, else an OPEN of unit 1
    OpenStatus status;
    std::string name;
  };
  const Case cases[] = {
      {__LINE__, OsOp::InspectHandle, false, OpenStatus::Old, "data.txt"},
      {__LINE__, OsOp::Seek, false, OpenStatus::Old, "data.txt"},
      {__LINE__, OsOp::InspectHandle, false, OpenStatus::New, "new.txt"},
      {__LINE__, OsOp::Seek, false, OpenStatus::New, "new.txt"},
      {__LINE__, OsOp::InspectHandle, true, OpenStatus::Unknown, "out.txt"},
      {__LINE__, OsOp::Seek, true, OpenStatus::Unknown, "out.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove("new.txt");
    std::filesystem::remove("out.txt");
    Start({}, {c.name});
    FilesDouble& os = run_->os;
    const auto open = [&] {
      if (c.implicit) {
        WriteRecord(units(), 2, "x");
      } else {
        units().OpenUnit(1, c.name, c.status);
      }
    };
    os.ThrowAt(c.op, 1);
    EXPECT_THROW(open(), std::bad_alloc);
    EXPECT_EQ(os.calls(OsOp::Open) + os.calls(OsOp::Create), 1);
    EXPECT_EQ(os.openHandles(), 0);
    // In a run the lack of memory is reported as the OPEN of that name.
    std::filesystem::remove("new.txt");
    std::filesystem::remove("out.txt");
    Start({}, {c.name});
    run_->os.ThrowAt(c.op, 1);
    EXPECT_EQ(units().Run(open), 1);
    EXPECT_EQ(run_->os.errors(),
              "\r\nrun-time error F6700: OPEN(" + c.name + ")\r\n- out of memory\r\n");
    EXPECT_EQ(run_->os.openHandles(), 0);
    // Nothing was connected: the file opens as usual afterwards, and its handle is closed at
    // the end.
    Start({});
    units().OpenUnit(3, c.name, OpenStatus::Old);
    EXPECT_EQ(run_->os.openHandles(), 1);
    units().CloseAllUnits();
    EXPECT_EQ(run_->os.openHandles(), 0);
  }
}

TEST_F(ConnectionTest, HandlesAreClosedWithTheirConnections) {
  WriteWholeFile("a.txt", "a\r\n");
  FilesDouble& os = run_->os;
  units().OpenUnit(1, "a.txt", OpenStatus::Old);
  units().OpenUnit(2, "b.txt", OpenStatus::New);
  units().OpenUnit(7, "NUL", OpenStatus::Old);
  EXPECT_EQ(os.openHandles(), 3);
  // Another file on a connected unit closes the first.
  units().OpenUnit(2, "c.txt", OpenStatus::New);
  EXPECT_EQ(os.openHandles(), 3);
  // A closing that fails closes the handle all the same.
  WriteRecord(units(), 2, "x");
  os.AddFault(OsOp::Write, 1, OsCause::NoSpace, ENOSPC, FilesDouble::kAnyFile, true);
  EXPECT_EQ(units().Run([] {}), 1);
  EXPECT_EQ(os.openHandles(), 0);
  // Units that go without a closing close their handles too.
  Start({});
  units().OpenUnit(1, "a.txt", OpenStatus::Old);
  EXPECT_EQ(run_->os.openHandles(), 1);
  Start({});
  EXPECT_EQ(run_->os.openHandles(), 0);
}

TEST_F(ConnectionTest, RewindOfAFileOpenForWriting) {
  units().OpenUnit(2, "out.txt", OpenStatus::New);
  WriteRecord(units(), 2, "one");
  units().RewindUnit(2);
  EXPECT_EQ(ReadWholeFile("out.txt"), "one\r\n");
  EXPECT_EQ(ReadRecord(units(), 2), "one");
}

}  // namespace
}  // namespace zelkova
