// Fuzz targets that write files run in a scratch folder of their own, removed
// when the fuzzer exits.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline bool enterScratchDir() {
  static std::string dir;
  char pattern[] = "/tmp/quorvel-fuzz-XXXXXX";
  if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) std::abort();
  dir = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  });
  return true;
}
