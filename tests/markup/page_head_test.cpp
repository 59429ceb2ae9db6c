#include "markup/page_head.h"

#include <gtest/gtest.h>

#include <string>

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
}  // namespace
