/*
 * Checks which bytes of a sorted line go onto a page once the spaces that aligned its key are
 * taken out. entryParts returns offsets only, so a helper joins the two pieces as a writer would,
 * and the table compares the result.
 */
#include "index/entry_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "core/byte_text.h"

namespace {
struct EntryCase {
  const char* name;
  std::string line;
  // Zero-based offset of the key's first byte; -1 means there is none.
  int keyColumn;
  bool dropLineEnd;
  std::string written;
};

class WriteEntry : public ::testing::TestWithParam<EntryCase> {};

// What goes onto the page of a line held whole: bytes [0, html) and [from, end).
std::string entryOf(const std::string& line, int keyColumn, bool dropLineEnd) {
  // The bytes between html and from are the gap that is left out.
  EntryParts parts = entryParts(asBytes(line), keyColumn, dropLineEnd);
  return line.substr(0, parts.html) + line.substr(parts.from, parts.end - parts.from);
}

TEST_P(WriteEntry, TakesOutTheAlignmentSpaces) {
  const EntryCase& c = GetParam();
  EXPECT_EQ(entryOf(c.line, c.keyColumn, c.dropLineEnd), c.written);
}

// In the first case the tags end at 23 and the key starts at 27: of four spaces one stays. When
// '>' directly precedes the key, the space before that bracket goes instead. A line shorter than
// the key column is written whole.
INSTANTIATE_TEST_SUITE_P(
    Lines, WriteEntry,
    ::testing::Values(
        EntryCase{"AlignedKeepsOneSpace", "<a href=\"apple.htm\"><b>    Apple pie</b></a><br>\r\n",
                  27, false, "<a href=\"apple.htm\"><b> Apple pie</b></a><br>\r\n"},
        EntryCase{"WidestIsUnchanged", "<a href=\"banana.htm\"><i><b>Banana</b></i></a><br>\r\n",
                  27, false, "<a href=\"banana.htm\"><i><b>Banana</b></i></a><br>\r\n"},
        EntryCase{"SpaceBeforeTheClosingBracketIsDropped", "<a href=\"x\" >Text</a>\r\n", 13, false,
                  "<a href=\"x\">Text</a>\r\n"},
        EntryCase{"TextStartingWithASpace", "<a>    spaced\n", 7, false, "<a> spaced\n"},
        EntryCase{"CompressDropsCrLf", "<a>  Word</a>\r\n", 5, true, "<a> Word</a>"},
        EntryCase{"CompressDropsABareLfOnly", "<a>  Word</a>\n", 5, true, "<a> Word</a>"},
        EntryCase{"EmptyTextEntry", "<a href=\"a\"><b>  \r\n", 17, false, "<a href=\"a\"><b> \r\n"},
        EntryCase{"EmptyTextCompressed", "<a href=\"a\"><b>  \r\n", 17, true, "<a href=\"a\"><b> "},
        EntryCase{"ShorterThanTheKeyColumnIsWrittenWhole", "<p>\r\n", 40, false, "<p>\r\n"},
        EntryCase{"OnlySpacesBeforeTheKeyKeepTheText", "      Text\n", 6, false, " Text\n"},
        EntryCase{"NoKeyColumnWritesLinesWhole", "<a>  Old entry\r\n", -1, false,
                  "<a>  Old entry\r\n"},
        EntryCase{"KeyColumnOneWritesWhole", ">X\n", 1, false, ">X\n"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
