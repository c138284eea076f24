// FileHandle: the one owner of a handle that an open made, which closes it when let go.
#pragma once

#include <utility>

#include "units/os.h"

namespace zelkova {

// Owns a handle from OpenExisting or Create: it is closed when its owner goes, so that no
// handle outlives the connection that holds it, nor an open whose later step fails. The fixed
// handles (the standard streams, the printer) are never owned. Moves only.
class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(Os& os, int handle) : os_(&os), handle_(handle) {}
  FileHandle(FileHandle&& other) noexcept
      : os_(other.os_), handle_(std::exchange(other.handle_, -1)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      Drop();
      os_ = other.os_;
      handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
  }
  ~FileHandle() { Drop(); }

  int get() const { return handle_; }

  // Closes the handle now and gives the outcome, for the closing that reports a failure.
  OsResult Close() {
    if (handle_ < 0) return {};
    return os_->Close(std::exchange(handle_, -1));
  }

 private:
  // A close that fails while the handle is let go has nowhere to be reported.
  void Drop() {
    if (handle_ >= 0) os_->Close(std::exchange(handle_, -1));
  }

  Os* os_ = nullptr;
  int handle_ = -1;
};

}  // namespace zelkova
