/*
 * breaksColumn is expected to answer true only at the count that is exactly half the tally of the
 * entry's own letter.
 */
#include "index/pages.h"

#include <gtest/gtest.h>

namespace {
TEST(ColumnSplit, ComparesAllThirtyTwoBits) {
  LetterTally tally{};
  tally[0] = 131072;
  EXPECT_TRUE(breaksColumn(tally, 'A', 65536));
  // 65536 has sixteen zero low bits, so a comparison cut to 16 bits would match 0 here.
  EXPECT_FALSE(breaksColumn(tally, 'A', 0));
  EXPECT_FALSE(breaksColumn(tally, 'A', 65535));
}

TEST(ColumnSplit, UsesTheEntrysOwnLetterNotThePages) {
  LetterTally tally{};
  tally[1] = 40;  // B
  tally[25] = 6;  // Z, which also holds keys above Z
  EXPECT_TRUE(breaksColumn(tally, '[', 3));
  EXPECT_FALSE(breaksColumn(tally, '[', 20));
  EXPECT_TRUE(breaksColumn(tally, 'b', 20));
}
}  // namespace
