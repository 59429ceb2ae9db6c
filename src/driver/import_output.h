// Where an import's lines go: standard output, or a file that takes its name
// only once it is complete, so that a failed import leaves an earlier file of
// that name as it was.
#pragma once

#include <string>
#include <string_view>

class ImportOutput {
 public:
  // Standard output.
  ImportOutput() = default;
  // A new file for name, started in name's folder under no name or a hidden
  // temporary one; false with error set (errno) when it cannot be made.
  bool create(const std::string& name);
  ~ImportOutput();
  ImportOutput(const ImportOutput&) = delete;
  ImportOutput& operator=(const ImportOutput&) = delete;

  // Buffered; false once a write failed (error() tells why).
  bool write(std::string_view bytes);
  // Writes out what is buffered and, for a file, gives it its name; false
  // with error() set when that fails, and then the earlier file is as it was.
  bool finish();
  int error() const { return error_; }
  // "the standard output", or the file's name, for messages.
  std::string what() const;

 private:
  bool flush();
  bool placeFile();

  int fd_ = 1;
  std::string name_;      // empty for standard output
  std::string tempName_;  // a named temporary file, where unnamed ones are refused
  std::string buffer_;
  int error_ = 0;
};
