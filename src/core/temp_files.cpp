#include "core/temp_files.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

namespace {
struct Place {
  std::array<char, kTempNameSize> name{};
  // Set only once name is complete, cleared before the place is reused, so a
  // handler that interrupts either never reads half a name.
  volatile std::sig_atomic_t used = 0;
};

// Process-wide because the exit hook must reach it from a signal handler.
std::array<Place, kTempFilePlaces> gPlaces;
}  // namespace

bool recordTempFile(const char* name) noexcept {
  std::size_t length = std::strlen(name);
  if (length >= kTempNameSize) return false;
  for (Place& place : gPlaces) {
    if (place.used != 0) continue;
    std::memcpy(place.name.data(), name, length + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    place.used = 1;
    return true;
  }
  return false;
}

void forgetTempFile(const char* name) noexcept {
  for (Place& place : gPlaces) {
    if (place.used != 0 && std::strcmp(place.name.data(), name) == 0) {
      place.used = 0;
      return;
    }
  }
}

void removeTempFiles() noexcept {
  // Files first, wherever they were recorded; a folder refuses unlink.
  for (Place& place : gPlaces) {
    if (place.used != 0 && ::unlink(place.name.data()) == 0) place.used = 0;
  }
  for (Place& place : gPlaces) {
    if (place.used == 0) continue;
    ::rmdir(place.name.data());
    place.used = 0;
  }
}
