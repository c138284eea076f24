// Records over strings for the format tests.
#include "format/record-double.h"

#include <algorithm>
#include <limits>

namespace zelkova {
namespace {

// The reading point in a text variable saturates here, as the real record's does at its own
// limit: far past any column, yet so far below the type's end that adding a move or a width
// (at most 2^62 columns, either way) cannot overflow.
constexpr std::int64_t kFarPosition = std::numeric_limits<std::int64_t>::max() / 2;

std::int64_t Saturated(std::int64_t position) { return std::min(position, kFarPosition); }

}  // namespace

// A unit record is bounded by its disk, so the length given here as 0 plays no part in it.
FakeOutputRecord FakeOutputRecord::Unit(bool terminal) { return {terminal, false, 0}; }

FakeOutputRecord FakeOutputRecord::Internal(std::size_t length) { return {false, true, length}; }

FakeOutputRecord::FakeOutputRecord(bool terminal, bool internal, std::size_t length)
    : terminal_(terminal), internal_(internal), length_(length) {
  // The variable starts as all blanks, so columns that no edit reaches come out blank, and the
  // record keeps its full length.
  if (internal_) record_.assign(length_, ' ');
}

void FakeOutputRecord::Log(const std::string& action) {
  if (!trace_.empty()) trace_ += ' ';
  trace_ += action;
}

// The characters that fit go in even when the rest stops the run, as if each were put alone:
// what the record holds at a stop does not depend on how the editing grouped its characters.
void FakeOutputRecord::Place(const char* data, char fill, std::size_t count) {
  // An ended text variable has no room left, so one more character stops the run, while a put of
  // none passes.
  std::size_t limit = internal_ ? (ended_ ? 0 : length_) : diskSize_ - diskUsed_;
  // The inner min keeps the subtraction from wrapping when the position is past the limit. With
  // length 5 and position 3, a put of 4 characters has room for 2: those go in, then the run
  // stops.
  std::size_t fits = std::min(count, limit - std::min(position_, limit));
  // Columns skipped by an earlier move to the right become blanks here.
  if (record_.size() < position_ + fits) record_.resize(position_ + fits, ' ');
  for (std::size_t i = 0; i < fits; ++i) record_[position_ + i] = data ? data[i] : fill;
  position_ += fits;
  if (fits < count) Fail(internal_ ? ReportNumber::InternalOverflow : ReportNumber::DiskFull);
}

void FakeOutputRecord::PutChars(const char* data, std::size_t count) {
  // The whole put is logged before it is placed, so the trace shows it even when only a part fits.
  Log("put '" + std::string(data, count) + "'");
  Place(data, 0, count);
}

void FakeOutputRecord::PutBlanks(std::int64_t count) {
  Log("blanks(" + std::to_string(count) + ")");
  if (count <= 0) return;
  // Tested before the cast below, which would cut a large count short where size_t is narrower
  // than 64 bits.
  if (static_cast<std::uint64_t>(count) > std::numeric_limits<std::size_t>::max() / 2) {
    Fail(internal_ ? ReportNumber::InternalOverflow : ReportNumber::DiskFull);
  }
  Place(nullptr, ' ', static_cast<std::size_t>(count));
}

void FakeOutputRecord::SetColumn(std::int64_t column) {
  Log("column(" + std::to_string(column) + ")");
  // Only the position moves. In a unit record, a move right with nothing put after it adds no
  // trailing blanks.
  position_ = static_cast<std::size_t>(column);
}

void FakeOutputRecord::EndOutputRecord() {
  Log("end");
  if (internal_) {
    // Only the first end stores the variable; later ones leave records_ as it is.
    if (!ended_) records_.push_back(record_);
    ended_ = true;
    position_ = length_;
    return;
  }
  // The line end needs room too: on an empty disk of 10, a record of 8 just fits, while one of 9
  // can be put but fails here.
  if (record_.size() + 2 > diskSize_ - diskUsed_) Fail(ReportNumber::DiskFull);
  diskUsed_ += record_.size() + 2;
  records_.push_back(record_);
  record_.clear();
  position_ = 0;
}

void FakeOutputRecord::FinishWrite(bool dollarSeen) {
  Log(dollarSeen ? "finish($)" : "finish");
  finished_ = true;
}

void FakeOutputRecord::Stop(ReportNumber number, std::string_view at, std::string_view text) {
  Log("fail(" + std::to_string(static_cast<int>(number)) + ")");
  throw ErrorStop(number, StatementKind::Write, internal_ ? "internal" : "test", std::string(at),
                  std::string(text));
}

FakeInputRecord FakeInputRecord::Internal(std::string_view text) { return {true, text}; }

FakeInputRecord FakeInputRecord::Lines(std::string_view text) { return {false, text}; }

FakeInputRecord::FakeInputRecord(bool internal, std::string_view text) : internal_(internal) {
  if (internal_) {
    lines_.emplace_back(text);
    return;
  }
  std::size_t start = 0;
  // A final '\n' adds no empty line: "a\n\nb\n" gives "a", "" and "b". An empty text gives no
  // lines at all.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines_.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

void FakeInputRecord::Log(const std::string& action) {
  if (!trace_.empty()) trace_ += ' ';
  trace_ += action;
}

std::string_view FakeInputRecord::Line() const {
  if (line_ >= lines_.size()) return {};
  return lines_[line_];
}

// Blanks past the end of a text variable count in charsRead_, but kRecordEnd does not. It also
// leaves the position alone, so asking again gives it again.
int FakeInputRecord::NextChar() {
  if (internal_) {
    ++charsRead_;
    if (position_ >= static_cast<std::int64_t>(lines_[0].size())) {
      position_ = Saturated(position_ + 1);
      return ' ';
    }
    return static_cast<unsigned char>(lines_[0][static_cast<std::size_t>(position_++)]);
  }
  if (line_ >= lines_.size()) Fail(ReportNumber::EndOfFile);
  if (position_ >= static_cast<std::int64_t>(Line().size())) return kRecordEnd;
  ++charsRead_;
  return static_cast<unsigned char>(Line()[static_cast<std::size_t>(position_++)]);
}

std::int64_t FakeInputRecord::SkipChars(std::int64_t count) {
  std::int64_t taken = count;
  if (internal_) {
    position_ = Saturated(position_ + count);
  } else {
    if (line_ >= lines_.size()) Fail(ReportNumber::EndOfFile);
    // A skip stops at the line's end: from position 3 in a line of 5, a skip of 4 takes 2.
    taken = std::min(count, static_cast<std::int64_t>(Line().size()) - position_);
    position_ += taken;
  }
  Log("skip(" + std::to_string(count) + ")=" + std::to_string(taken));
  return taken;
}

bool FakeInputRecord::AtEndlessBlanks() const {
  return internal_ && position_ >= static_cast<std::int64_t>(lines_[0].size());
}

void FakeInputRecord::SeekColumn(std::int64_t column) {
  Log("seek(" + std::to_string(column) + ")");
  std::int64_t target = Saturated((internal_ ? base_ : 0) + column);
  // Stays set until the record ends, even after the reading point has passed its old place.
  if (target < position_) movedBack_ = true;
  position_ = target;
}

bool FakeInputRecord::Refetched() const {
  // After NextChar the position is one past the character read, hence <=. With a limit of 3,
  // column 2 leaves position 3 and counts; column 3 leaves 4 and does not.
  return movedBack_ && position_ - (internal_ ? base_ : 0) <= refetchBelow_;
}

void FakeInputRecord::EndInputRecord() {
  Log("end");
  movedBack_ = false;
  if (internal_) {
    // The next record goes on from the reading point, and its columns count from there.
    base_ = position_;
    return;
  }
  if (line_ >= lines_.size()) Fail(ReportNumber::EndOfFile);
  // Ending the last line succeeds; the next read or end reports the end of the file.
  ++line_;
  position_ = 0;
}

void FakeInputRecord::Stop(ReportNumber number, std::string_view at, std::string_view text) {
  Log("fail(" + std::to_string(static_cast<int>(number)) + ")");
  throw ErrorStop(number, StatementKind::Read, internal_ ? "internal" : "test", std::string(at),
                  std::string(text));
}

}  // namespace zelkova
