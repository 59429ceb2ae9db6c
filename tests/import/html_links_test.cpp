/*
 * Checks which links, with which address and text, are found in untidy HTML. The hand-made cases
 * and the first two HtmlLinks tests use the findLinks that takes a string and returns a vector.
 * The last two use the one that pulls its bytes from a source and hands each link to a callback,
 * because its result is a ParseEnd that says why the parse stopped.
 */
#include "import/html_links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Found by argument lookup, so in HtmlLink's own namespace.
bool operator==(const HtmlLink& a, const HtmlLink& b) {
  return a.href == b.href && a.text == b.text;
}
// GoogleTest finds this by argument lookup as well and prints a failed comparison with it, instead
// of the raw bytes of the struct.
void PrintTo(const HtmlLink& link, std::ostream* os) {
  *os << "{" << link.href << ", " << link.text << "}";
}

namespace {
struct HandMadeCase {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  std::string html;
  std::vector<HtmlLink> links;  // as a browser finds them, unless the name says otherwise
};

class HandMadeHtml : public ::testing::TestWithParam<HandMadeCase> {};

// The whole vector is compared, so an extra link, a missing one or a changed order fails just as a
// wrong text does.
TEST_P(HandMadeHtml, GivesTheLinksABrowserGives) {
  EXPECT_EQ(findLinks(GetParam().html), GetParam().links);
}

// Where a second link follows the odd markup, it shows that the first ended in the right place: in
// SelfClosingLinkStaysOpen the word "outside" belongs to neither. Expected text is UTF-8 in hex
// escapes, and a literal is split where a hex digit would follow, since \xA9 directly before b
// would be read as one longer escape. Text and addresses differ on legacy names: &copy=2 becomes
// the sign and =2 in text but stays as written in an address, while &copy.c is read as a reference
// in both.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandMadeHtml,
    ::testing::Values(
        HandMadeCase{"BlockInsideALink",
                     "<a href=1><div>block</div></a><a href=2>after</a>",
                     {{"1", "block"}, {"2", "after"}}},
        HandMadeCase{"ParagraphInsideALink",
                     "<p><a href=1>one<p>para</p>rest</a><a href=2>after</a>",
                     {{"1", "onepararest"}, {"2", "after"}}},
        HandMadeCase{"TableInsideALink",
                     "<a href=1>text<table><tr><td>cell</td></tr></table>tail</a> out "
                     "<a href=2>after</a>",
                     {{"1", "textcelltail"}, {"2", "after"}}},
        HandMadeCase{"SelfClosingLinkStaysOpen",
                     "<a href=\"x\"/>self</a> outside <a href=2>after</a>",
                     {{"x", "self"}, {"2", "after"}}},
        HandMadeCase{"SlashInAnUnquotedAddress", "<a href=x/>unq</a>", {{"x/", "unq"}}},
        HandMadeCase{"ANewLinkClosesTheOpenOne",
                     "<a href=1>one<a href=2>two</a>three</a><a href=3>four</a>",
                     {{"1", "one"}, {"2", "two"}, {"3", "four"}}},
        HandMadeCase{"ALinkLeftOpenEndsAtTheFileEnd",
                     "<p><a href=1>open to the end",
                     {{"1", "open to the end"}}},
        HandMadeCase{"LinksAfterTheEndOfHtml",
                     "<html><body><a href=1>in</a></body></html><a href=2>after</a>",
                     {{"1", "in"}, {"2", "after"}}},
        HandMadeCase{"LegacyEntitiesWithoutSemicolon",
                     "<a href=1>&amp &copy 2024 &notit; &AMP &amp;copy &eacutex &nosuch</a>",
                     {{"1", "& \xC2\xA9 2024 \xC2\xACit; & &copy \xC3\xA9x &nosuch"}}},
        HandMadeCase{"NamesOfTheWholeListInText",
                     "<a href=1>&lpar;x&rpar;&colon; &NotEqualTilde; &AMP; &lang;&rang;</a>",
                     {{"1", "(x): \xE2\x89\x82\xCC\xB8 & \xE2\x9F\xA8\xE2\x9F\xA9"}}},
        HandMadeCase{"NamesOfTheWholeListInAnAddress",
                     "<a href=\"a&colon;b&lpar;1&rpar;&Tab;&NewLine;&NotEqualTilde;\">x</a>"
                     "<a href=x&lpar;&Tab;&rpar;>y</a>",
                     {{"a:b(1)\t\n\xE2\x89\x82\xCC\xB8", "x"}, {"x(\t)", "y"}}},
        HandMadeCase{"UnknownNamesKeptAsWritten",
                     "<a href=\"x&nosuch;&colon&COLON;\">&nosuch; &colon &COLON;</a>",
                     {{"x&nosuch;&colon&COLON;", "&nosuch; &colon &COLON;"}}},
        HandMadeCase{"AnEscapedAmpersandStartsNoReference",
                     "<a href=\"?a&amp;colon;&#38;Tab;\">&amp;colon; &#38;NewLine;</a>",
                     {{"?a&colon;&Tab;", "&colon; &NewLine;"}}},
        // In an attribute value a legacy name before '=' or a letter or digit
        // is not a reference; in text it is.
        HandMadeCase{"LegacyNamesInAnAddress",
                     "<a href=\"?x=1&copy=2&copyb&copy.c&notit;&amp&copy\">t</a>",
                     {{"?x=1&copy=2&copyb\xC2\xA9.c&notit;&\xC2\xA9", "t"}}},
        HandMadeCase{"LegacyNamesInText",
                     "<a href=1>&copy=2&copyb&copy.c&notit;&amp&copy</a>",
                     {{"1",
                       "\xC2\xA9=2\xC2\xA9"
                       "b\xC2\xA9.c\xC2\xACit;&\xC2\xA9"}}},
        HandMadeCase{"NumericReferencesAsWindows1252",
                     "<a href=1>&#150; &#128; &#x9F; &#233;</a>",
                     {{"1", "\xE2\x80\x93 \xE2\x82\xAC \xC5\xB8 \xC3\xA9"}}},
        HandMadeCase{"BadNumericReferences",
                     "<a href=1>a&#0;b&#xD800;c&#1114112;d&#x;e&#;f</a>",
                     {{"1",
                       "a\xEF\xBF\xBD"
                       "b\xEF\xBF\xBD"
                       "c\xEF\xBF\xBD"
                       "d&#x;e&#;f"}}},
        HandMadeCase{"NoLinkFromHiddenElements",
                     "<title><a href=t>in title</a></title><script>document.write('<a "
                     "href=s>s</a>')</script><style>a{}</style><body><textarea><a "
                     "href=ta>x</a></textarea><xmp><a href=x>x</a></xmp><iframe><a "
                     "href=i>y</a></iframe><noembed><a href=n>z</a></noembed><a href=ok>ok</a>",
                     {{"ok", "ok"}}},
        HandMadeCase{"NoTextFromHiddenElementsInALink",
                     "<a href=1>visible<script>var hidden</script> text</a>",
                     {{"1", "visible text"}}},
        HandMadeCase{"PlaintextHidesTheRest",
                     "<a href=ok>ok</a><plaintext><a href=t>x</a></plaintext><a href=u>u</a>",
                     {{"ok", "ok"}}},
        HandMadeCase{"ScriptEndInsideAString",
                     "<script>var s = \"</scr\" + \"ipt>\";</script><a href=z>z</a>",
                     {{"z", "z"}}},
        HandMadeCase{"QuotedGreaterThan",
                     "<a href=1 title=\"a>b\">x</a><a href=\"2>3\">y</a>",
                     {{"1", "x"}, {"2>3", "y"}}},
        HandMadeCase{"UpperCaseAndNoHref",
                     "<A NAME=top>anchor</A><A HREF=\"up.html\">Up</A><a href>empty</a>",
                     {{"up.html", "Up"}, {"", "empty"}}},
        HandMadeCase{
            "WhitespaceCollapsed", "<a href=1>\n  two\t\twords  </a>", {{"1", "two words"}}},
        // A browser also makes the description a second link to 1 (it
        // reopens the link inside <dd>); the import keeps the one link.
        HandMadeCase{"LinkLeftOpenBeforeDdDiffersFromABrowser",
                     "<dl><dt><a href=1>title<dd>desc</dl><a href=2>after</a>",
                     {{"1", "title"}, {"2", "after"}}}),
    [](const auto& info) { return info.param.name; });

TEST(HtmlLinks, NestingHasNoDepthLimit) {
  std::string html = "<a href=top>top</a>";
  // Far deeper than a parser that calls itself once per level could be relied on to survive. A
  // limit does exist, kDeepestNesting, and is tested further down.
  for (int i = 0; i < 100000; ++i) html += "<div>";
  html += "<a href=deep>deep</a>";
  for (int i = 0; i < 100000; ++i) html += "</div>";
  EXPECT_EQ(findLinks(html), (std::vector<HtmlLink>{{"top", "top"}, {"deep", "deep"}}));
}

TEST(HtmlLinks, ALongTitleIsCutPastTheLongestLine) {
  std::string html = "<a href=1>" + std::string(100000, 'x') + "</a><a href=2>next</a>";
  std::vector<HtmlLink> links = findLinks(html);
  ASSERT_EQ(links.size(), 2u);
  // 950 is one more than the 949 bytes that the import summary gives as the longest line. A title
  // cut here is therefore still too long for a line and cannot pass as a short one.
  EXPECT_EQ(links[0].text.size(), 950u);
  // The cut drops only the rest of that title; the next link must arrive whole.
  EXPECT_EQ(links[1], (HtmlLink{"2", "next"}));
}

TEST(HtmlLinks, NestingPastAMillionStopsTheParse) {
  std::string html = "<a href=1>before</a>";
  // The <= opens kDeepestNesting + 1 elements, one past the limit, and none is closed. The string
  // grows by three bytes a level if the constant is raised.
  for (int i = 0; i <= kDeepestNesting; ++i) html += "<b>";
  html += "<a href=2>too deep</a>";
  // Only this view moves. It points into html, which must stay alive and unchanged until findLinks
  // returns.
  std::string_view rest = html;
  ParseEnd end = findLinks(
      [&rest](char* buffer, int size) {
        // Hands over at most size bytes and shortens rest by as many, so each call goes on where
        // the last one stopped. Once rest is empty, n is 0 and the source has nothing more to
        // give.
        std::size_t n = std::min(rest.size(), static_cast<std::size_t>(size));
        std::copy_n(rest.data(), n, buffer);
        rest.remove_prefix(n);
        return static_cast<int>(n);
      },
      [](std::string_view, std::string_view) { return true; });
  EXPECT_EQ(end, ParseEnd::kTooDeep);
}

TEST(HtmlLinks, AnEndlessCommentStopsTheParse) {
  // The comment is never closed, so it is one token that outgrows kLongestToken. The extra 100000
  // bytes must be more than the reader fetches beyond the limit, or the last check would find
  // nothing left over.
  std::string html = "<a href=1>before</a><!--" + std::string(kLongestToken + 100000, 'x');
  std::string_view rest = html;
  std::vector<HtmlLink> links;
  ParseEnd end = findLinks(
      [&rest](char* buffer, int size) {
        std::size_t n = std::min(rest.size(), static_cast<std::size_t>(size));
        std::copy_n(rest.data(), n, buffer);
        rest.remove_prefix(n);
        return static_cast<int>(n);
      },
      [&links](std::string_view href, std::string_view text) {
        // Copied into strings, because the views need not stay valid after the callback returns.
        links.push_back({std::string(href), std::string(text)});
        return true;
      });
  EXPECT_EQ(end, ParseEnd::kTokenTooLong);
  // The link before the comment was already handed over when the parse stopped, so a caller can
  // hold links and still get an end other than a normal one.
  EXPECT_EQ(links, (std::vector<HtmlLink>{{"1", "before"}}));
  // Unread bytes remain: the parse gave up at the limit and did not take in the whole comment
  // first.
  EXPECT_FALSE(rest.empty());
}
}  // namespace
