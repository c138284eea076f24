// Lines of a terminal or a redirected input through one shared buffer.
#include "units/line-reader.h"

#include <algorithm>
#include <cstring>

#include "terminal/line-editor.h"

namespace zelkova {

LineReader::LineReader(Os& os, int handle, Terminal* screen)
    : os_(os),
      handle_(handle),
      terminal_(os.IsTerminal(handle)),
      editor_(screen ? LineEditor::MakeFor(os, handle, *screen) : nullptr) {}

LineReader::~LineReader() = default;

bool LineReader::LastLineEdited() const { return editor_ && editor_->lastLineEdited(); }

void LineReader::ExpectAnswer(AnswerKind kind) {
  if (editor_) editor_->ExpectAnswer(kind);
}

bool LineReader::Fill(OsResult& failure) {
  if (ended_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ >= kSize) return true;
  OsResult r = editor_ ? editor_->Read(buffer_ + end_, kSize - end_)
                       : os_.Read(handle_, buffer_ + end_, kSize - end_);
  if (!r.ok()) {
    failure = r;
    return false;
  }
  auto got = static_cast<std::size_t>(r.value);
  if (got == 0) {
    // At a terminal the next read may bring a new line; a pipe or file has ended for good.
    if (!terminal_) ended_ = true;
    if (end_ > 0 && buffer_[end_ - 1] != '\n') {
      buffer_[end_++] = '\n';
      return true;
    }
    return end_ > 0;
  }
  std::size_t room = kSize - end_;
  end_ += got;
  // A terminal read returns one line; one without LF was ended by Ctrl-D.
  if (terminal_ && got < room && buffer_[end_ - 1] != '\n') buffer_[end_++] = '\n';
  return true;
}

LineTaken LineReader::TakeLine(char* out, std::size_t room, bool dropRest, std::string* whole) {
  LineTaken t;
  std::size_t crRun = 0;  // the CRs at the end of what was consumed
  int lastData = -1;      // the last byte consumed before them
  for (;;) {
    if (begin_ == end_ && !Fill(t.failure)) {
      if (!t.failure.ok()) {
        t.status = LineTaken::Status::Failed;
        return t;
      }
      if (t.length == 0) {
        t.status = LineTaken::Status::End;
        return t;
      }
      // The input ended within the line: the LF supplied after it ends the line like any
      // other, so CRs before it are part of the line end.
      t.ended = true;
      break;
    }
    const char* p = buffer_ + begin_;
    std::size_t pending = end_ - begin_;
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', pending));
    std::size_t chunk = lf ? static_cast<std::size_t>(lf - p) : pending;
    std::size_t copy = std::min(chunk, room - t.copied);
    std::memcpy(out + t.copied, p, copy);
    t.copied += copy;
    std::size_t take = dropRest ? chunk : copy;
    if (whole) whole->append(p, take);
    std::size_t crs = 0;
    while (crs < take && p[take - 1 - crs] == '\r') ++crs;
    if (crs == take) {
      crRun += take;
    } else {
      crRun = crs;
      lastData = static_cast<unsigned char>(p[take - 1 - crs]);
    }
    t.length += take;
    begin_ += take;
    if (take == chunk && lf) {
      ++begin_;
      t.ended = true;
      break;
    }
    if (!dropRest && t.copied == room) {
      // The caller's room is full: a line end right behind the copied bytes still belongs to
      // this line.
      if (end_ - begin_ < 2) Fill(t.failure);
      std::size_t at = begin_;
      while (at < end_ && buffer_[at] == '\r') ++at;
      if (at == end_ || buffer_[at] != '\n') {
        t.last = crRun > 0 ? '\r' : lastData;  // the last byte consumed
        return t;
      }
      const std::size_t crsAfter = at - begin_;
      if (whole) whole->append(buffer_ + begin_, crsAfter);
      crRun += crsAfter;
      t.length += crsAfter;
      begin_ = at + 1;
      t.ended = true;
      break;
    }
  }
  t.endCrs = crRun;
  t.last = lastData;
  if (whole) whole->resize(whole->size() - crRun);
  return t;
}

}  // namespace zelkova
