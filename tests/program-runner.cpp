// Runs the built zelkova binary as a child process with piped standard streams.
#include "tests/program-runner.h"

namespace zelkova::runs {

RunResult RunZelkova(const std::filesystem::path& folder, std::string_view input,
                     const std::vector<std::string>& arguments, int timeLimitSeconds) {
  testing::ChildSetup setup;
  setup.command = {ZELKOVA_BINARY};
  setup.command.insert(setup.command.end(), arguments.begin(), arguments.end());
  setup.folder = folder;
  setup.input = input;
  setup.timeLimitSeconds = timeLimitSeconds;
  return testing::RunChild(setup);
}

std::string AnswerLines(const std::vector<std::string>& answers) {
  std::string text;
  for (const std::string& answer : answers) {
    text += answer;
    text += '\n';
  }
  return text;
}

}  // namespace zelkova::runs
