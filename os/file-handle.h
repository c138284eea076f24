// FileHandle: the one owner of a handle that an open made, which closes it when let go.
#pragma once

#include <utility>

#include "os/os-files.h"

namespace zelkova {

// The handle of a connection, and its one owner. A handle from OpenExisting or Create is
// closed when its owner goes, so that no handle outlives the connection that holds it, nor an
// open whose later step fails; a standard stream (Standard) is used but never closed. Moves
// only.
class FileHandle {
 public:
  FileHandle() = default;
  // Owns `handle`, which an open made.
  FileHandle(OsFiles& files, int handle) : files_(&files), handle_(handle) {}
  // One of the standard streams, which stays open.
  static FileHandle Standard(int handle) {
    FileHandle standard;
    standard.handle_ = handle;
    return standard;
  }
  FileHandle(FileHandle&& other) noexcept
      : files_(std::exchange(other.files_, nullptr)), handle_(std::exchange(other.handle_, -1)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      Drop();
      files_ = std::exchange(other.files_, nullptr);
      handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
  }
  ~FileHandle() { Drop(); }

  int get() const { return handle_; }

  // Closes an owned handle now and gives the outcome, for the closing that reports a failure.
  OsResult Close() {
    if (!files_ || handle_ < 0) return {};
    return std::exchange(files_, nullptr)->Close(std::exchange(handle_, -1));
  }

 private:
  // A close that fails while the handle is let go has nowhere to be reported.
  void Drop() {
    if (files_ && handle_ >= 0) std::exchange(files_, nullptr)->Close(std::exchange(handle_, -1));
  }

  OsFiles* files_ = nullptr;  // set only for an owned handle
  int handle_ = -1;
};

}  // namespace zelkova
