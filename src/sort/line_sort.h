// Lines ordered as the work file's sort orders them: by their bytes from the
// sort column to the line's end, unsigned, equal keys in file order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// A line of a block: where it starts, how long it is without its LF, and the
// first eight bytes of its key as a big-endian number (zeros past the key's
// end), which settles most comparisons without reading the line.
struct SortLine {
  std::uint64_t prefix = 0;
  std::uint32_t start = 0;
  std::uint32_t length = 0;
};

// The key of a line (without its LF): its bytes from column `skip` (the sort
// column less one) on, empty when the line is shorter.
inline std::string_view lineKey(std::string_view line, std::size_t skip) {
  return skip < line.size() ? line.substr(skip) : std::string_view{};
}

std::uint64_t keyPrefix(std::string_view key);

// Unsigned bytes, a key that is the start of another first; -1, 0 or 1.
int compareKeys(std::string_view a, std::string_view b);

// A block's lines and their order. Equal keys keep their order in the block.
class LineSorter {
 public:
  explicit LineSorter(std::size_t skip) : skip_(skip) {}

  // Reads the lines of bytes from `from` on, at most `most` of them (at least
  // one), and returns where the next line starts. The last line of bytes may
  // lack its LF.
  std::size_t takeLines(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t most);

  // Afterwards a line's prefix holds whichever eight bytes of its key the
  // sort read last.
  void sort();

  std::span<const SortLine> lines() const { return lines_; }
  std::string_view line(const SortLine& line) const {
    return {reinterpret_cast<const char*>(bytes_.data()) + line.start, line.length};
  }
  std::string_view key(const SortLine& l) const { return lineKey(line(l), skip_); }

  // How many of the sorted lines have a key below `bound`.
  std::size_t linesBelow(std::string_view bound) const;

 private:
  void sortFrom(std::size_t begin, std::size_t end, std::size_t from);
  template <class BytesHere>
  void radixSort(std::size_t begin, std::size_t end, BytesHere bytesHere);

  std::size_t skip_;
  std::span<const std::uint8_t> bytes_;
  std::vector<SortLine> lines_;
  std::vector<SortLine> scratch_;  // the radix sort's other half
};
