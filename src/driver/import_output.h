// Where an import's lines go: standard output, or a file that takes its name
// only once it is complete, so that a failed import leaves an earlier file of
// that name as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/file_error.h"
#include "core/temp_file.h"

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
  // Keeps the first failure; false.
  bool fail(FileAction action, int error);

  int fd_ = 1;
  std::string name_;  // empty for standard output
  TempFile file_;     // the file that takes name_, unnamed where the file system allows
  NewFileMode mode_;  // what it gets once complete
  std::string buffer_;
  std::optional<FileError> failure_;  // the first
};
