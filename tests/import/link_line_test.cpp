/*
 * Checks how linkLine turns an address and a text into one data-file line, or gives the reason for
 * leaving the link out. The address is cleaned first, then judged by its scheme, and the escaped
 * result is measured against the length limit. The table covers cleaning, escaping and skipping;
 * the length tests build addresses that end exactly at the limit or one byte beyond it.
 */
#include "import/link_line.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "workfile/data_format.h"

namespace {
// The line from linkLine carries no LF, so its limit is one byte below that of the scan.
static_assert(kLongestLinkLine + 1 == kLongestDataLine,
              "an imported line and its LF must fit the data-file scan's line");

struct LineCase {
  const char* name;
  std::string href;
  std::string text;
  bool keepScriptLinks;
  // Either the finished line without its LF or the reason for skipping.
  std::variant<std::string, SkipReason> line;
};

class LinkLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(LinkLines, AreMadeOrSkipped) {
  const LineCase& c = GetParam();
  // Variants are equal only if both hold the same alternative with the same value, so a line never
  // matches a skip reason.
  EXPECT_EQ(linkLine(c.href, c.text, {.keepScriptLinks = c.keepScriptLinks}), c.line);
}

// In an address, blanks and control bytes are trimmed at both ends, and tabs and line breaks
// inside are removed while a space stays: "a\tb c" becomes "ab c". The scheme is tested after
// that, so "java\tscript:" is still a script. In the text, by contrast, each run of blanks or
// control bytes becomes one space. A place: query is skipped even when script links are kept.
INSTANTIATE_TEST_SUITE_P(
    Links, LinkLines,
    ::testing::Values(
        LineCase{"Plain", "https://a.example/", "A page", false,
                 "<a href=\"https://a.example/\">A page</a><br>"},
        LineCase{"MarkupCharactersEscaped", "x.htm?a=1&b=\"2\"", "Fish & <chips> \"now\"", false,
                 "<a href=\"x.htm?a=1&amp;b=&quot;2&quot;\">Fish &amp; &lt;chips&gt; "
                 "&quot;now&quot;</a><br>"},
        LineCase{"WhitespaceCollapsed", "a.htm", "\n\t  two \r\n  words\f ", false,
                 "<a href=\"a.htm\">two words</a><br>"},
        LineCase{"ControlBytesAreBlanks", "a.htm", "bell\x07here\x7f", false,
                 "<a href=\"a.htm\">bell here</a><br>"},
        LineCase{"Utf8Kept", "caf\xc3\xa9.htm", "Caf\xc3\xa9 \xe2\x80\x94 cr\xc3\xa8me", false,
                 "<a href=\"caf\xc3\xa9.htm\">Caf\xc3\xa9 \xe2\x80\x94 cr\xc3\xa8me</a><br>"},
        LineCase{
            "NoTextTakesTheAddress", "https://b.example/?q=<x>", " \n ", false,
            "<a href=\"https://b.example/?q=&lt;x&gt;\">https://b.example/?q=&lt;x&gt;</a><br>"},
        LineCase{"AddressTrimmedAndLineBreaksRemoved", " \x01https://c.exa\nmple/a\tb c \n", "C",
                 false, "<a href=\"https://c.example/ab c\">C</a><br>"},
        LineCase{"EmptyAddress", " \t", "Here", false, SkipReason::kNoAddress},
        LineCase{"PlaceQuery", "place:sort=8&maxResults=10", "Most visited", true,
                 SkipReason::kPlaceQuery},
        LineCase{"PlaceQueryAnyCase", "  PLACE:folder=TOOLBAR", "Toolbar", false,
                 SkipReason::kPlaceQuery},
        LineCase{"JavascriptSkipped", "javascript:alert(1)", "Alert", false, SkipReason::kScript},
        LineCase{"JavascriptAnyCaseAfterBlanks", "\n JaVaScRiPt:void(0)", "Void", false,
                 SkipReason::kScript},
        LineCase{"JavascriptSplitByATab", "java\tscript:alert(1)", "Alert", false,
                 SkipReason::kScript},
        LineCase{"VbscriptSkipped", "VBScript:MsgBox(1)", "Box", false, SkipReason::kScript},
        LineCase{"DataSkipped", "data:text/html,<script>x()</script>", "Data", false,
                 SkipReason::kScript},
        LineCase{"BookmarkletKeptWhenAsked", "javascript:alert(\"hi\")", "Hi", true,
                 "<a href=\"javascript:alert(&quot;hi&quot;)\">Hi</a><br>"},
        LineCase{"SchemeOnlyCountsAtTheStart", "https://x.example/javascript:a", "JS", false,
                 "<a href=\"https://x.example/javascript:a\">JS</a><br>"}),
    [](const auto& info) { return info.param.name; });

// <a href="..."> and </a><br> take 19 bytes of a line.
constexpr std::size_t kLineFrame = 19;

TEST(LinkLineLength, TheLongestLineFitsAndOneByteMoreIsSkipped) {
  // Address, frame and the one-letter text add up to exactly kLongestLinkLine; a second letter
  // goes over.
  std::string href(kLongestLinkLine - kLineFrame - 1, 'h');
  auto longest = linkLine(href, "T", {});
  ASSERT_TRUE(std::holds_alternative<std::string>(longest));
  EXPECT_EQ(std::get<std::string>(longest).size(), kLongestLinkLine);
  EXPECT_EQ(linkLine(href, "Tt", {}),
            (std::variant<std::string, SkipReason>(SkipReason::kTooLong)));
}

TEST(LinkLineLength, EntitiesCountAsTheirEscapedLength) {
  // Fits as raw text, not once each & becomes &amp;.
  std::string href(kLongestLinkLine - kLineFrame - 9, 'h');
  EXPECT_EQ(linkLine(href, "&&", {}),
            (std::variant<std::string, SkipReason>(SkipReason::kTooLong)));
}
}  // namespace
