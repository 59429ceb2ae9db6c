// Data files shaped like real link exports, made in a stream so that a file of
// any size costs no memory: about 15,000 lines per MB, titles of every length,
// tags after the link, a few long lines and a few lines that are not entries.
#pragma once

#include <cstdint>
#include <string>

struct GeneratedData {
  std::uint64_t bytes = 0;
  std::uint64_t lines = 0;
  std::uint64_t entries = 0;
};

// Writes complete lines to `path` up to about `bytes` bytes, the same bytes
// for the same size and seed. Returns what was written: all zero when the file
// could not be written.
GeneratedData writeRealisticData(const std::string& path, std::uint64_t bytes,
                                 std::uint64_t seed = 1);
