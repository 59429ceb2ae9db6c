/*
 * Checks at which entry of a page splitColumn writes a column break, by giving it one tally and
 * one entry count at a time.
 */
#include "index/column_split.h"

#include <gtest/gtest.h>

#include <string>

#include "support/string_sink.h"

#include "index/sorted_reader.h"
#include "markup/fragments.h"

namespace {
bool breaksBefore(std::uint8_t key, std::uint32_t pageEntryCount, LetterTally tally) {
  RunState state;
  state.letterTally = tally;
  state.pageEntryCount = pageEntryCount;
  StringSink sink;
  splitColumn(state, key, sink);
  EXPECT_TRUE(sink.text.empty() || sink.text == fragments::kColumnBreak);
  return !sink.text.empty();
}

TEST(ColumnSplit, ComparesAllThirtyTwoBits) {
  LetterTally tally{};
  tally[0] = 131072;
  // The break comes at exactly half the tally, 65536 of 131072. Cut to 16 bits, 65536 would look
  // like the 0 below.
  EXPECT_TRUE(breaksBefore('A', 65536, tally));
  EXPECT_FALSE(breaksBefore('A', 0, tally));
  EXPECT_FALSE(breaksBefore('A', 65535, tally));
}

TEST(ColumnSplit, UsesTheEntrysOwnLetterNotThePages) {
  LetterTally tally{};
  tally[1] = 40;  // B
  tally[25] = 6;  // Z, which also holds keys above Z
  // '[' counts as Z, so half of 6 gives 3; at 20, half of B's 40, only a B entry breaks.
  EXPECT_TRUE(breaksBefore('[', 3, tally));
  EXPECT_FALSE(breaksBefore('[', 20, tally));
  EXPECT_TRUE(breaksBefore('b', 20, tally));
}
}  // namespace
