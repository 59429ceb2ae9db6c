// What the sort's tests and fuzz target hold its output to: a plain stable
// sort of the lines in memory, and keys a caller of the keyed sort may give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "sort/external_sort.h"

// Up to `most` bytes of the line from `from` on, each XOR 30h (the digits
// give the bytes 0 to 9, ':' an LF and ';' 0Bh), written `repeat` times over
// for keys far longer than their lines.
std::string xorKey(std::string_view line, std::size_t from, std::size_t most,
                   std::size_t repeat = 1);

class XorKeys : public LineKeys {
 public:
  XorKeys(std::size_t from, std::size_t most, std::size_t repeat = 1)
      : from_(from), most_(most), repeat_(repeat) {}
  void append(std::span<const std::uint8_t> line, std::string& out) override;

 private:
  std::size_t from_;
  std::size_t most_;
  std::size_t repeat_;
};

// The lines of bytes, each with its LF (one added to a last line without),
// in the order of std::stable_sort on their keys as unsigned bytes.
std::string stableSorted(std::string_view bytes,
                         const std::function<std::string(std::string_view line)>& keyOf);
