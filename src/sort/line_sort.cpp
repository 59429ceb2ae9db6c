#include "sort/line_sort.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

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
    std::size_t end =
        lf ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(lf) - base) : bytes.size();
    SortLine entry{0, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(end - at)};
    entry.prefix = keyPrefix(key(entry));
    lines_.push_back(entry);
    at = lf ? end + 1 : end;
  }
  return at;
}

namespace {
// The eight key bytes from `from` on as a big-endian number, zeros past the
// key's end.
std::uint64_t keyWord(std::string_view key, std::size_t from) {
  return from < key.size() ? keyPrefix(key.substr(from)) : 0;
}

// Fewer lines than this are sorted by comparison.
constexpr std::size_t kRadixLeast = 256;
}  // namespace

// Least significant digit first, each pass stable, so lines that tie keep
// block order: the count of key bytes first, then the prefix a byte at a
// time. A digit that every line shares takes no pass.
template <class BytesHere>
void LineSorter::radixSort(std::size_t begin, std::size_t end, BytesHere bytesHere) {
  const std::size_t n = end - begin;
  scratch_.resize(std::max(scratch_.size(), n));
  SortLine* from = lines_.data() + begin;
  SortLine* to = scratch_.data();
  bool inScratch = false;
  std::array<std::array<std::size_t, 256>, 9> counts{};
  for (std::size_t i = 0; i < n; ++i) {
    ++counts[8][bytesHere(from[i])];
    for (unsigned digit = 0; digit < 8; ++digit) {
      ++counts[digit][(from[i].prefix >> (8 * digit)) & 0xff];
    }
  }
  auto pass = [&](unsigned digit, auto digitOf) {
    std::array<std::size_t, 256>& count = counts[digit];
    if (std::any_of(count.begin(), count.end(), [n](std::size_t c) { return c == n; })) return;
    std::size_t sum = 0;
    for (std::size_t& c : count) sum += std::exchange(c, sum);
    for (std::size_t i = 0; i < n; ++i) to[count[digitOf(from[i])]++] = from[i];
    std::swap(from, to);
    inScratch = !inScratch;
  };
  pass(8, bytesHere);
  for (unsigned digit = 0; digit < 8; ++digit) {
    pass(digit, [digit](const SortLine& l) { return (l.prefix >> (8 * digit)) & 0xff; });
  }
  if (inScratch) std::copy(from, from + n, lines_.data() + begin);
}

void LineSorter::sort() {
  sortFrom(0, lines_.size(), 0);
}

// Sorts lines [begin, end), whose keys agree in their first `from` bytes, on
// the next eight: by those bytes as a number (the prefix), then by how many
// of them the key has, so that a key that ends there comes before the ones
// that go on. Lines alike in all eight, with keys that go on, are sorted on
// the eight after; lines whose keys are the same end in block order.
void LineSorter::sortFrom(std::size_t begin, std::size_t end, std::size_t from) {
  auto first = lines_.begin() + static_cast<std::ptrdiff_t>(begin);
  auto last = lines_.begin() + static_cast<std::ptrdiff_t>(end);
  if (from > 0) {
    for (auto it = first; it != last; ++it) it->prefix = keyWord(key(*it), from);
  }
  auto bytesHere = [this, from](const SortLine& l) {
    std::size_t size = key(l).size();
    return size <= from ? 0 : std::min<std::size_t>(size - from, 8);
  };
  if (end - begin >= kRadixLeast) {
    radixSort(begin, end, bytesHere);
  } else {
    std::sort(first, last, [&](const SortLine& a, const SortLine& b) {
      if (a.prefix != b.prefix) return a.prefix < b.prefix;
      std::size_t x = bytesHere(a);
      std::size_t y = bytesHere(b);
      return x != y ? x < y : a.start < b.start;
    });
  }
  for (std::size_t i = begin; i < end;) {
    std::size_t j = i + 1;
    while (j < end && lines_[j].prefix == lines_[i].prefix && bytesHere(lines_[j]) == 8 &&
           bytesHere(lines_[i]) == 8) {
      ++j;
    }
    if (j - i > 1) sortFrom(i, j, from + 8);
    i = j;
  }
}

std::size_t LineSorter::linesBelow(std::string_view bound) const {
  auto first = std::partition_point(lines_.begin(), lines_.end(), [&](const SortLine& l) {
    return compareKeys(key(l), bound) < 0;
  });
  return static_cast<std::size_t>(first - lines_.begin());
}
