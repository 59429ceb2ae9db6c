/*
 * Checks the markup of the A to Z link bar, byte for byte or by its length. The bar helper builds
 * a LetterBar on a StringSink and returns what was written. The bar mode, link target and file
 * type come from the settings, the letters present from the tally, and the page letter decides
 * where the mark stands in place of a link.
 */
#include "markup/letter_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "support/settings_builder.h"
#include "support/string_sink.h"

namespace {
Settings barSettings(std::uint16_t barMode, std::string_view target) {
  return settingsOf(10, 0, 1, barMode, target);
}

// Takes capitals only, since the letter's distance from A is the index: a small a would give 32. A
// repeated letter still counts 1.
LetterTally tallyOf(std::string_view letters) {
  LetterTally tally{};
  for (char c : letters) tally[static_cast<std::size_t>(c - 'A')] = 1;
  return tally;
}

std::string bar(const Settings& s, const LetterTally& tally, char page) {
  StringSink sink;
  LetterBar(s, tally, page, sink);
  return sink.text;
}

TEST(LetterBar, AsIsWithoutTarget) {
  std::string text = bar(barSettings(0, ""), tallyOf("AMR"), 'M');
  EXPECT_EQ(text,
            "<a href=\"a.htm\">A</a>/<font color=\"#000000\">M/</font><font color=\"#0000cc\">"
            "<a href=\"r.htm\">R</a>/");
  // Two links of 22 bytes and the 53-byte mark for the page's own letter.
  EXPECT_EQ(text.size(), 97U);
}

TEST(LetterBar, AsIsWithTarget) {
  std::string text = bar(barSettings(0, "main"), tallyOf("AMR"), 'M');
  EXPECT_EQ(text,
            "<a href=\"a.htm\" target=\"main\">A</a>/<font color=\"#000000\">M/</font>"
            "<font color=\"#0000cc\"><a href=\"r.htm\" target=\"main\">R</a>/");
  // The target attribute adds 14 bytes to each of the two links: 2 * 36 + 53.
  EXPECT_EQ(text.size(), 125U);
}

TEST(LetterBar, FullWithoutTarget) {
  std::string text = bar(barSettings(1, ""), tallyOf("AMR"), 'M');
  // The full bar links the other 25 letters whatever their counts: 25 * 22 + 53.
  EXPECT_EQ(text.size(), 603U);
  EXPECT_TRUE(text.starts_with("<a href=\"a.htm\">A</a>/<a href=\"b.htm\">B</a>/"));
  EXPECT_NE(text.find("<a href=\"l.htm\">L</a>/<font color=\"#000000\">M/</font>"
                      "<font color=\"#0000cc\"><a href=\"n.htm\">N</a>/"),
            std::string::npos);
  EXPECT_TRUE(text.ends_with("<a href=\"z.htm\">Z</a>/"));
}

TEST(LetterBar, FullWithTarget) {
  std::string text = bar(barSettings(1, "main"), tallyOf("AMR"), 'M');
  EXPECT_EQ(text.size(), 953U);
  EXPECT_TRUE(text.ends_with("<a href=\"z.htm\" target=\"main\">Z</a>/"));
}

TEST(LetterBar, SixteenCharacterTargetGives48ByteEntries) {
  std::string text = bar(barSettings(0, "_top.frame-16chr"), tallyOf("B"), 'A');
  EXPECT_EQ(text, "<a href=\"b.htm\" target=\"_top.frame-16chr\">B</a>/");
  // A link of 22 bytes, 10 for the attribute around the name, and the 16 characters of the name.
  EXPECT_EQ(text.size(), 48U);
}

// A target typed, given as a flag or read from a planted quorvel.cfg cannot
// end its attribute or begin markup.
TEST(LetterBar, TargetCharactersThatWouldBreakThePageAreEscaped) {
  struct Case {
    std::string_view target;
    std::string_view written;
  };
  constexpr Case kCases[] = {
      {"\"><b>x</b>", "&quot;&gt;&lt;b&gt;x&lt;/b&gt;"},
      {"a&b", "a&amp;b"},
      {"&amp;", "&amp;amp;"},
      {"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"",
       std::string_view("&quot;&quot;&quot;&quot;&quot;&quot;&quot;&quot;"
                        "&quot;&quot;&quot;&quot;&quot;&quot;&quot;&quot;")},
      {"main", "main"},
  };
  for (const Case& c : kCases) {
    std::string text = bar(barSettings(0, c.target), tallyOf("B"), 'A');
    // An ampersand is escaped even where it already begins an entity, so the browser reads back
    // exactly the target as given.
    EXPECT_EQ(text, "<a href=\"b.htm\" target=\"" + std::string(c.written) + "\">B</a>/")
        << c.target;
  }
}

TEST(LetterBar, WhatIsLeftOut) {
  EXPECT_EQ(bar(barSettings(0, ""), LetterTally{}, 'A'), "");
  Settings largeFile = barSettings(1, "main");
  // The file type outweighs the full bar mode, the target and the letters present.
  largeFile.fileType = FileType::kLargeFile;
  EXPECT_EQ(bar(largeFile, tallyOf("ABC"), 'A'), "");
  // The page's own letter without entries gets no mark in the as-is bar.
  EXPECT_EQ(bar(barSettings(0, ""), tallyOf("C"), 'A'), "<a href=\"c.htm\">C</a>/");
  // A damaged bar mode gives the as-is bar.
  EXPECT_EQ(bar(barSettings(7, ""), tallyOf("C"), 'C'),
            "<font color=\"#000000\">C/</font><font color=\"#0000cc\">");
}

TEST(LetterBar, AnyNonZeroCountIsPresent) {
  LetterTally tally{};
  // The low 16 bits of this count are zero, and the next one is -1 if read as signed; neither may
  // make its letter vanish.
  tally[1] = 65536;
  tally[2] = 0xFFFFFFFF;
  EXPECT_EQ(bar(barSettings(0, ""), tally, 'A'),
            "<a href=\"b.htm\">B</a>/<a href=\"c.htm\">C</a>/");
}

TEST(LetterBar, TargetEntryIsThreeWrites) {
  StringSink sink;
  LetterBar(barSettings(0, "main"), tallyOf("B"), 'A', sink);
  // The page's own letter A is not in the tally and gets no mark, so the three writes belong to
  // the link for B.
  EXPECT_EQ(sink.writes, 3);
}
}  // namespace
