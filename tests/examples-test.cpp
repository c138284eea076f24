// Every example in examples/ converts, with its answers file piped in, to its expected file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/program-runner.h"

namespace zelkova::runs {
namespace {

namespace fs = std::filesystem;

// Runs the program once for each .answers file in the examples folder and compares what it writes
// with the .expected file of the same stem; the names are sorted because directory iteration has
// no specified order.
std::vector<std::string> ExampleNames() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(ZELKOVA_EXAMPLES)) {
    if (entry.path().extension() == ".answers") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ExamplesTest, EachExampleConvertsToItsExpectedFile) {
  const std::vector<std::string> names = ExampleNames();
  // Without a minimum, an empty folder would pass with nothing compared.
  ASSERT_GE(names.size(), 4u);
  const fs::path examples = ZELKOVA_EXAMPLES;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    TempFolder folder;
    // Only the input is copied, so the .out file looked for below has to come from this run.
    fs::copy_file(examples / (name + ".txt"), folder / (name + ".txt"));
    const RunResult result =
        RunZelkova(folder.path(), ReadWholeFile(examples / (name + ".answers")));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // ASSERT leaves the whole test, so after a missing output the remaining examples are not run.
    ASSERT_TRUE(fs::exists(folder / (name + ".out")));
    EXPECT_EQ(ReadWholeFile(folder / (name + ".out")),
              ReadWholeFile(examples / (name + ".expected")));
  }
}

}  // namespace
}  // namespace zelkova::runs
