// Tests of the services built on the Os interface alone: the write loop and the two questions
// about where output goes.
#include "os/os.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "os/scripted-os-double.h"

namespace zelkova {
namespace {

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
    EXPECT_EQ(os.written[kStandardOutput], c.written);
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
    os.terminals = c.terminal ? std::set<int>{kStandardOutput} : std::set<int>{};
    if (c.term != nullptr) os.environment["TERM"] = c.term;
    // A terminal shows glyphs whatever TERM says: raw control bytes never reach it.
    EXPECT_EQ(OutputIsTerminal(os), c.terminal);
    EXPECT_EQ(OutputTakesCursorSequences(os), c.cursor);
  }
  ScriptedOs os;
  os.terminals = {kStandardOutput};
  EXPECT_FALSE(OutputIsTerminal(os, kStandardError));
  EXPECT_FALSE(OutputIsTerminal(os, -1));
}

}  // namespace
}  // namespace zelkova
