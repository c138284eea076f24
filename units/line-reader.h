// Lines of a terminal or a redirected input, read through one buffer so that no consumer takes
// bytes that belong to the next.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "os/os.h"
#include "terminal/answer-kind.h"

namespace zelkova {

class LineEditor;
class Terminal;

// What TakeLine found. A line's data ends at its LF, or at the first CR from which only CRs
// follow up to the LF: those CRs are part of the line end (CR LF, CR CR LF), any other CR is
// data.
struct LineTaken {
  enum class Status { Line, End, Failed } status = Status::Line;
  std::size_t copied = 0;  // bytes copied into the caller's room
  std::size_t length = 0;  // bytes of the line before its LF that were consumed
  bool ended = false;      // the line's LF was consumed
  std::size_t endCrs = 0;  // ... and the CRs right before it, which `length` counts
  int last = -1;           // the last byte of the data of an ended line, or -1; the last
                           // byte consumed of one not ended
  OsResult failure;        // the failed read, for Failed

  // The bytes of the line's data that were consumed: those before its line end.
  std::size_t data() const { return length - endCrs; }
};

class LineReader {
 public:
  // Lines typed at the terminal `handle` are edited (LineEditor::MakeFor) when the screen they
  // are drawn on is given.
  LineReader(Os& os, int handle, Terminal* screen = nullptr);
  ~LineReader();

  // Takes the next line: copies up to `room` bytes of it (its LF excluded) into `out`. With
  // `dropRest` the rest of a longer line is consumed too; otherwise it stays for the next call
  // (a line end directly after the copied bytes, CRs and LF pending at hand, is consumed all
  // the same). A line that ends without LF at the end of the input, or at a terminal with
  // Ctrl-D, is a complete line. End is a read of no bytes before any byte of a line. With
  // `whole`, the data of the line, every byte consumed less its line end, is appended to it as
  // well.
  LineTaken TakeLine(char* out, std::size_t room, bool dropRest, std::string* whole = nullptr);

  bool terminal() const { return terminal_; }
  // True when the last line taken was typed at the line editor.
  bool LastLineEdited() const;

  // The next line typed answers a question of `kind`, when lines are edited here
  // (LineEditor::ExpectAnswer).
  void ExpectAnswer(AnswerKind kind);

 private:
  static constexpr std::size_t kSize = 4096;

  // Reads more bytes after the pending ones; false at the end of the input.
  bool Fill(OsResult& failure);

  Os& os_;
  int handle_;
  bool terminal_;
  bool ended_ = false;
  std::unique_ptr<LineEditor> editor_;  // lines typed at the terminal are edited there
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  char buffer_[kSize + 1];
};

}  // namespace zelkova
