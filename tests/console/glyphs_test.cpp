/*
 * Checks that glyphUtf8 turns a console byte into the UTF-8 text drawn for it: 0x20 to 0x7E as the
 * same character, sampled other bytes as their code page 437 glyphs.
 */
#include "console/glyphs.h"

#include <gtest/gtest.h>

TEST(Glyphs, PrintableAsciiDrawsAsItself) {
  for (int byte = 0x20; byte <= 0x7E; ++byte) {
    EXPECT_EQ(glyphUtf8(static_cast<std::uint8_t>(byte)), std::string(1, static_cast<char>(byte)));
  }
}

TEST(Glyphs, OtherBytesDrawAsCodePage437) {
  EXPECT_EQ(glyphUtf8(0x00), " ");
  EXPECT_EQ(glyphUtf8(0x01), "\u263A");
  EXPECT_EQ(glyphUtf8(0x7F), "\u2302");
  EXPECT_EQ(glyphUtf8(0x82), "\u00E9");
  EXPECT_EQ(glyphUtf8(0xB0), "\u2591");
  EXPECT_EQ(glyphUtf8(0xC9), "\u2554");
  EXPECT_EQ(glyphUtf8(0xE1), "\u00DF");
  EXPECT_EQ(glyphUtf8(0xFF), "\u00A0");
}
