// Tests of the screen services: what reaches standard output, and when nothing does.
#include "console/terminal.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zelkova {
namespace {

// Records what is written to each handle; answers the terminal and environment questions as
// set up. Every other service fails.
class RecordingOs : public Os {
 public:
  bool terminal = true;
  std::map<std::string, std::string> environment = {{"TERM", "xterm"}};
  std::map<int, std::string> written;
  int failWrites = 0;          // the first this many writes fail
  std::size_t writeLimit = 0;  // a write takes at most this many bytes; 0: all

  OsResult OpenExisting(const std::string&, OsAccess, bool) override { return Failed(); }
  OsResult Create(const std::string&, bool) override { return Failed(); }
  OsResult Close(int) override { return Failed(); }
  OsResult Read(int, char*, std::size_t) override { return Failed(); }
  OsResult Write(int handle, const char* data, std::size_t count) override {
    // Counts down, so writes work again after the set number of failures. A failed write leaves no
    // trace in `written`.
    if (failWrites > 0) {
      --failWrites;
      return Failed();
    }
    // Reports the shortened count, so the caller has to send the remaining bytes itself.
    if (writeLimit != 0 && count > writeLimit) count = writeLimit;
    // The entry for a handle is made by its first successful write, which is why an empty map
    // proves that nothing was sent at all.
    written[handle].append(data, count);
    return {static_cast<std::int64_t>(count), OsCause::None, 0};
  }
  OsResult Cut(int, std::int64_t) override { return Failed(); }
  OsResult Seek(int, std::int64_t, OsWhence) override { return Failed(); }
  OsFileInfo Inspect(const std::string&) override { return {}; }
  OsFileInfo InspectHandle(int) override { return {}; }
  bool IsTerminal(int handle) override { return handle <= 2 && terminal; }
  void DiscardTypedInput(int) override {}
  // A null result means the variable is not set, which the tests keep apart from one set to an
  // empty text.
  const char* Environment(const char* name) override {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  }
  const std::vector<std::string>& Arguments() override { return arguments_; }

 private:
  static OsResult Failed() { return {0, OsCause::Other, 5}; }
  std::vector<std::string> arguments_;
};

TEST(Terminal, ClearsAndPlacesWithVt100Sequences) {
  RecordingOs os;
  Terminal terminal(os);
  ASSERT_TRUE(terminal.active());
  terminal.SetVideoMode(3);
  terminal.SetCursor(55, 4);
  terminal.SetCursor(0, 0);
  terminal.SetCursor(79, 24);
  // The sequence has the row first and counts from 1, so column 55 on row 4 becomes 5;56. Mode 3
  // homes the cursor and then clears.
  EXPECT_EQ(os.written[1], "\x1b[H\x1b[2J\x1b[5;56H\x1b[1;1H\x1b[25;80H");
  EXPECT_EQ(os.written.count(2), 0U);
}

TEST(Terminal, UsesTheLowEightBitsOfColumnAndRow) {
  struct Case {
    int line;
    int column;
    int row;
    std::string sequence;
  };
  // 261 keeps 5 and 524 keeps 12, giving row 13 and column 6 once counted from 1. -1 keeps 255 and
  // becomes 256, while -256 keeps 0 and becomes 1.
  const Case cases[] = {
      {__LINE__, 256 + 5, 512 + 12, "\x1b[13;6H"},
      {__LINE__, 255, 255, "\x1b[256;256H"},
      {__LINE__, -1, -256, "\x1b[1;256H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    RecordingOs os;
    Terminal terminal(os);
    terminal.SetCursor(c.column, c.row);
    EXPECT_EQ(os.written[1], c.sequence);
  }
}

TEST(Terminal, OnlyModeThreeClears) {
  RecordingOs os;
  Terminal terminal(os);
  terminal.SetVideoMode(7);
  EXPECT_EQ(os.written[1], "");
  // 259 has 3 in its low eight bits, so it clears just as mode 3 does.
  terminal.SetVideoMode(256 + 3);
  EXPECT_EQ(os.written[1], "\x1b[H\x1b[2J");
}

TEST(Terminal, SendsNothingWithoutAUsableTerminal) {
  struct Case {
    int line;
    bool terminal;
    const char* term;  // nullptr: TERM not set
  };
  const Case cases[] = {
      {__LINE__, false, "xterm"},
      {__LINE__, true, nullptr},
      {__LINE__, true, ""},
      {__LINE__, true, "dumb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    RecordingOs os;
    os.terminal = c.terminal;
    // Removes the default xterm, so that the null case really runs with TERM missing.
    os.environment.clear();
    if (c.term != nullptr) os.environment["TERM"] = c.term;
    Terminal terminal(os);
    EXPECT_FALSE(terminal.active());
    terminal.SetVideoMode(3);
    terminal.SetCursor(5, 12);
    EXPECT_TRUE(os.written.empty());
  }
}

// The seven bytes of the sequence go out as 3, 3 and 1; a lost or repeated piece would show in the
// joined text.
TEST(Terminal, ContinuesAShortWrite) {
  RecordingOs os;
  os.writeLimit = 3;
  Terminal terminal(os);
  terminal.SetCursor(55, 4);
  EXPECT_EQ(os.written[1], "\x1b[5;56H");
}

// The clear is lost and not sent again, yet the cursor sequence after it arrives: one failure does
// not switch the terminal off.
TEST(Terminal, IgnoresAFailingWrite) {
  RecordingOs os;
  os.failWrites = 1;
  Terminal terminal(os);
  terminal.SetVideoMode(3);
  terminal.SetCursor(1, 1);
  EXPECT_EQ(os.written[1], "\x1b[2;2H");
}

}  // namespace
}  // namespace zelkova
