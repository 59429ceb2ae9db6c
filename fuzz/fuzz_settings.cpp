// Any settings file: the target never exceeds 16 characters nor the file.
#include <cstdint>
#include <cstdlib>

#include "options/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Settings s = decodeSettings(std::span(data, size));
  if (s.targetLength > kLinkTargetPlaces || (size < 10 && s.targetLength != 0) ||
      (size >= 10 && s.targetLength > size - 10)) {
    std::abort();
  }
  return 0;
}
