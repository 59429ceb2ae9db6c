#include "markup/fragments.h"

#include <gtest/gtest.h>

#include <string>

using namespace fragments;

TEST(Fragments, FooterHoldsTheBuildSettingsInItsMarkup) {
  std::string expected = std::string(kBarClose) + "<div align=\"center\"><b><font size=\"-1\">" +
                         std::string(kFooterCredit) + " <a href=\"" + std::string(kHomePageUrl) +
                         "\" target=\"nopage\">Home page.</a>\r\n</font></b></div></body>\r\n";
  EXPECT_EQ(kPageFooter, expected);
}

TEST(Fragments, HeaderPatchPointIsTheHeadingLetter) {
  EXPECT_EQ(kPageHeader.substr(kPageHeaderLetter - 16, 24), "<font size=\"+4\">A</font>");
  EXPECT_EQ(kPageHeader.substr(0, kPageHeaderCompressed).substr(kPageHeaderCompressed - 9),
            "</center>");
}

TEST(Fragments, LinkPatchPointsAreTheBlanks) {
  EXPECT_EQ(kLetterLink[kLetterLinkLower], ' ');
  EXPECT_EQ(kLetterLink[kLetterLinkUpper], ' ');
  EXPECT_EQ(kTargetLinkClose[kTargetLinkCloseUpper], ' ');
  EXPECT_EQ(kCurrentLetterMark[kCurrentLetterMarkLetter], ' ');
  EXPECT_TRUE(kLetterLink.starts_with(kTargetLinkOpen));
}
