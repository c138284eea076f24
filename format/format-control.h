// Format control: the walk over a compiled format that hands each item its data step.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "format/compiled-format.h"
#include "units/units.h"

namespace zelkova {

// The words that point a report at an error of the notation: "format position 7".
inline std::string FormatPosition(std::uint32_t position) {
  return "format position " + std::to_string(position);
}

// The report of an error of the notation: F6 and its number (F6980 to F6991).
constexpr ReportNumber ReportFor(FormatError error) {
  return static_cast<ReportNumber>(6000 + static_cast<int>(error));
}
static_assert(ReportFor(kFirstFormatError) == ReportNumber::FormatFirst &&
              ReportFor(kLastFormatError) == ReportNumber::FormatLast);

// The message of a report of an error of the notation, such as "number expected in format".
std::string_view FormatErrorText(FormatError error);

// What format control asks of the statement that walks it.
class FormatHost {
 public:
  // Transfers a literal: a WRITE puts it into the record, a READ fails.
  virtual void TransferLiteral(const char* text, std::size_t length) = 0;
  // Ends the current record and begins the next; format control resets the columns after.
  virtual void EndRecord() = 0;
  // True when a '$' or '\' takes effect (a WRITE on a terminal unit).
  virtual bool IsTerminal() const = 0;
  // True when a record end right after another record end changes nothing (an internal
  // record, which never advances), so that passes of a group made only of record ends and
  // moves need not be walked.
  virtual bool RecordEndsRepeatFreely() const = 0;
  // The column at which the record's next character would be transferred now.
  virtual std::int64_t Position() const = 0;
  [[noreturn]] virtual void Fail(ReportNumber number) = 0;
  // Stops the statement at the error of the notation `error`, which the compiler found at
  // `position` (from 1) of the format text.
  [[noreturn]] virtual void FailInFormat(FormatError error, std::uint32_t position) = 0;

 protected:
  ~FormatHost() = default;
};

// The columns of the current record, shared by format control and the editing. Columns
// count from 0 and saturate at kColumnLimit.
struct Columns {
  static constexpr std::int64_t kColumnLimit = (std::int64_t{1} << 62) - 1;

  std::int64_t current = 0;   // where the next transfer starts, a pending move included
  std::int64_t furthest = 0;  // the highest column any transfer of this record reached
  bool movePending = false;   // `current` was set by positioning and not yet reached
  bool randomAccess = false;  // set by the first backward move; lasts to the end
};

// The state with which one statement walks one compiled format. No heap and no recursion:
// groups live on a fixed stack, 16 inner levels at most (the compiler refuses more).
class FormatControl {
 public:
  FormatControl(const CompiledFormat& format, FormatHost& host, bool blankZero)
      : steps_(format.steps.data()),
        literals_(format.literals.data()),
        host_(host),
        blankZero_(blankZero) {}

  // The data step that edits the waiting item (`itemWaiting`), or the step at which format
  // control ended: an End step when an item is waiting and no data step is left for it.
  // Without an item waiting any step returned ends format control; call no more.
  const Step& NextDataStep(bool itemWaiting) {
    if (--repeatsLeft_ > 0) {
      if (!itemWaiting) columns_.movePending = false;
      return *current_;
    }
    return Advance(itemWaiting);
  }

  // The further uses of the data step just handed out for a waiting item that follow without
  // any other step: NextDataStep(true) would return that step again so many times.
  std::int32_t RepeatsAfterCurrent() const { return repeatsLeft_ > 1 ? repeatsLeft_ - 1 : 0; }
  // Takes `count` of those uses at once, `count` at most RepeatsAfterCurrent().
  void TakeRepeats(std::int32_t count) { repeatsLeft_ -= count; }

  Columns& columns() { return columns_; }
  std::int16_t scale() const { return scale_; }
  bool plusSign() const { return plusSign_; }
  bool blankZero() const { return blankZero_; }
  bool noLineEnd() const { return noLineEnd_; }

 private:
  // How the passes of a group after its first are taken.
  enum class Passes : std::uint8_t {
    Unknown,   // the first pass is being walked
    Computed,  // the remaining passes were computed at once
    Walk,      // each pass transfers an item
    Repeat,    // no item: walked until a pass leaves the record state as it found it
  };

  // The record state that decides what a pass without items does. Plain fields, so that the
  // group stack costs nothing to set up at every statement.
  struct PassState {
    std::int64_t current;
    std::int64_t furthest;
    std::int64_t position;
    bool movePending;
    bool randomAccess;
    // A record end was made. A text variable stays at its end after one whatever the columns
    // say, and the next character put stops the run; a unit's record has moved on.
    bool recordEnded;
    bool operator==(const PassState&) const = default;
  };

  struct Frame {
    std::int32_t start;   // the step just after the group-open step
    std::int32_t passes;  // passes left, this one included
    Passes kind;
    PassState before;  // at the start of this pass
  };

  const Step& Advance(bool itemWaiting);
  void EndRecord();
  void Move(const Step& step);
  // Called at the first group close with passes left: computes the remaining passes at once
  // where it can, or says how to take them.
  Passes ComputeRemainingPasses(const Frame& frame, std::int32_t close);
  PassState State() const {
    return PassState{columns_.current,     columns_.furthest,     host_.Position(),
                     columns_.movePending, columns_.randomAccess, recordEnded_};
  }

  const Step* steps_;
  const char* literals_;
  FormatHost& host_;
  const Step* current_ = nullptr;
  std::int32_t position_ = 0;
  std::int32_t repeatsLeft_ = 0;
  std::array<Frame, 17> stack_;  // entries below depth_ are set
  int depth_ = 0;
  Columns columns_;
  std::int16_t scale_ = 0;
  bool plusSign_ = false;
  bool blankZero_;
  bool noLineEnd_ = false;
  bool recordEnded_ = false;  // a record end was made in this statement
};

}  // namespace zelkova
