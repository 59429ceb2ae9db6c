// Settings for tests, built field by field.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/settings.h"

// Settings with the given link target (at most 16 characters) and the other
// fields as given or at their defaults.
inline Settings settingsOf(std::uint16_t selector, std::uint16_t compress, std::uint16_t fileType,
                           std::uint16_t barMode, std::string_view target) {
  Settings s;
  s.bottomSelector = selector;
  s.compress = static_cast<Compress>(compress);
  s.fileType = static_cast<FileType>(fileType);
  s.barMode = static_cast<BarMode>(barMode);
  target.substr(0, kLinkTargetPlaces)
      .copy(reinterpret_cast<char*>(s.linkTarget.data()), kLinkTargetPlaces);
  s.targetLength = static_cast<std::uint16_t>(target.substr(0, kLinkTargetPlaces).size());
  return s;
}

inline Settings withTarget(std::string_view target) {
  return settingsOf(10, 0, 0, 0, target);
}
