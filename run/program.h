// One run of zelkova (`Program`): the whole dialogue, from the banner to the conversion.
#pragma once

#include "console/console.h"
#include "run/answers.h"
#include "run/run-formats.h"

namespace zelkova {

// One run of the program. `main` creates it with the run's console and calls RunProgram inside
// Units::Run, which ends the run.
class Program {
 public:
  // `replaceExisting`: an existing output file is replaced without the question (--overwrite).
  explicit Program(Console& console, bool replaceExisting = false)
      : console_(console), replaceExisting_(replaceExisting) {}

  // Shows the banner, selects the files, shows the preview, asks the questions, prepares the
  // row format and converts the matrix. Its return is the normal end of the run (also when the
  // format line cannot be used); every failure of a record operation stops the run with an
  // ErrorStop instead.
  void RunProgram();

  // The answers of the dialogue so far.
  const Answers& answers() const { return answers_; }

 private:
  void WriteBanner();
  void AskNodeCount();
  void AskLinesToSkip();
  void SkipLeadingLines();
  void AskIdDigits();

  Console& console_;
  const bool replaceExisting_;
  const RunFormats formats_ = CompileRunFormats();  // compiled once, when the run is set up
  Answers answers_;
};

}  // namespace zelkova
