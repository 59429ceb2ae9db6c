// Where the sorted runs of a sort wait to be merged: in memory when the whole
// input fits the budget, else in a hidden temporary file of the folder,
// recorded with the run's other temporary files so that every ending removes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class RunStore {
 public:
  RunStore() = default;
  RunStore(const RunStore&) = delete;
  RunStore& operator=(const RunStore&) = delete;
  ~RunStore() { remove(); }

  // Holds `size` bytes in memory.
  void holdInMemory(std::size_t size);
  // Creates the temporary file; 0 or errno.
  int createFile();
  // Removes the file (or frees the memory).
  void remove();

  // Both are safe from several threads at once on parts of their own.
  // 0 or errno; a read past what was written is EIO.
  int writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  int readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const;

  const std::string& name() const { return name_; }

 private:
  int fd_ = -1;
  std::string name_;
  std::vector<std::uint8_t> memory_;
};
