// Views between bytes and text: file contents are bytes, screen texts and
// fragments are text, and the same memory is often seen both ways.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

inline std::string_view asText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline std::span<const std::uint8_t> asBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The bytes that end and pad lines.
inline constexpr std::uint8_t kLineFeed = 0x0A;
inline constexpr std::uint8_t kCarriageReturn = 0x0D;
inline constexpr std::uint8_t kSpace = 0x20;
