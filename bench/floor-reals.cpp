// The floor's conversion in the floating-point style: the rows of separated values are read
// twice, the first time for the weight field that every weight written fits, the second to write.
//
// A weight is the nearest double to the decimal text of its value (std::from_chars). Its shortest
// form is the digits d1..dn and the exponent e of value = d1.d2..dn x 10^e that std::to_chars
// writes in scientific notation without a precision; its decimals are max(0, n - 1 - e). With D
// the most decimals of any weight written, each weight is written as its fixed text: its digits
// with zeros added up to the units and then to D decimals, a point before the decimals, a 0
// before the point when the integer part is 0 and a minus sign when the weight is negative
// (0.05 with D = 3 is "0.050", 3 with D = 0 is "3."). The weight field is "f2.0" when every
// weight written is whole and from 0 to 9, otherwise fV.D with V one more than the widest fixed
// text takes, so that a blank stands before every weight; the head line "(2iW,fV.D)" is not
// padded.
#include "floor-reals.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "floor-blocks.h"

namespace bench {
namespace {

// A weight's shortest form: the value is d1.d2..dn x 10^exponent, with d1..dn in `digits`.
struct ShortestForm {
  bool negative;
  int count;
  int exponent;
  char digits[17];
};

ShortestForm ShortestFormOf(double weight) {
  char text[32];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, weight, std::chars_format::scientific);
  // text: [-]d[.dd..]e(+|-)dd..; the minus sign of -0 is not the weight's, which is not negative.
  ShortestForm form{weight < 0, 0, 0, {}};
  const char* p = text;
  if (*p == '-') ++p;
  for (; *p != 'e'; ++p) {
    if (*p != '.') form.digits[form.count++] = *p;
  }
  ++p;
  const bool negativeExponent = *p++ == '-';
  for (; p < written.ptr; ++p) form.exponent = form.exponent * 10 + (*p - '0');
  if (negativeExponent) form.exponent = -form.exponent;
  return form;
}

// The decimals of a weight: those of its shortest form after the point.
int Decimals(const ShortestForm& form) {
  const int decimals = form.count - 1 - form.exponent;
  return decimals > 0 ? decimals : 0;
}

// The columns of the fixed text before the point: the minus sign and the digits of the units
// and above, at least the one 0.
int ColumnsBeforePoint(const ShortestForm& form) {
  return (form.negative ? 1 : 0) + (form.exponent >= 0 ? form.exponent + 1 : 1);
}

// Writes the fixed text of `form` with `decimals` decimals, at least its own, right-justified
// into the `width` characters at `field`, which it fits.
void EditFixed(const ShortestForm& form, int decimals, int width, char* field) {
  const int units = form.exponent >= 0 ? form.exponent + 1 : 1;
  char* p = field + width - (ColumnsBeforePoint(form) + 1 + decimals);
  std::memset(field, ' ', static_cast<std::size_t>(p - field));
  if (form.negative) *p++ = '-';
  // The digit of the power of ten k is d(exponent - k + 1), and 0 outside d1..dn.
  for (int k = units - 1; k >= -decimals; --k) {
    const int i = form.exponent - k;
    *p++ = i >= 0 && i < form.count ? form.digits[i] : '0';
    if (k == 0) *p++ = '.';
  }
}

// Reads one value, the characters from `first` to `last` without the blanks around it: an empty
// field is 0, and a leading plus sign is passed over.
double ParseValue(const char* first, const char* last) {
  if (first == last) return 0.0;
  if (*first == '+') ++first;
  double value = 0.0;
  const std::from_chars_result read = std::from_chars(first, last, value);
  if (read.ec != std::errc{} || read.ptr != last || !std::isfinite(value))
    Fail("a value these workloads never have");
  return value;
}

// The values of a row into `values`, 0 for those it lacks. A row that holds a comma is separated
// by commas: blanks around a value are not part of it, an empty field reads as 0, and a comma at
// the end of the row with only blanks after it starts no field. Any other row is separated by
// runs of blanks.
void DecodeRow(const std::vector<char>& line, int nodes, std::vector<double>& values) {
  const char* p = line.data();
  const char* const end = p + line.size();
  int c = 0;
  const auto store = [&](const char* first, const char* last) {
    if (c == nodes) Fail("a row holds more values than nodes");
    values[static_cast<std::size_t>(c++)] = ParseValue(first, last);
  };
  if (std::memchr(p, ',', line.size()) != nullptr) {
    for (;;) {
      const void* comma = std::memchr(p, ',', static_cast<std::size_t>(end - p));
      const char* fieldEnd = comma != nullptr ? static_cast<const char*>(comma) : end;
      const char* first = p;
      const char* last = fieldEnd;
      while (first < last && *first == ' ') ++first;
      while (last > first && last[-1] == ' ') --last;
      if (fieldEnd == end) {
        if (first != last) store(first, last);
        break;
      }
      store(first, last);
      p = fieldEnd + 1;
    }
  } else {
    for (;;) {
      while (p < end && *p == ' ') ++p;
      if (p == end) break;
      const char* first = p;
      while (p < end && *p != ' ') ++p;
      store(first, p);
    }
  }
  for (; c < nodes; ++c) values[static_cast<std::size_t>(c)] = 0.0;
}

// The weight field of the link lines: its columns and its decimals.
struct WeightField {
  int width;
  int decimals;
};

// Reads the rows that `reader` stands before for the weight field that every weight written
// fits.
WeightField MeasureWeights(BlockReader& reader, const RealsJob& job, std::vector<char>& line,
                           std::vector<double>& values) {
  bool standard = true;  // every weight whole and from 0 to 9
  int decimals = 0;
  int widestBeforePoint = 1;
  for (int row = 1; row <= job.nodes; ++row) {
    if (!reader.ReadLine(line)) Fail("the data file ends early");
    DecodeRow(line, job.nodes, values);
    for (const double weight : values) {
      if (weight == 0 && !job.keepZeros) continue;
      const ShortestForm form = ShortestFormOf(weight);
      const int own = Decimals(form);
      standard = standard && own == 0 && weight >= 0 && weight <= 9;
      decimals = own > decimals ? own : decimals;
      const int beforePoint = ColumnsBeforePoint(form);
      widestBeforePoint = beforePoint > widestBeforePoint ? beforePoint : widestBeforePoint;
    }
  }
  if (standard) return {2, 0};
  const WeightField field{widestBeforePoint + 1 + decimals + 1, decimals};
  if (field.decimals > 17 || field.width > 32) Fail("a weight too wide for these workloads");
  return field;
}

// The room that a row's copies need past its last line: the fixed-size node fields reach past
// theirs.
constexpr std::size_t kNodeSize = 8;

}  // namespace

void ConvertReals(int in, int out, const RealsJob& job) {
  if (job.nodeWidth > static_cast<int>(kNodeSize)) Fail("the node fields are too wide");
  BlockReader reader{in};
  std::vector<char> line;
  std::vector<double> values(static_cast<std::size_t>(job.nodes));

  if (job.formatLine && !reader.ReadLine(line)) Fail("the data file ends early");
  const WeightField field = MeasureWeights(reader, job, line, values);
  reader.Rewind();
  if (job.formatLine && !reader.ReadLine(line)) Fail("the data file ends early");

  const int nodeWidth = job.nodeWidth;
  const std::size_t lineLength = static_cast<std::size_t>(2 * nodeWidth + field.width + 2);
  BlockWriter writer{out, static_cast<std::size_t>(job.nodes) * lineLength + kNodeSize};
  char head[32];
  const int headLength =
      std::snprintf(head, sizeof head, "(2i%d,f%d.%d)\r\n", nodeWidth, field.width, field.decimals);
  std::memcpy(writer.next(), head, static_cast<std::size_t>(headLength));
  writer.Sent(static_cast<std::size_t>(headLength));

  // The receiver field of every column, each in kNodeSize bytes so that it is copied whole.
  std::vector<char> receivers(static_cast<std::size_t>(job.nodes) * kNodeSize + 1);
  for (int c = 0; c < job.nodes; ++c)
    std::snprintf(&receivers[static_cast<std::size_t>(c) * kNodeSize], kNodeSize + 1, "%*d",
                  nodeWidth, c + 1);

  char sender[kNodeSize + 1];
  for (int row = 1; row <= job.nodes; ++row) {
    if (!reader.ReadLine(line)) Fail("the data file ends early");
    DecodeRow(line, job.nodes, values);
    std::snprintf(sender, sizeof sender, "%*d", nodeWidth, row);
    char* const start = writer.next();
    char* p = start;
    for (int c = 0; c < job.nodes; ++c) {
      const double weight = values[static_cast<std::size_t>(c)];
      if (weight == 0 && !job.keepZeros) continue;
      std::memcpy(p, sender, kNodeSize);
      std::memcpy(p + nodeWidth, &receivers[static_cast<std::size_t>(c) * kNodeSize], kNodeSize);
      char* const weightField = p + 2 * nodeWidth;
      EditFixed(ShortestFormOf(weight), field.decimals, field.width, weightField);
      weightField[field.width] = '\r';
      weightField[field.width + 1] = '\n';
      p += lineLength;
    }
    writer.Sent(static_cast<std::size_t>(p - start));
  }
  writer.Finish();
}

}  // namespace bench
