#include "sort/keyed_records.h"

#include <cstring>

namespace {
// The offset's digits: hexadecimal, enough for any file.
constexpr std::size_t kOffsetDigits = 16;

// A zero or a 1 becomes 1 then 1 or 2, an LF or an 0Bh becomes 0Bh then 1 or
// 2: each pair sorts where its byte did, the zero that ends the key below all.
constexpr std::uint8_t kLowEscape = 0x01;
constexpr std::uint8_t kLineEscape = 0x0B;

bool needsEscape(std::uint8_t byte) {
  return byte == 0x00 || byte == kLowEscape || byte == '\n' || byte == kLineEscape;
}

// Writes the escaped key at `to` (room for twice its bytes) and returns
// where it ends.
std::uint8_t* writeEscapedKey(std::string_view key, std::uint8_t* to) {
  for (const char c : key) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (!needsEscape(byte)) {
      *to++ = byte;
      continue;
    }
    *to++ = byte <= kLowEscape ? kLowEscape : kLineEscape;
    *to++ = byte == 0x00 || byte == '\n' ? 1 : 2;
  }
  return to;
}
}  // namespace

void appendEscapedKey(std::string_view key, std::vector<std::uint8_t>& out) {
  const std::size_t at = out.size();
  out.resize(at + 2 * key.size());
  out.resize(static_cast<std::size_t>(writeEscapedKey(key, out.data() + at) - out.data()));
}

void appendRecord(std::string_view key, std::uint64_t offset, std::span<const std::uint8_t> line,
                  std::vector<std::uint8_t>& out) {
  const std::size_t at = out.size();
  out.resize(at + 2 * key.size() + 1 + kOffsetDigits + line.size() + 1);
  std::uint8_t* to = writeEscapedKey(key, out.data() + at);
  *to++ = 0;
  constexpr std::string_view kDigits = "0123456789abcdef";
  for (std::size_t i = kOffsetDigits; i-- > 0;) {
    *to++ = static_cast<std::uint8_t>(kDigits[(offset >> (4 * i)) & 0xF]);
  }
  if (!line.empty()) std::memcpy(to, line.data(), line.size());
  to += line.size();
  *to++ = '\n';
  out.resize(static_cast<std::size_t>(to - out.data()));
}

std::size_t recordHeadLength(std::string_view record) {
  const void* end = std::memchr(record.data(), 0, record.size());
  if (end == nullptr) return record.size();  // not a record: nothing of a line to keep
  const auto zero = static_cast<std::size_t>(static_cast<const char*>(end) - record.data());
  return std::min(record.size(), zero + 1 + kOffsetDigits);
}
