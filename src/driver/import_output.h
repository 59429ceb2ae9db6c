// Where an import's lines go: standard output, or a file that takes its name
// only once it is complete, so that a failed import leaves an earlier file of
// that name as it was.
#pragma once

#include <string>
#include <string_view>

#include "core/file_error.h"

class ImportOutput {
 public:
  // Standard output.
  ImportOutput() = default;
  // A new file for name, started in name's folder under no name or a hidden
  // temporary one; the failure (kWrite) when it cannot be made.
  FileStatus create(const std::string& name);
  ~ImportOutput();
  ImportOutput(const ImportOutput&) = delete;
  ImportOutput& operator=(const ImportOutput&) = delete;

  // Buffered, so a failure shows later: false once a write failed, and the
  // failure is kept for status().
  bool write(std::string_view bytes);
  // Writes out what is buffered and, for a file, gives it its name; on a
  // failure the earlier file is as it was.
  FileStatus finish();
  // The first failure (kWrite, what()), or ok.
  FileStatus status() const;
  // "the standard output", or the file's name, for messages.
  std::string what() const;

 private:
  bool open(const std::string& name);
  bool flush();
  bool placeFile();

  int fd_ = 1;
  std::string name_;      // empty for standard output
  std::string tempName_;  // a named temporary file, where unnamed ones are refused
  std::string buffer_;
  int error_ = 0;
};
