// The text an entry is filed by: what a reader sees of the line from the key
// column on, whatever markup, references and encoding it holds.
#include "alphabet/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Hands the line's bytes to visibleText with their count and returns the result as UTF-8, so that
// a row can spell its expectation in bytes. toUTF8String appends to the string it is given, so
// utf8 has to start out empty.
std::string visible(const std::string& line, int keyColumn) {
  std::string utf8;
  visibleText({reinterpret_cast<const std::uint8_t*>(line.data()), line.size()}, keyColumn)
      .toUTF8String(utf8);
  return utf8;
}

// One row of the table. The byte strings are split after some \x escapes because such an escape
// takes every hex digit that follows: without the split, the "e" after \x9F would be read as part
// of the number.
struct TextCase {
  const char* what;
  std::string line;
  // A byte offset counted from 0: in "xx> Apfel\n" column 4 is the "A". It may lie past the end of
  // the line, as 5 does for "ab\n", and the text is then empty.
  int keyColumn;
  std::string expected;
};

TEST(VisibleText, IsWhatAReaderSeesFromTheKeyColumnOn) {
  const TextCase kCases[] = {
      {"plain text, line end left out", "xx> Apfel\n", 4, "Apfel"},
      {"a CR before the LF", "xx> Apfel\r\n", 4, "Apfel"},
      {"the tags that end an entry", "<a href=\"x\">  Birne</a><br>\n", 14, "Birne"},
      {"tags inside the title",
       "<a>Die <b>gro\xC3\x9F"
       "e</b> Stadt</a>",
       3,
       "Die gro\xC3\x9F"
       "e Stadt"},
      {"an unclosed tag hides the rest", "<a>Zeit <b Ende", 3, "Zeit"},
      {"a lone >", "<a>a > b</a>", 3, "a > b"},
      {"named references", "<a>&Ouml;l &amp; Wein</a>", 3, "\xC3\x96l & Wein"},
      {"a named reference without its semicolon", "<a>&Ouml &lt", 3, "\xC3\x96 <"},
      {"an unknown name stays", "<a>&nosuch; &", 3, "&nosuch; &"},
      {"decimal and hexadecimal", "<a>&#x5317;&#20140;&#X41;</a>", 3,
       "\xE5\x8C\x97\xE4\xBA\xAC"
       "A"},
      {"a reference beyond the BMP", "<a>&#x1F600;x", 3, "\xF0\x9F\x98\x80x"},
      {"numbers no character has stay", "<a>&#0; &#xD800; &#x110000; &#; &#x;", 3,
       "&#0; &#xD800; &#x110000; &#; &#x;"},
      {"a reference split by the tags", "<a>&am<b>p;</a>", 3, "&amp;"},
      {"invalid UTF-8 is windows-1252", "xx>\xD6l \x80 \x9F", 3, "\xC3\x96l \xE2\x82\xAC \xC5\xB8"},
      {"valid UTF-8 beyond the BMP", "xx>\xF0\x9F\x98\x80", 3, "\xF0\x9F\x98\x80"},
      {"blanks as a browser shows them", "<a>  Foo \t\r\n Bar  </a>", 3, "Foo Bar"},
      {"a blank in tags before the title", "<a><b> </b>Zed", 3, "Zed"},
      {"blanks from references collapse too", "<a>&#32;x&#9;&#9;y", 3, "x y"},
      {"a no-break space is shown", "<a>&nbsp;x", 3, "\xC2\xA0x"},
      {"a line shorter than the column", "ab\n", 5, ""},
      {"only tags", "<a href=\"x\"><b></b></a>\n", 12, ""},
  };
  // EXPECT rather than ASSERT, so one failing row does not hide those after it; what tells which
  // row failed.
  for (const TextCase& c : kCases) {
    EXPECT_EQ(visible(c.line, c.keyColumn), c.expected) << c.what;
  }
}
}  // namespace
