// Where the import reads its input from: an open file, a pipe or bytes in
// memory, and whether it can be read a second time from its start.
#pragma once

#include <sys/types.h>
#include <cstddef>
#include <span>
#include <string_view>

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to bytes.size() bytes; 0 at the end, -1 on an error (errno tells which).
  virtual ssize_t read(std::span<char> bytes) = 0;
  // Goes back to the start for a second reading; false where the input cannot
  // be read twice (a pipe, a terminal, a device) and nothing changed.
  virtual bool rewind() = 0;
};

// A descriptor the caller keeps open. Only a regular file is read twice: a
// device such as /dev/zero would seek, and then never end.
class DescriptorSource final : public ByteSource {
 public:
  explicit DescriptorSource(int fd);
  ssize_t read(std::span<char> bytes) override;
  bool rewind() override;

 private:
  int fd_;
  bool regularFile_;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  ssize_t read(std::span<char> bytes) override;
  bool rewind() override {
    at_ = 0;
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};
