// Format control: groups, reversion, record ends, positioning and the computed group passes.
#include "format/format-control.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "format/check.h"
#include "units/units.h"

namespace zelkova {
namespace {

constexpr std::int64_t kLimit = Columns::kColumnLimit;
constexpr std::int64_t kNone = INT64_MIN;

std::int64_t Clamp(std::int64_t value) { return std::clamp(value, -kLimit, kLimit); }

// Both operands within [-kLimit, kLimit]: the sum cannot overflow.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) { return Clamp(a + b); }

std::int64_t SaturatingMultiply(std::int64_t count, std::int64_t value) {
  if (count == 0 || value == 0) return 0;
  if (value > 0 ? value > kLimit / count : -value > kLimit / count) {
    return value > 0 ? kLimit : -kLimit;
  }
  return count * value;
}

// The effect of moves on the current column: x -> max(x + add, floor), or the constant
// `floor` when `absolute`. Tab right, tab left (floor 0) and tab (absolute) have this form,
// and so has every composition and repetition of them.
struct Transform {
  std::int64_t add = 0;
  std::int64_t floor = kNone;
  bool absolute = false;

  std::int64_t Apply(std::int64_t x) const {
    std::int64_t result = absolute ? floor : SaturatingAdd(x, add);
    if (!absolute && floor != kNone) result = std::max(result, floor);
    return std::clamp<std::int64_t>(result, 0, kLimit);
  }
};

// `first` then `second`.
Transform Then(const Transform& first, const Transform& second) {
  if (second.absolute) return second;
  Transform result;
  if (first.absolute) {
    result.absolute = true;
    result.floor = SaturatingAdd(first.floor, second.add);
    if (second.floor != kNone) result.floor = std::max(result.floor, second.floor);
    return result;
  }
  result.add = SaturatingAdd(first.add, second.add);
  result.floor = first.floor == kNone ? kNone : SaturatingAdd(first.floor, second.add);
  if (second.floor != kNone) result.floor = std::max(result.floor, second.floor);
  return result;
}

// `transform` applied `count` (at least 1) times.
Transform Power(const Transform& transform, std::int64_t count) {
  if (transform.absolute || count == 1) return transform;
  Transform result;
  result.add = SaturatingMultiply(count, transform.add);
  result.floor = transform.floor;
  if (transform.floor != kNone && transform.add > 0) {
    result.floor = SaturatingAdd(transform.floor, SaturatingMultiply(count - 1, transform.add));
  }
  return result;
}

Transform MoveTransform(const Step& step) {
  Transform t;
  switch (step.kind) {
    case StepKind::Tab:
      t.absolute = true;
      t.floor = std::max<std::int64_t>(std::int64_t{step.column} - 1, 0);
      break;
    case StepKind::TabLeft:
      t.add = -std::int64_t{step.moveCount};
      t.floor = 0;
      break;
    default:
      t.add = step.moveCount;
      break;
  }
  return t;
}

}  // namespace

const Step& FormatControl::Advance(bool itemWaiting) {
  for (;;) {
    const Step& step = steps_[position_++];
    switch (step.kind) {
      case StepKind::Integer:
      case StepKind::Real:
      case StepKind::RealD:
      case StepKind::RealE:
      case StepKind::RealG:
      case StepKind::Logical:
      case StepKind::Character:
      case StepKind::Hex:
        current_ = &step;
        repeatsLeft_ = step.repeat;
        if (!itemWaiting) columns_.movePending = false;
        return step;
      case StepKind::Literal:
        host_.TransferLiteral(literals_ + step.textOffset, step.textLength);
        break;
      case StepKind::Scale:
        scale_ = static_cast<std::int16_t>(step.scale);
        break;
      case StepKind::PlusOn:
        plusSign_ = true;
        break;
      case StepKind::PlusOff:
        plusSign_ = false;
        break;
      case StepKind::BlanksNull:
        blankZero_ = false;
        break;
      case StepKind::BlanksZero:
        blankZero_ = true;
        break;
      case StepKind::NoLineEnd:
        if (!itemWaiting && host_.IsTerminal()) noLineEnd_ = true;
        break;
      case StepKind::Colon:
        if (!itemWaiting) {
          columns_.movePending = false;
          repeatsLeft_ = 0;
          return step;
        }
        break;
      case StepKind::RecordEnd:
        EndRecord();
        break;
      case StepKind::Tab:
      case StepKind::TabLeft:
      case StepKind::TabRight:
        Move(step);
        break;
      case StepKind::GroupOpen:
        Check(depth_ < static_cast<int>(stack_.size()), "a group opens with room on the stack");
        stack_[depth_++] = Frame{position_, step.repeat, Passes::Unknown, State()};
        break;
      case StepKind::GroupClose: {
        Check(depth_ > 0, "a group close has its group open");
        Frame& frame = stack_[depth_ - 1];
        if (--frame.passes > 0) {
          if (frame.kind == Passes::Unknown)
            frame.kind = ComputeRemainingPasses(frame, position_ - 1);
          bool again = frame.kind == Passes::Walk;
          if (frame.kind == Passes::Repeat) {
            // A pass that ends in the state it began with does the same again, and writes
            // the same characters over themselves: the remaining passes change nothing.
            PassState now = State();
            again = !(now == frame.before);
            frame.before = now;
          }
          if (again) {
            position_ = frame.start;
            break;
          }
        }
        --depth_;
        break;
      }
      case StepKind::End:
        if (itemWaiting && step.target != kNoReversion) {
          position_ = step.target;
          depth_ = 0;
          EndRecord();
          break;
        }
        columns_.movePending = false;
        repeatsLeft_ = 0;
        return step;
      case StepKind::Error:
        host_.FailInFormat(step.error, step.errorPosition);
    }
  }
}

void FormatControl::EndRecord() {
  columns_.movePending = false;
  recordEnded_ = true;
  host_.EndRecord();
  columns_.current = 0;
  columns_.furthest = 0;
}

void FormatControl::Move(const Step& step) {
  if (step.kind == StepKind::TabLeft) columns_.randomAccess = true;
  std::int64_t target = MoveTransform(step).Apply(columns_.current);
  if (step.kind == StepKind::Tab && target < columns_.furthest) columns_.randomAccess = true;
  columns_.current = target;
  columns_.movePending = true;
}

// One pass of the group has just been walked. When the group holds no data step and no
// literal, every further pass has the same effect as this one: the settings it makes are
// already made, a random-access switch already happened, and its moves compose into one
// transform of the current column, applied once for all remaining passes. Record ends are
// allowed where a second record end changes nothing; the passes after the first then leave
// everything as it is. A group with a data step transfers an item in every pass; one with
// literals but no data step is repeated until its passes stop changing the record state; one
// that ends a unit's record makes a record in every pass.
FormatControl::Passes FormatControl::ComputeRemainingPasses(const Frame& frame,
                                                            std::int32_t close) {
  struct Level {
    Transform transform;
    std::int32_t repeat = 1;
  };
  std::array<Level, 18> levels{};
  int level = 0;
  bool recordEnd = false;
  bool repeat = false;
  for (std::int32_t i = frame.start; i < close; ++i) {
    const Step& step = steps_[i];
    if (IsDataStep(step.kind) || step.kind == StepKind::End || step.kind == StepKind::Error) {
      return Passes::Walk;
    }
    switch (step.kind) {
      case StepKind::Literal:
        repeat = true;
        break;
      case StepKind::RecordEnd:
        // Every pass ends a unit's record and begins another.
        if (!host_.RecordEndsRepeatFreely()) return Passes::Walk;
        recordEnd = true;
        break;
      case StepKind::Tab:
      case StepKind::TabLeft:
      case StepKind::TabRight:
        levels[level].transform = Then(levels[level].transform, MoveTransform(step));
        break;
      case StepKind::GroupOpen:
        Check(level + 1 < static_cast<int>(levels.size()), "an inner group has its level");
        levels[++level] = Level{Transform{}, step.repeat};
        break;
      case StepKind::GroupClose: {
        Check(level > 0, "an inner group close has its group open");
        Transform inner = Power(levels[level].transform, levels[level].repeat);
        --level;
        levels[level].transform = Then(levels[level].transform, inner);
        break;
      }
      default:
        break;
    }
  }
  Check(level == 0, "the inner groups of a pass are closed");
  if (repeat) return Passes::Repeat;
  if (!recordEnd) {
    columns_.current = Power(levels[0].transform, frame.passes).Apply(columns_.current);
  }
  return Passes::Computed;
}

std::string_view FormatErrorText(FormatError error) {
  switch (error) {
    case FormatError::None:
      break;
    case FormatError::NumberMissing:
      return "number expected in format";
    case FormatError::NoOpeningParenthesis:
      return "'(' expected at the start of the format";
    case FormatError::ZeroOrSignedCount:
      return "zero repeat count or sign not followed by P in format";
    case FormatError::NumberNotAllowed:
      return "repeat count not allowed here in format";
    case FormatError::CountMissing:
      return "number expected before X, H or P in format";
    case FormatError::BadBlankMode:
      return "N or Z expected after B in format";
    case FormatError::NestedTooDeep:
      return "groups nested too deeply in format";
    case FormatError::PointMissing:
      return "'.' expected after the width in format";
    case FormatError::TextEnded:
      return "unexpected end of format";
    case FormatError::CannotBeginItem:
      return "unexpected character in format";
    case FormatError::MinimumAboveWidth:
      return "minimum digits exceed the field width in format";
    case FormatError::NumberTooLarge:
      return "number too large in format";
  }
  return {};
}

}  // namespace zelkova
