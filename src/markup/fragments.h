// The fixed HTML fragments of the pages, byte for byte, with their patch
// points (0-based) and their lengths checked at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <numeric>
#include <string_view>

#include "markup/build_settings.h"

namespace fragments {

// Leaves the table, row, cell, font and bold open for the entries; kColumnBreak or kEntriesClose
// has to follow to end the bold and font.
inline constexpr std::string_view kEntriesOpen =
    "<table width=\"99%\" border=\"0\">\r\n<tr>\r\n"
    "<td height=\"78\" width=\"50%\" valign=\"top\"><font size=\"-1\"><b>";
// CR and LF count as one byte each. An edit that changes the length stops the build here instead
// of silently changing the pages.
static_assert(kEntriesOpen.size() == 98);

// Ends the first column's bold and font and opens the same pair in a second cell of half width, so
// entries continue in the same style.
inline constexpr std::string_view kColumnBreak =
    "</b></font><td height=\"78\" width=\"50%\" valign=\"top\"><font size=\"-1\"><b>";
static_assert(kColumnBreak.size() == 71);

inline constexpr std::string_view kEntriesClose =
    "</b></font></td>\r\n</tr>\r\n</table>\r\n<br>\r\n";
static_assert(kEntriesClose.size() == 41);

inline constexpr std::string_view kBarOpen =
    "<table width=\"99%\" border=\"0\">\r\n"
    "<tr align=\"center\" valign=\"top\" bgcolor=\"#ffff99\">\r\n<td><font size=\"-1\"><b>";
static_assert(kBarOpen.size() == 107);

// Also the first part of kPageFooter, so a change here changes the footer and its fixed count of
// 138.
inline constexpr std::string_view kBarClose = "</font></b></td></tr></table>";
static_assert(kBarClose.size() == 29);

inline constexpr std::string_view kPageHeader =
    "<body bgcolor=\"#FFFFFF\" text=\"#000066\" link=\"#0000cc\" vlink=\"#ff00ff\" "
    "alink=\"#ff0000\" background=\"quorvel.jpg\" bgproperties=\"fixed\">\r\n"
    "<center><b><font size=\"+4\">A</font></b></center>\r\n";
static_assert(kPageHeader.size() == 184);
// Index of the A between the font tags, the byte to replace for another letter. Any edit to the
// body tag before it moves it, which the next check catches.
inline constexpr std::size_t kPageHeaderLetter = 161;
static_assert(kPageHeader[kPageHeaderLetter] == 'A');
// Written without its final CR LF when two line-end bytes are left off.
inline constexpr std::size_t kPageHeaderCompressed = 182;

// Two blanks are patched in a copy: index 9 takes the file name's lower-case letter and index 16
// the visible capital. For B that gives b.htm shown as B.
inline constexpr std::string_view kLetterLink = "<a href=\" .htm\"> </a>/";
static_assert(kLetterLink.size() == 22);
inline constexpr std::size_t kLetterLinkLower = 9;
inline constexpr std::size_t kLetterLinkUpper = 16;

// Cuts the link just after the quote that ends the file name, at index 14, so a target attribute
// can be put before the closing bracket. The lower-case letter's index 9 still holds in this part.
inline constexpr std::string_view kTargetLinkOpen = kLetterLink.substr(0, 15);
static_assert(kTargetLinkOpen.size() == 15);

// Followed in the same write by the link target's characters.
inline constexpr std::string_view kTargetAttribute = " target=\"";
static_assert(kTargetAttribute.size() == 9);

// Its first quote ends the target value that kTargetAttribute left open; the blank at index 2
// takes the capital.
inline constexpr std::string_view kTargetLinkClose = "\"> </a>/";
static_assert(kTargetLinkClose.size() == 8);
inline constexpr std::size_t kTargetLinkCloseUpper = 2;

inline constexpr std::string_view kCurrentLetterMark =
    "<font color=\"#000000\"> /</font><font color=\"#0000cc\">";
static_assert(kCurrentLetterMark.size() == 53);
// The blank just after the first font tag's closing bracket.
inline constexpr std::size_t kCurrentLetterMarkLetter = 22;

inline constexpr std::string_view kFooterCredit = QUORVEL_FOOTER_CREDIT;
inline constexpr std::string_view kHomePageUrl = QUORVEL_HOME_PAGE_URL;

namespace detail {
// Order matters: the bar's table is closed before the credit line begins, so the footer belongs
// after an open bar.
inline constexpr std::string_view kFooterParts[] = {
    kBarClose,     "<div align=\"center\"><b><font size=\"-1\">",
    kFooterCredit, " <a href=\"",
    kHomePageUrl,  "\" target=\"nopage\">Home page.</a>",
    "\r\n",        "</font></b></div></body>",
    "\r\n",
};
constexpr std::size_t footerSize() {
  return std::accumulate(
      std::begin(kFooterParts), std::end(kFooterParts), std::size_t{0},
      [](std::size_t size, std::string_view part) { return size + part.size(); });
}
// Joins the parts while compiling, since a string_view needs one unbroken run of bytes. The array
// has static storage, which keeps kPageFooter valid, and no ending zero, so its size must be
// passed along.
inline constexpr auto kFooterBytes = [] {
  std::array<char, footerSize()> bytes{};
  std::size_t at = 0;
  for (std::string_view part : kFooterParts) {
    for (char c : part) bytes[at++] = c;
  }
  return bytes;
}();
}  // namespace detail

inline constexpr std::string_view kPageFooter{detail::kFooterBytes.data(),
                                              detail::kFooterBytes.size()};
// 138 is the sum of the fixed parts; the credit and the address come from the build settings and
// may have any length.
static_assert(kPageFooter.size() == 138 + kFooterCredit.size() + kHomePageUrl.size());
static_assert(kPageFooter.starts_with(kBarClose));

// The head lines a page begins with when the command line asks for them,
// before every fragment above: a declared charset, a viewport for phones.
inline constexpr std::string_view kHeadLineEnd = "\r\n";
inline constexpr std::string_view kCharsetOpen = "<meta charset=\"";
inline constexpr std::string_view kCharsetClose = "\">";
inline constexpr std::string_view kViewport =
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";
static_assert(kViewport.size() == 68);
// On a narrow screen (a phone): one column, letter-bar links of at least
// 44x44 CSS px with room between them, entries apart, long titles and
// addresses wrapped; on a dark-mode device, a dark page. A desktop-wide
// window in light mode keeps the page as it is. No script.
inline constexpr std::string_view kResponsiveStyle =
    "<style>\r\n"
    ":root{color-scheme:light dark}\r\n"
    "@media (max-width:40em){\r\n"
    "body{margin:8px;overflow-wrap:anywhere}\r\n"
    "table,tbody,tr,td{display:block;width:auto!important;height:auto!important}\r\n"
    "a{display:inline-block;max-width:100%;margin:5px 0}\r\n"
    "tr[bgcolor] a{box-sizing:border-box;min-width:44px;min-height:44px;line-height:44px;"
    "margin:4px;text-align:center}\r\n"
    "}\r\n"
    "@media (prefers-color-scheme:dark){\r\n"
    "body{background:#121212 none!important;color:#e6e6f0}\r\n"
    "a:link{color:#8ab4ff}a:visited{color:#e0a8ff}a:active{color:#ff8a80}\r\n"
    "tr[bgcolor]{background:#3b3b12}\r\n"
    "font[color]{color:inherit}\r\n"
    "}\r\n"
    "</style>\r\n";
inline constexpr std::string_view kTitleOpen = "<title>";
inline constexpr std::string_view kTitleLetter = ": ";
inline constexpr std::string_view kTitleClose = "</title>";

}  // namespace fragments
