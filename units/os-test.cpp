// Tests of the services built on the Os interface alone: the write loop and the two questions
// about where output goes.
#include "units/os.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

namespace zelkova {
namespace {

// Writes go to `written`; each write call gives the next of `answers` (a count written, -1 a
// failure with EIO) or, once they are used up, writes everything. Every other service fails.
class ScriptedOs final : public Os {
 public:
  std::vector<long> answers;
  std::string written;
  int writes = 0;
  bool terminal = true;
  std::map<std::string, std::string> environment;

  OsResult OpenExisting(const std::string&, OsAccess, bool) override { return Failed(); }
  OsResult Create(const std::string&, bool) override { return Failed(); }
  OsResult Close(int) override { return Failed(); }
  OsResult Read(int, char*, std::size_t) override { return Failed(); }
  OsResult Write(int, const char* data, std::size_t count) override {
    const long answer = writes < static_cast<int>(answers.size())
                            ? answers[static_cast<std::size_t>(writes)]
                            : static_cast<long>(count);
    ++writes;
    if (answer < 0) return Failed();
    written.append(data, std::min(count, static_cast<std::size_t>(answer)));
    return {answer};
  }
  OsResult Cut(int, std::int64_t) override { return Failed(); }
  OsResult Seek(int, std::int64_t, OsWhence) override { return Failed(); }
  OsFileInfo Inspect(const std::string&) override { return {}; }
  OsFileInfo InspectHandle(int) override { return {}; }
  bool IsTerminal(int handle) override { return handle == 1 && terminal; }
  void DiscardTypedInput(int) override {}
  const char* Environment(const char* name) override {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  }
  const std::vector<std::string>& Arguments() override { return arguments_; }

 private:
  static OsResult Failed() { return {0, OsCause::Other, EIO}; }
  std::vector<std::string> arguments_;
};

TEST(WriteAllTest, ContinuesShortWritesAndGivesTheFailure) {
  struct Case {
    int line;
    std::vector<long> answers;
    OsCause cause;
    std::string written;
    int writes;
  };
  const Case cases[] = {
      {__LINE__, {}, OsCause::None, "abcdef", 1},
      {__LINE__, {2, 1, 3}, OsCause::None, "abcdef", 3},
      // A write that reports more than it was given has written the rest.
      {__LINE__, {4, 100}, OsCause::None, "abcdef", 2},
      {__LINE__, {2, -1, 4}, OsCause::Other, "ab", 2},
      {__LINE__, {3, 0, 3}, OsCause::NothingWritten, "abc", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptedOs os;
    os.answers = c.answers;
    const OsResult r = WriteAll(os, kStandardOutput, "abcdef", 6);
    EXPECT_EQ(r.cause, c.cause);
    EXPECT_EQ(r.ok(), c.cause == OsCause::None);
    if (c.cause == OsCause::Other) {
      EXPECT_EQ(r.error, EIO);
    }
    EXPECT_EQ(os.written, c.written);
    EXPECT_EQ(os.writes, c.writes);
  }
  ScriptedOs os;
  EXPECT_TRUE(WriteAll(os, kStandardOutput, "", 0).ok());
  EXPECT_EQ(os.writes, 0);
}

TEST(OutputQuestionsTest, ATerminalShowsGlyphsAndTakesCursorSequencesWhenTermAllows) {
  struct Case {
    int line;
    bool terminal;
    const char* term;  // nullptr: TERM not set
    bool cursor;
  };
  const Case cases[] = {
      {__LINE__, true, "xterm", true},   {__LINE__, true, "linux", true},
      {__LINE__, true, nullptr, false},  {__LINE__, true, "", false},
      {__LINE__, true, "dumb", false},   {__LINE__, false, "xterm", false},
      {__LINE__, false, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptedOs os;
    os.terminal = c.terminal;
    if (c.term != nullptr) os.environment["TERM"] = c.term;
    // A terminal shows glyphs whatever TERM says: raw control bytes never reach it.
    EXPECT_EQ(OutputIsTerminal(os), c.terminal);
    EXPECT_EQ(OutputTakesCursorSequences(os), c.cursor);
  }
  ScriptedOs os;
  EXPECT_FALSE(OutputIsTerminal(os, kStandardError));
  EXPECT_FALSE(OutputIsTerminal(os, -1));
}

}  // namespace
}  // namespace zelkova
