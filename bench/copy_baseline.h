// The physical limit of a phase: reading its input as often as the phase does
// and writing as many bytes as it writes, in large plain system calls.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct OutputFile {
  std::string name;
  std::uint64_t bytes = 0;
};

class CopyBaseline {
 public:
  CopyBaseline();
  // Reads `input` from start to end `times` times, then creates every file of
  // `outputs` anew with its size in bytes. False when a call failed.
  bool run(const std::string& input, int times, const std::vector<OutputFile>& outputs);

 private:
  std::vector<std::uint8_t> block_;
};
