// Where given bytes stand in a block read from a file: one bit per byte in
// 64-bit words, found in one pass with the widest vector instructions the
// processor has (AVX2 when present at run time, SSE2 on every x86-64, plain
// code elsewhere), so that lines are then found without a search per line.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// Bit i of word w stands for byte 64 * w + i of the block.
using MarkWord = std::uint64_t;
inline constexpr std::size_t kMarkChunk = 64;
// Bytes that must be readable after a block's end: the last chunk is read
// whole, and a pair's second byte one further.
inline constexpr std::size_t kMarkSlack = kMarkChunk + 1;

constexpr std::size_t markWords(std::size_t bytes) {
  return (bytes + kMarkChunk - 1) / kMarkChunk;
}

// The ways of marking; each gives the same bits.
enum class MarkEngine { kPlain, kSse2, kAvx2 };
bool canRun(MarkEngine engine);
// The widest engine this processor runs.
MarkEngine fastestMarkEngine();

// Marks in `ends` every byte of block[0, size) equal to `end`. Bits past the
// end are clear.
void markBytes(const std::uint8_t* block, std::size_t size, std::uint8_t end, MarkWord* ends,
               MarkEngine engine = fastestMarkEngine());

// Marks as markBytes does, and in `pairs` every byte equal to `first` that is
// directly followed within the block by `second`.
void markBytesAndPairs(const std::uint8_t* block, std::size_t size, std::uint8_t end,
                       std::uint8_t first, std::uint8_t second, MarkWord* ends, MarkWord* pairs,
                       MarkEngine engine = fastestMarkEngine());

// The first marked position at or after `from` and before `limit`, or
// `limit` when there is none.
inline std::size_t nextMark(const MarkWord* marks, std::size_t from, std::size_t limit) {
  if (from >= limit) return limit;
  std::size_t word = from / kMarkChunk;
  MarkWord bits = marks[word] & (~MarkWord{0} << (from % kMarkChunk));
  const std::size_t lastWord = (limit - 1) / kMarkChunk;
  while (bits == 0) {
    if (word == lastWord) return limit;
    bits = marks[++word];
  }
  std::size_t at = word * kMarkChunk + static_cast<std::size_t>(std::countr_zero(bits));
  return at < limit ? at : limit;
}
