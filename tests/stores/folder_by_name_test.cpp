#include "stores/folder_by_name.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "import/bookmark_tree.h"

namespace {
TEST(BookmarkTree, FolderNamesCollapsedAndStrayClosesIgnored) {
  BookmarkTreeBuilder builder;
  builder.closeFolder();
  builder.openFolder("  Links &\n more ");
  builder.link("https://a.example/", "A");
  builder.closeFolder();
  builder.closeFolder();
  builder.link("https://b.example/", "B");
  auto found = findFolder(builder.tree(), "Links & more");
  ASSERT_TRUE(std::holds_alternative<std::size_t>(found));
  EXPECT_EQ(importFolder(builder.tree(), std::get<std::size_t>(found), {}).imported, 1U);
  EXPECT_EQ(importFolder(builder.tree(), 0, {}).imported, 2U);
  EXPECT_EQ(std::get<std::string>(findFolder(BookmarkTree{}, "X")),
            "no folder X; the top folders are: none");
}
}  // namespace
