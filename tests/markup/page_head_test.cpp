#include "markup/page_head.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "markup/fragments.h"

namespace {
TEST(PageHead, NothingAskedIsNothingWritten) {
  EXPECT_EQ(pageHead({}), "");
}

TEST(PageHead, TakesOnlyACharsetsName) {
  for (const char* name :
       {"utf-8", "UTF-8", "windows-1252", "ISO_8859-1:1987", "x-mac-roman", "ibm+1"}) {
    EXPECT_TRUE(isCharsetName(name)) << name;
  }
  EXPECT_TRUE(isCharsetName(std::string(40, 'a')));
  // Nothing that could end the attribute or the tag, or begin markup.
  for (const char* name : {"", "utf 8", "utf-8\"><script>", "a'b", "a<b", "a&b", "a/b"}) {
    EXPECT_FALSE(isCharsetName(name)) << name;
  }
  EXPECT_FALSE(isCharsetName(std::string(41, 'a')));
}

// What each flag adds, in the order the lines stand: charset, viewport, style
// sheet, title. A style sheet for phones needs the phone's own width.
struct HeadCase {
  const char* name;
  PageHead head;
  std::string_view letter;
  std::string expected;
};

class PageHeadLines : public ::testing::TestWithParam<HeadCase> {};

TEST_P(PageHeadLines, StandInTheirOrder) {
  EXPECT_EQ(pageHead(GetParam().head, GetParam().letter), GetParam().expected);
}

const std::string kViewportLine =
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n";

INSTANTIATE_TEST_SUITE_P(
    Flags, PageHeadLines,
    ::testing::Values(
        HeadCase{"ResponsiveImpliesTheViewport",
                 {"", false, true, ""},
                 "A",
                 kViewportLine + std::string(fragments::kResponsiveStyle)},
        HeadCase{
            "TitleOfALetterPage", {"", false, false, "Links"}, "B", "<title>Links: B</title>\r\n"},
        HeadCase{
            "TitleOfTheLargeFile", {"", false, false, "Links"}, "", "<title>Links</title>\r\n"},
        HeadCase{"TitleEscaped",
                 {"", false, false, "Tom & \"Jerry\" <b>"},
                 "C",
                 "<title>Tom &amp; &quot;Jerry&quot; &lt;b&gt;: C</title>\r\n"},
        HeadCase{"EverythingInOrder",
                 {"utf-8", true, true, "T"},
                 "A",
                 "<meta charset=\"utf-8\">\r\n" + kViewportLine +
                     std::string(fragments::kResponsiveStyle) + "<title>T: A</title>\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The style sheet changes nothing on a wide light screen: every rule but the
// colour scheme sits inside a narrow-screen or a dark-mode query.
TEST(PageHead, StyleSheetRulesOnlyNarrowOrDarkScreens) {
  std::string_view style = fragments::kResponsiveStyle;
  ASSERT_TRUE(style.starts_with("<style>\r\n:root{color-scheme:light dark}\r\n@media (max-width:"));
  int depth = 0;
  for (std::size_t at = style.find("@media"); at < style.size(); ++at) {
    if (style[at] == '{') ++depth;
    if (style[at] == '}') --depth;
    if (depth == 0 && style[at] == '}') {
      std::string_view rest = style.substr(at + 1);
      rest.remove_prefix(std::min(rest.find_first_not_of("\r\n"), rest.size()));
      EXPECT_TRUE(rest.starts_with("@media") || rest.starts_with("</style>")) << rest;
    }
  }
  EXPECT_EQ(style.find("<script"), std::string_view::npos);
}
}  // namespace
