// Test support for the unit layer: a run on the operating-system double with the standard
// streams in memory, small record helpers, and the check that a statement stops the run.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "os/files-double.h"
#include "os/os.h"
#include "units/error-stop.h"
#include "units/units-internal.h"
#include "units/units.h"

namespace zelkova::testing {

// The file-name prompt as the dialogue words it, for tests of the prompt's bytes.
inline void UseDialogueFileNamePrompt(Units& units) {
  units.set_fileNamePromptTexts([](int unit) {
    const std::string ask = "UNIT " + std::to_string(unit) + '?';
    FileNamePrompt texts;
    texts.prompt = "File name missing or blank - please enter file name\r\n";
    texts.prompt += ask;
    texts.prompt += ' ';
    texts.question = "File name missing or blank - please enter file name ";
    texts.question += ask;
    return texts;
  });
}

// Units on the double, prompting for a missing file name as the dialogue does; files pass
// through to the real system.
struct MemoryRun {
  explicit MemoryRun(std::vector<std::string> reads = {}, bool inputTerminal = false,
                     bool outputTerminal = false)
      : real(MakePosixOs(0, nullptr)), os(*real) {
    os.UseMemoryConsole(std::move(reads), inputTerminal, outputTerminal);
    units = std::make_unique<Units>(os);
    UseDialogueFileNamePrompt(*units);
  }
  std::unique_ptr<Os> real;
  FilesDouble os;
  std::unique_ptr<Units> units;
};

// One WRITE of one record.
inline void WriteRecord(Units& units, int unit, const std::string& text, bool dollar = false) {
  WriteStatement write = units.StartWrite(unit);
  OutputRecord& r = write.output();
  r.PutChars(text.data(), text.size());
  r.EndOutputRecord();
  r.FinishWrite(dollar);
}

// The characters of the current record up to its end.
inline std::string TakeRecord(InputRecord& r, std::size_t most = 1u << 20) {
  std::string text;
  for (int c; text.size() < most && (c = r.NextChar()) != InputRecord::kRecordEnd;) {
    text += static_cast<char>(c);
  }
  return text;
}

// One READ of one record.
inline std::string ReadRecord(Units& units, int unit) {
  ReadStatement read = units.StartRead(unit);
  InputRecord& r = read.input();
  std::string text = TakeRecord(r);
  r.EndInputRecord();
  return text;
}

// Success when `body` stops the run with this report number, statement and name.
inline ::testing::AssertionResult Stops(const std::function<void()>& body, int number,
                                        StatementKind kind, const std::string& name) {
  try {
    body();
  } catch (const ErrorStop& stop) {
    if (static_cast<int>(stop.number()) == number && stop.kind() == kind && stop.name() == name) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "stopped with " << stop.what() << " (" << stop.detail() << ")";
  }
  return ::testing::AssertionFailure() << "did not stop";
}

// The stop that `body` raises, or none.
inline std::optional<ErrorStop> StopRaised(const std::function<void()>& body) {
  try {
    body();
  } catch (const ErrorStop& stop) {
    return stop;
  }
  return std::nullopt;
}

// The detail of the stop that `body` raises, or "no stop".
inline std::string StopDetail(const std::function<void()>& body) {
  const std::optional<ErrorStop> stop = StopRaised(body);
  return stop ? stop->detail() : "no stop";
}

// The message text of the stop that `body` raises, or "no stop".
inline std::string StopText(const std::function<void()>& body) {
  const std::optional<ErrorStop> stop = StopRaised(body);
  return stop ? stop->text() : "no stop";
}

}  // namespace zelkova::testing
