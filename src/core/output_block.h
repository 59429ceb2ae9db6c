// A fixed block of output in front of a file slot: bytes are appended with
// plain copies and go to the file a whole block at a time.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "core/file_slot.h"

class OutputBlock {
 public:
  static constexpr std::size_t kSize = std::size_t{256} * 1024;

  explicit OutputBlock(FileSlot& slot)
      : slot_(slot), bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(kSize)) {}
  // A block that writes its bytes into the file from `offset` on, beside
  // other threads writing other parts of the same file.
  OutputBlock(FileSlot& slot, std::uint64_t offset) : OutputBlock(slot) { offset_ = offset; }
  OutputBlock(const OutputBlock&) = delete;
  OutputBlock& operator=(const OutputBlock&) = delete;

  // Room for n more bytes (n at most kSize), the block written out first when
  // it has less; commit(k) then keeps the first k bytes written there.
  std::uint8_t* room(std::size_t n) {
    if (kSize - used_ < n) writeOut();
    return bytes_.get() + used_;
  }
  void commit(std::size_t n) { used_ += n; }

  void append(const std::uint8_t* bytes, std::size_t n) {
    if (kSize - used_ < n) {
      appendLong(bytes, n);
      return;
    }
    std::memcpy(bytes_.get() + used_, bytes, n);
    used_ += n;
  }
  void append(std::span<const std::uint8_t> bytes) { append(bytes.data(), bytes.size()); }
  void append(std::string_view text) {
    append(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }

  // Hands the block to the slot. After a failed write the slot keeps the
  // failure and takes nothing more.
  void writeOut();
  bool failed() const { return slot_.failed(); }
  const FileSlot& slot() const { return slot_; }

 private:
  void appendLong(const std::uint8_t* bytes, std::size_t n);
  void put(std::span<const std::uint8_t> bytes);

  FileSlot& slot_;
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t used_ = 0;
  std::optional<std::uint64_t> offset_;
};
