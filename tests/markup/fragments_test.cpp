// The fragments are constants: every check here holds when the tests compile.
#include "markup/fragments.h"

#include <initializer_list>
#include <string_view>

namespace {
using namespace fragments;

// Whether text is exactly the parts, one after another.
constexpr bool consistsOf(std::string_view text, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) {
    if (!text.starts_with(part)) return false;
    text.remove_prefix(part.size());
  }
  return text.empty();
}

// The footer holds the build's credit and home page in its fixed markup.
static_assert(consistsOf(kPageFooter, {kBarClose, "<div align=\"center\"><b><font size=\"-1\">",
                                       kFooterCredit, " <a href=\"", kHomePageUrl,
                                       "\" target=\"nopage\">Home page.</a>\r\n"
                                       "</font></b></div></body>\r\n"}));

// The header's patch point is the heading letter; compress 2 leaves off
// exactly its final CR LF, so the written header ends with </center>.
static_assert(kPageHeader.substr(kPageHeaderLetter - 16, 24) == "<font size=\"+4\">A</font>");
static_assert(kPageHeader.substr(0, kPageHeaderCompressed).ends_with("</center>"));
static_assert(kPageHeader.substr(kPageHeaderCompressed) == "\r\n");

// The link patch points are the blanks where the bar letter goes: the file
// name's letter, then the link text's.
static_assert(kLetterLink[kLetterLinkLower] == ' ' && kLetterLink[kLetterLinkUpper] == ' ');
static_assert(kLetterLink.substr(0, kLetterLinkLower) == "<a href=\"");
static_assert(kLetterLink.substr(kLetterLinkLower + 1, kLetterLinkUpper - kLetterLinkLower - 1) ==
              ".htm\">");
static_assert(kTargetLinkClose[kTargetLinkCloseUpper] == ' ' &&
              kTargetLinkClose.substr(0, kTargetLinkCloseUpper) == "\">");
static_assert(kCurrentLetterMark[kCurrentLetterMarkLetter] == ' ' &&
              kCurrentLetterMark.substr(kCurrentLetterMarkLetter + 1).starts_with("/</font>"));
// One patch of the file name's letter serves both forms of a link.
static_assert(kLetterLink.starts_with(kTargetLinkOpen) &&
              kTargetLinkOpen.size() > kLetterLinkLower);
}  // namespace
