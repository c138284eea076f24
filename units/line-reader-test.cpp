// The line reader of standard input at a terminal whose lines are edited.
#include "units/line-reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "os/os.h"
#include "terminal/fake-screen-double.h"
#include "terminal/terminal.h"

namespace zelkova {
namespace {

constexpr char kBackspace[] = "\x7f";

class LineReaderTest : public ::testing::Test {
 protected:
  LineReaderTest() : real_(MakePosixOs(0, nullptr)), os_(*real_, 80, 25) {}

  std::unique_ptr<Os> real_;
  FakeScreen os_;
};

// The reader of standard input takes its lines from the editor.
TEST_F(LineReaderTest, TheLineReaderTakesEditedLines) {
  for (const char* keys : {"one", kBackspace, "e\r", "two\r", "\x04"}) os_.Type(keys);
  Terminal screen(os_);
  LineReader reader(os_, kStandardInput, &screen);
  char line[132];
  LineTaken t = reader.TakeLine(line, sizeof line, true);
  ASSERT_EQ(t.status, LineTaken::Status::Line);
  EXPECT_EQ(std::string(line, t.copied), "one");
  EXPECT_TRUE(t.ended);
  t = reader.TakeLine(line, sizeof line, true);
  EXPECT_EQ(std::string(line, t.copied), "two");
  t = reader.TakeLine(line, sizeof line, true);
  EXPECT_EQ(t.status, LineTaken::Status::End);
}

}  // namespace
}  // namespace zelkova
