/*
 * Makes the expected output in the plainest way: cuts the input into views at its LFs,
 * stable-sorts them by key and joins them again, an LF after each. Keys are built anew at each
 * comparison.
 */
#include "support/sort_reference.h"

#include <algorithm>
#include <vector>

std::string xorKey(std::string_view line, std::size_t from, std::size_t most, std::size_t repeat) {
  std::string key;
  for (std::size_t r = 0; r < repeat; ++r) {
    // A line that ends at or before from gives an empty key, however large repeat is.
    for (std::size_t i = from; i < std::min(line.size(), from + most); ++i) {
      key.push_back(static_cast<char>(line[i] ^ 0x30));
    }
  }
  return key;
}

void XorKeys::append(std::span<const std::uint8_t> line, std::string& out) {
  out += xorKey({reinterpret_cast<const char*>(line.data()), line.size()}, from_, most_, repeat_);
}

std::string stableSorted(std::string_view bytes,
                         const std::function<std::string(std::string_view line)>& keyOf) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t lf = bytes.find('\n', start);
    std::size_t end = lf == std::string_view::npos ? bytes.size() : lf;
    lines.push_back(bytes.substr(start, end - start));
    // Without a last LF this passes bytes.size() and ends the loop; "a\nb" and "a\nb\n" both give
    // two lines.
    start = end + 1;
  }
  std::stable_sort(lines.begin(), lines.end(), [&](std::string_view a, std::string_view b) {
    return keyOf(a) < keyOf(b);  // std::string compares as unsigned bytes
  });
  std::string sorted;
  for (std::string_view line : lines) sorted.append(line).append("\n");
  return sorted;
}
