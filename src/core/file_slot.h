// One of the run's two file slots: the file open in it, its name on disk, its
// write buffer and its first failure. A file being written lives under a
// temporary name until it is put in place.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/file_error.h"

// A slot whose open or create failed holds no file, and every operation on it
// does nothing.
struct FileSlot {
  int fd = -1;
  std::string name;  // the name as found on disk, or the name a new file will take
  // Where a file being written lives until it takes name; empty once it is in
  // place or removed, and for a file opened for reading.
  std::string tempName;
  std::vector<std::uint8_t> writeBuffer;
  // Start the file's write-out as it is written (startWriteOut): it is to be
  // renamed over an earlier regular file, which would start it then.
  bool writeOutAsWritten = false;
  // Bytes written through the file position.
  std::uint64_t written = 0;
  // The permission bits a new file gets once complete (it is written 0600).
  mode_t finalMode = 0;
  bool isOpen() const { return fd >= 0; }
  bool failed() const { return failure_.has_value(); }
  // The first failed write, close or placing of this slot's file: writes are
  // buffered, so it is kept until closeFile or closeIntoPlace report it, or
  // the slot is reused. A later failure does not replace it.
  void fail(FileAction action, int error) {
    if (!failure_) failure_ = FileError{action, name, error};
  }
  const std::optional<FileError>& failure() const { return failure_; }
  // Empties the slot for the file that is to be opened or created in it.
  void reset(std::string newName) {
    fd = -1;
    name = std::move(newName);
    tempName.clear();
    failure_.reset();
    writeBuffer.clear();
    writeOutAsWritten = false;
    written = 0;
    finalMode = 0;
  }

 private:
  std::optional<FileError> failure_;
};
