// Runs the built zelkova binary as a child process with piped standard streams.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "os/test-child.h"

namespace zelkova::runs {

using testing::ReadWholeFile;
using testing::TempFolder;
using testing::WriteWholeFile;

// What a run gives back: the exit status (-1 after a signal), whether it was killed at its time
// limit, and its standard output and error.
using RunResult = testing::ChildOutcome;

// Starts zelkova in `folder` with `arguments`, writes `input` to its standard input and closes
// it, and collects both output streams until the process ends or `timeLimitSeconds` pass.
RunResult RunZelkova(const std::filesystem::path& folder, std::string_view input,
                     const std::vector<std::string>& arguments = {}, int timeLimitSeconds = 120);

// The answers of a piped run: one line each, every one ended by LF.
std::string AnswerLines(const std::vector<std::string>& answers);

}  // namespace zelkova::runs
