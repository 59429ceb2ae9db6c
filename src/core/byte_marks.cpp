/*
 * Builds bit masks of matching bytes, 64 block bytes to a word, through one of three
 * interchangeable engines. The public calls go through marks, which picks an engine the processor
 * can run and then lets finish trim the result. The engines read whole chunks and one byte beyond,
 * so they may mark bytes past the block's end; only finish makes the masks exact. Callers provide
 * markWords(size) words for each mask and kMarkSlack readable bytes after the block.
 */
#include "core/byte_marks.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {
// Clears the bits from position `from` on, in the words that cover `size` bytes.
void clearFrom(MarkWord* marks, std::size_t from, std::size_t size) {
  std::size_t word = from / kMarkChunk;
  // When from is a multiple of 64 at the very end, its word lies outside the array and there is
  // nothing to clear. Otherwise the lower bits stay: from 70 keeps bits 0 to 5 of word 1.
  if (word < markWords(size)) marks[word] &= (MarkWord{1} << (from % kMarkChunk)) - 1;
}

void finish(std::size_t size, MarkWord* ends, MarkWord* pairs) {
  if (size == 0) return;
  clearFrom(ends, size, size);
  // For size 70, ends keeps positions up to 69 but pairs only up to 68, since a match at 69 would
  // rest on a byte outside the block.
  if (pairs != nullptr) clearFrom(pairs, size - 1, size);  // the last byte has no follower
}

#if defined(__x86_64__)
// 64 bytes at p compared with c, one bit per byte.
inline MarkWord match64Sse2(const std::uint8_t* p, __m128i c) {
  auto part = [&](std::size_t i) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    return static_cast<MarkWord>(
        static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, c))));
  };
  // Each part yields 16 bits, so part 1 lands on bits 16 to 31 and bit order follows byte order.
  return part(0) | part(1) << 16 | part(2) << 32 | part(3) << 48;
}

void marksSse2(const std::uint8_t* block, std::size_t size, std::uint8_t end, std::uint8_t first,
               std::uint8_t second, MarkWord* ends, MarkWord* pairs) {
  const __m128i e = _mm_set1_epi8(static_cast<char>(end));
  const __m128i f = _mm_set1_epi8(static_cast<char>(first));
  const __m128i s = _mm_set1_epi8(static_cast<char>(second));
  const std::size_t words = markWords(size);
  for (std::size_t w = 0; w < words; ++w) {
    const std::uint8_t* p = block + w * kMarkChunk;
    ends[w] = match64Sse2(p, e);
    // Comparing from p + 1 lines each follower up with its first byte, so a pair split between two
    // chunks is still marked, at bit 63 of the earlier word.
    if (pairs != nullptr) pairs[w] = match64Sse2(p, f) & match64Sse2(p + 1, s);
  }
}

// The target attribute lets this function use AVX2 in a build for plain x86-64; it may be called
// only after canRun has agreed.
__attribute__((target("avx2"))) inline MarkWord match64Avx2(const std::uint8_t* p, __m256i c) {
  __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  // The mask comes back as a signed int. Without the cast to 32 unsigned bits, a match at byte 31
  // would extend the sign and set all the upper bits.
  auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, c)));
  auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, c)));
  return MarkWord{low} | MarkWord{high} << 32;
}

__attribute__((target("avx2"))) void marksAvx2(const std::uint8_t* block, std::size_t size,
                                               std::uint8_t end, std::uint8_t first,
                                               std::uint8_t second, MarkWord* ends,
                                               MarkWord* pairs) {
  const __m256i e = _mm256_set1_epi8(static_cast<char>(end));
  const __m256i f = _mm256_set1_epi8(static_cast<char>(first));
  const __m256i s = _mm256_set1_epi8(static_cast<char>(second));
  const std::size_t words = markWords(size);
  for (std::size_t w = 0; w < words; ++w) {
    const std::uint8_t* p = block + w * kMarkChunk;
    ends[w] = match64Avx2(p, e);
    if (pairs != nullptr) pairs[w] = match64Avx2(p, f) & match64Avx2(p + 1, s);
  }
}
#endif

void marksPlain(const std::uint8_t* block, std::size_t size, std::uint8_t end, std::uint8_t first,
                std::uint8_t second, MarkWord* ends, MarkWord* pairs) {
  const std::size_t words = markWords(size);
  for (std::size_t w = 0; w < words; ++w) {
    const std::uint8_t* p = block + w * kMarkChunk;
    MarkWord e = 0;
    MarkWord q = 0;
    for (std::size_t i = 0; i < kMarkChunk; ++i) {
      e |= MarkWord{p[i] == end} << i;
      q |= MarkWord{p[i] == first && p[i + 1] == second} << i;
    }
    ends[w] = e;
    if (pairs != nullptr) pairs[w] = q;
  }
}

void marks(const std::uint8_t* block, std::size_t size, std::uint8_t end, std::uint8_t first,
           std::uint8_t second, MarkWord* ends, MarkWord* pairs, MarkEngine engine) {
  // An engine this processor or build lacks falls back to plain code, with the same marks.
  switch (canRun(engine) ? engine : MarkEngine::kPlain) {
#if defined(__x86_64__)
    case MarkEngine::kAvx2:
      marksAvx2(block, size, end, first, second, ends, pairs);
      break;
    case MarkEngine::kSse2:
      marksSse2(block, size, end, first, second, ends, pairs);
      break;
#endif
    default:
      marksPlain(block, size, end, first, second, ends, pairs);
      break;
  }
  finish(size, ends, pairs);
}
}  // namespace

bool canRun(MarkEngine engine) {
  switch (engine) {
#if defined(__x86_64__)
    case MarkEngine::kSse2:
      return true;  // on every x86-64
    case MarkEngine::kAvx2:
      return __builtin_cpu_supports("avx2") != 0;
#endif
    case MarkEngine::kPlain:
      return true;
    default:
      return false;
  }
}

MarkEngine fastestMarkEngine() {
  if (canRun(MarkEngine::kAvx2)) return MarkEngine::kAvx2;
  if (canRun(MarkEngine::kSse2)) return MarkEngine::kSse2;
  return MarkEngine::kPlain;
}

void markBytes(const std::uint8_t* block, std::size_t size, std::uint8_t end, MarkWord* ends,
               MarkEngine engine) {
  // The null pairs pointer turns pair marking off, so the two zeros are never looked for in the
  // result.
  marks(block, size, end, 0, 0, ends, nullptr, engine);
}

void markBytesAndPairs(const std::uint8_t* block, std::size_t size, std::uint8_t end,
                       std::uint8_t first, std::uint8_t second, MarkWord* ends, MarkWord* pairs,
                       MarkEngine engine) {
  marks(block, size, end, first, second, ends, pairs, engine);
}
