// Tests of format control: the passes of groups that it computes instead of walking them,
// against a walk of every pass, and the internal checks of its walk over the steps.
#include "format/format-control.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "format/compiled-format.h"
#include "format/edit-input.h"
#include "format/edit-output.h"
#include "format/items.h"
#include "format/record-double.h"

namespace zelkova {
namespace {

// The index of the group close that pairs with the group open at `open`, or `end` when the
// group is cut short (by an error step) before its close.
std::size_t MatchingClose(const std::vector<Step>& steps, std::size_t open, std::size_t end) {
  int depth = 0;
  for (std::size_t i = open; i < end; ++i) {
    if (steps[i].kind == StepKind::GroupOpen) ++depth;
    if (steps[i].kind == StepKind::GroupClose && --depth == 0) return i;
  }
  return end;
}

// Appends the steps [begin, end) with the passes of every group written out one after another,
// each pass a group made once. `first` receives, for each group open, where its first pass
// begins in `out`.
void AppendPasses(const std::vector<Step>& steps, std::size_t begin, std::size_t end,
                  std::vector<Step>& out, std::vector<std::int32_t>& first) {
  for (std::size_t i = begin; i < end; ++i) {
    first[i] = static_cast<std::int32_t>(out.size());
    if (steps[i].kind != StepKind::GroupOpen) {
      out.push_back(steps[i]);
      continue;
    }
    std::size_t close = MatchingClose(steps, i, end);
    if (close == end) {  // its close is never reached, nor its repeat count used
      out.push_back(steps[i]);
      AppendPasses(steps, i + 1, end, out, first);
      return;
    }
    for (std::int32_t pass = 0; pass < steps[i].repeat; ++pass) {
      out.push_back(Step{.kind = StepKind::GroupOpen});
      AppendPasses(steps, i + 1, close, out, first);
      out.push_back(steps[close]);
    }
    i = close;
  }
}

// The same format with every pass of every group written out: format control walks each of
// them, as it walks any group made once, and computes none. Reversion goes to the first pass
// of its group.
CompiledFormat WalkedPasses(const CompiledFormat& format) {
  CompiledFormat walked;
  walked.literals = format.literals;
  std::vector<std::int32_t> first(format.steps.size(), 0);
  AppendPasses(format.steps, 0, format.steps.size(), walked.steps, first);
  Step& last = walked.steps.back();
  if (last.kind == StepKind::End && last.target != kNoReversion) {
    last.target = first[static_cast<std::size_t>(last.target)];
  }
  return walked;
}

// A random format text of a few items, with groups of small repeat counts nested up to three
// deep, made mostly of what format control acts on between data steps.
class FormatMaker {
 public:
  explicit FormatMaker(std::uint32_t seed) : random_(seed) {}

  std::string Make() {
    std::string text = "(";
    AppendItems(text, 0);
    return text + ")";
  }

 private:
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(random_() % n); }

  void AppendItems(std::string& text, int depth) {
    std::uint32_t count = 1 + Below(4);
    for (std::uint32_t i = 0; i < count; ++i) {
      if (i > 0) text += ',';
      AppendItem(text, depth);
    }
  }

  void AppendItem(std::string& text, int depth) {
    static const char* const kItems[] = {"i1",   "i3", "a",  "z2", "'c'", "''",  "'ab'",
                                         "2hxy", "1x", "2x", "t1", "t6",  "tl1", "tl2",
                                         "tr3",  "/",  "/",  "/",  ":",   "$",   "sp"};
    constexpr std::uint32_t kItemCount = sizeof kItems / sizeof kItems[0];
    if (depth < 3 && Below(2) == 0) {
      static const char* const kCounts[] = {"", "2", "2", "3"};
      text += kCounts[Below(4)];
      text += '(';
      AppendItems(text, depth + 1);
      text += ')';
      return;
    }
    text += kItems[Below(kItemCount)];
  }

  std::mt19937 random_;
};

// What a statement left: the records or the variable, or the values read, and the report
// number it stopped with.
struct Outcome {
  std::string result;
  int stop = 0;
  bool operator==(const Outcome&) const = default;
};

std::string Joined(const std::vector<std::string>& records, const std::string& last) {
  std::string out;
  for (const std::string& r : records) out += r + "|";
  return out + last;
}

template <typename Body>
Outcome Run(Body body) {
  Outcome outcome;
  try {
    outcome.result = body();
  } catch (const ErrorStop& stop) {
    outcome.stop = static_cast<int>(stop.number());
  }
  return outcome;
}

// The WRITEs put three integers, or none, and the READs take three integers.
enum class Transfer { InternalWrite, InternalWriteOfNone, UnitWrite, InternalRead, UnitRead };

Outcome Execute(Transfer statement, const CompiledFormat& format) {
  static constexpr std::int16_t kWritten[] = {7, -12, 345};
  const std::vector<WriteItem> written = {IntegerItem(kWritten[0]), IntegerItem(kWritten[1]),
                                          IntegerItem(kWritten[2])};
  std::int16_t values[3] = {-999, -999, -999};
  const std::vector<ReadItem> read = {IntegerArray(values, 3)};
  auto shown = [&values] {
    return std::to_string(values[0]) + " " + std::to_string(values[1]) + " " +
           std::to_string(values[2]);
  };
  switch (statement) {
    case Transfer::InternalWrite:
    case Transfer::InternalWriteOfNone: {
      FakeOutputRecord record = FakeOutputRecord::Internal(10);
      Outcome outcome = Run([&] {
        EditWrite(record, format,
                  statement == Transfer::InternalWrite ? written : std::vector<WriteItem>{});
        return std::string();
      });
      outcome.result = record.record();
      return outcome;
    }
    case Transfer::UnitWrite: {
      FakeOutputRecord record = FakeOutputRecord::Unit();
      Outcome outcome = Run([&] {
        EditWrite(record, format, written);
        return std::string();
      });
      outcome.result = Joined(record.records(), record.record());
      return outcome;
    }
    case Transfer::InternalRead:
    case Transfer::UnitRead: {
      FakeInputRecord record = statement == Transfer::InternalRead
                                   ? FakeInputRecord::Internal("1 2 3 45 6789 ab")
                                   : FakeInputRecord::Lines("12 34\n5\n678 9\n1 2 3\n");
      Outcome outcome = Run([&] {
        EditRead(record, format, read);
        return std::string();
      });
      outcome.result = shown();
      return outcome;
    }
  }
  return {};
}

std::string Show(const Outcome& outcome) {
  return "'" + outcome.result + "'" + (outcome.stop ? " F" + std::to_string(outcome.stop) : "");
}

// A text variable stays at its end once a record end has ended it, so a second pass that
// puts a character stops the run although the columns are 0 again.
TEST(FormatControlTest, APassAfterTheEndOfATextVariableStops) {
  struct Case {
    int line;
    std::string format;
    std::string trace;
  };
  const Case cases[] = {
      {__LINE__, "('c',/,'c')", "put 'c' end put 'c' fail(6600)"},
      {__LINE__, "(2('c',/))", "put 'c' end put 'c' fail(6600)"},
      {__LINE__, "(2(/,'c'))", "end put 'c' fail(6600)"},
      {__LINE__, "(3(2x,2('ab',2(/))))", "put '  ab' end put 'ab' fail(6600)"},
      // The move before an empty literal puts a blank.
      {__LINE__, "(2147483647(1x,'',/))", "put ' ' end put ' ' fail(6600)"},
      // Passes that put nothing after the end finish at once, whatever their count.
      {__LINE__, "(2147483647(/))", "end end finish"},
      {__LINE__, "(2147483647('',/))", "end end end finish"},
      {__LINE__, "(2147483647(tl1,'',/))", "end end end finish"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FakeOutputRecord record = FakeOutputRecord::Internal(10);
    try {
      EditWrite(record, CompileFormat(c.format), std::vector<WriteItem>{});
    } catch (const ErrorStop&) {
    }
    EXPECT_EQ(record.trace(), c.trace) << c.format;
  }
}

// Record ends on a text variable read leave it where it is: any number of passes made only of
// record ends and moves finish at once.
TEST(FormatControlTest, RecordEndPassesOnATextVariableReadFinishAtOnce) {
  struct Case {
    int line;
    std::string format;
    int count;
    std::string trace;
    std::string values;
  };
  const Case cases[] = {
      {__LINE__, "(2147483647(/),i3)", 1, "end end", "123 -1"},
      {__LINE__, "(2147483647(1x,/),i3)", 1, "end end", "123 -1"},
      // The move of the last pass stays pending and passes the 2.
      {__LINE__, "(i1,2147483647(/,tr1),i2)", 2, "end skip(1)=1 end", "1 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FakeInputRecord record = FakeInputRecord::Internal("123");
    std::int16_t values[2] = {-1, -1};
    const ReadItem items[] = {IntegerArray(values, c.count)};
    EditRead(record, CompileFormat(c.format), items);
    EXPECT_EQ(record.trace(), c.trace) << c.format;
    EXPECT_EQ(std::to_string(values[0]) + " " + std::to_string(values[1]), c.values);
  }
}

// Computed passes give what walking every pass gives: the same records or variable, the same
// values read and the same stop, on text variables and on a unit's records.
TEST(FormatControlTest, ComputedPassesActAsWalkedOnes) {
  const Transfer statements[] = {Transfer::InternalWrite, Transfer::InternalWriteOfNone,
                                 Transfer::UnitWrite, Transfer::InternalRead, Transfer::UnitRead};
  const char* const names[] = {"internal WRITE", "internal WRITE of no items", "unit WRITE",
                               "internal READ", "unit READ"};
  FormatMaker maker(20240611);
  int differences = 0;
  for (int n = 0; n < 3000 && differences < 10; ++n) {
    std::string text = maker.Make();
    CompiledFormat format = CompileFormat(text);
    CompiledFormat walked = WalkedPasses(format);
    for (int s = 0; s < 5; ++s) {
      Outcome computed = Execute(statements[s], format);
      Outcome expected = Execute(statements[s], walked);
      if (computed == expected) continue;
      ++differences;
      ADD_FAILURE() << names[s] << " under " << text << ": " << Show(computed) << ", walked "
                    << Show(expected);
    }
  }
}

// No format text compiles into a group close without its group open; one made by hand stops
// at the check, which names itself and its place.
TEST(FormatControlDeathTest, AFailedCheckSaysWhatAndWhere) {
  CompiledFormat broken;
  broken.steps = {Step{.kind = StepKind::GroupClose}, Step{.kind = StepKind::End}};
  EXPECT_DEATH(
      {
        FakeOutputRecord record = FakeOutputRecord::Unit();
        EditWrite(record, broken, std::vector<WriteItem>{});
      },
      "internal check failed at [^ ]*format-control\\.cpp:[0-9]+: a group close has its group "
      "open");
}

TEST(FormatControlTest, EveryErrorOfTheNotationHasAShortText) {
  for (int n = static_cast<int>(kFirstFormatError); n <= static_cast<int>(kLastFormatError); ++n) {
    SCOPED_TRACE(n);
    const auto error = static_cast<FormatError>(n);
    EXPECT_EQ(static_cast<int>(ReportFor(error)), 6000 + n);
    const std::string_view text = FormatErrorText(error);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '.');
    EXPECT_EQ(text.find('\n'), std::string_view::npos);
    EXPECT_LE(text.size(), 70u);
  }
  EXPECT_TRUE(FormatErrorText(FormatError::None).empty());
}

}  // namespace
}  // namespace zelkova
