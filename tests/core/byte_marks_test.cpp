/*
 * Checks the marking of line ends and of the pair '"' '>' in a byte buffer, one bit for each byte,
 * and the search through such marks. Every engine the machine can run is compared with a plain
 * loop that follows the definition.
 */
#include "core/byte_marks.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {
struct Marked {
  std::vector<MarkWord> ends;
  std::vector<MarkWord> pairs;
};

Marked markWith(MarkEngine engine, const std::vector<std::uint8_t>& bytes, std::size_t size) {
  // Starting from all ones exposes a word that an engine skips or only ORs into. The spare word at
  // the end is cut off again before the comparison.
  Marked m{std::vector<MarkWord>(markWords(size) + 1, ~MarkWord{0}),
           std::vector<MarkWord>(markWords(size) + 1, ~MarkWord{0})};
  markBytesAndPairs(bytes.data(), size, '\n', '"', '>', m.ends.data(), m.pairs.data(), engine);
  m.ends.resize(markWords(size));
  m.pairs.resize(markWords(size));
  return m;
}

// The marks by their definition, one byte at a time.
Marked markByDefinition(const std::vector<std::uint8_t>& bytes, std::size_t size) {
  Marked m{std::vector<MarkWord>(markWords(size)), std::vector<MarkWord>(markWords(size))};
  for (std::size_t i = 0; i < size; ++i) {
    // Byte i is bit i % 64 of word i / 64, so byte 130 is bit 2 of word 2.
    if (bytes[i] == '\n') m.ends[i / 64] |= MarkWord{1} << (i % 64);
    // A pair is marked at its first byte, and only when its second byte lies inside the size as
    // well.
    if (i + 1 < size && bytes[i] == '"' && bytes[i + 1] == '>') {
      m.pairs[i / 64] |= MarkWord{1} << (i % 64);
    }
  }
  return m;
}

TEST(ByteMarks, EveryEngineMarksByTheDefinition) {
  std::mt19937 random(11);
  // Few distinct bytes, so that line ends and pairs are dense; the bytes past
  // the end are pairs and line ends too, and must not be marked.
  const std::uint8_t alphabet[] = {'\n', '"', '>', 'a', 0x80, 0xFF};
  // The sizes lie on and beside 64 and 128, where a mark word ends and a pair can straddle two
  // words.
  for (std::size_t size : {0, 1, 2, 63, 64, 65, 127, 128, 129, 1000, 4096}) {
    std::vector<std::uint8_t> bytes(size + kMarkSlack);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = alphabet[random() % std::size(alphabet)];
    for (std::size_t i = size; i < bytes.size(); ++i) bytes[i] = i % 2 ? '"' : '\n';
    // The last byte opens a pair whose '>' is the first byte past the end, so an engine that looks
    // too far marks one pair too many.
    if (size > 0) bytes[size - 1] = '"';
    bytes[size] = '>';
    Marked expected = markByDefinition(bytes, size);
    for (MarkEngine engine : {MarkEngine::kPlain, MarkEngine::kSse2, MarkEngine::kAvx2}) {
      if (!canRun(engine)) continue;
      Marked got = markWith(engine, bytes, size);
      EXPECT_EQ(got.ends, expected.ends) << "size " << size << " engine " << int(engine);
      EXPECT_EQ(got.pairs, expected.pairs) << "size " << size << " engine " << int(engine);
    }
  }
}

TEST(ByteMarks, NextMarkFindsTheFirstAtOrAfterAndBeforeTheLimit) {
  std::vector<MarkWord> marks(3);
  for (std::size_t at : {5, 63, 64, 130}) marks[at / 64] |= MarkWord{1} << (at % 64);
  struct Case {
    std::size_t from, limit, found;
  };
  // The limit is also the answer for "none found": {6, 63} gives 63 although a mark stands there,
  // because the limit is excluded. A start beyond the limit, {20, 10}, gives the limit too.
  for (Case c : {Case{0, 192, 5}, Case{5, 192, 5}, Case{6, 192, 63}, Case{64, 192, 64},
                 Case{65, 192, 130}, Case{131, 192, 192}, Case{6, 63, 63}, Case{6, 64, 63},
                 Case{65, 130, 130}, Case{10, 10, 10}, Case{20, 10, 10}}) {
    EXPECT_EQ(nextMark(marks.data(), c.from, c.limit), c.found) << c.from << ".." << c.limit;
  }
}
}  // namespace
