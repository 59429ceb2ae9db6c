// The options the user sets on the option screen and that persist in
// quorvel.cfg, with their defaults.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::size_t kLinkTargetPlaces = 16;
// The range the option screen keeps the bottom selector in.
inline constexpr std::uint16_t kLowestBottomSelector = 10;
inline constexpr std::uint16_t kHighestBottomSelector = 999;
// The lowest byte the option screen takes as a link target character.
inline constexpr std::uint8_t kLowestTargetCharacter = 0x21;

struct Settings {
  std::uint16_t bottomSelector = 10;  // 10 to 999
  std::uint16_t compress = 0;         // 0 or 2: line-end bytes left off entry lines
  std::uint16_t fileType = 0;         // 1: one page per letter; 0: one large file
  std::uint16_t barMode = 0;          // 0: letters with entries; 1: all 26
  // The link target's characters; the places behind the last one hold zeros.
  std::array<std::uint8_t, kLinkTargetPlaces> linkTarget{};
  std::uint16_t targetLength = 0;  // 0 to 16

  std::string_view target() const {
    return {reinterpret_cast<const char*>(linkTarget.data()), targetLength};
  }
  bool letterPages() const { return fileType == 1; }
  bool operator==(const Settings&) const = default;
};
