// Any line: the text start lies inside the line and after a '>' of it.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "workfile/data_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> line(data, data + size);
  line.push_back('\n');
  auto start = findTextStart(line);
  if (start && (*start < 2 || *start >= line.size() || line[*start - 1] != '>')) std::abort();
  return 0;
}
