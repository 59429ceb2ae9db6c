#include "workfile/line_sort.h"

#include <algorithm>
#include <cstring>

std::uint64_t keyPrefix(std::string_view key) {
  std::uint64_t prefix = 0;
  if (key.size() >= 8) {
    std::memcpy(&prefix, key.data(), 8);
    return __builtin_bswap64(prefix);
  }
  for (std::size_t i = 0; i < 8; ++i) {
    prefix <<= 8;
    if (i < key.size()) prefix |= static_cast<std::uint8_t>(key[i]);
  }
  return prefix;
}

int compareKeys(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
  if (order != 0) return order < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::size_t LineSorter::takeLines(std::span<const std::uint8_t> bytes, std::size_t from,
                                  std::size_t most) {
  bytes_ = bytes;
  lines_.clear();
  // Reserved once: pages of the table that are never written take no memory.
  lines_.reserve(std::max<std::size_t>(most, 1));
  const std::uint8_t* base = bytes.data();
  std::size_t at = from;
  while (at < bytes.size() && lines_.size() < std::max<std::size_t>(most, 1)) {
    const void* lf = std::memchr(base + at, '\n', bytes.size() - at);
    std::size_t end = lf ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(lf) - base)
                         : bytes.size();
    SortLine line{0, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(end - at)};
    line.prefix = keyPrefix(key(line));
    lines_.push_back(line);
    at = lf ? end + 1 : end;
  }
  return at;
}

void LineSorter::sort() {
  // Ties on the prefix are settled on the whole key and then on the place in
  // the block, which makes the order total: equal keys stay in file order.
  std::sort(lines_.begin(), lines_.end(), [this](const SortLine& a, const SortLine& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    int order = compareKeys(key(a), key(b));
    return order != 0 ? order < 0 : a.start < b.start;
  });
}

std::size_t LineSorter::linesBelow(std::string_view bound) const {
  auto first = std::partition_point(lines_.begin(), lines_.end(), [&](const SortLine& l) {
    return compareKeys(key(l), bound) < 0;
  });
  return static_cast<std::size_t>(first - lines_.begin());
}
