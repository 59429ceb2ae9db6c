/*
 * Replays one fixed run of bookmark events twice: FolderOutlineBuilder makes an outline from it,
 * in which findFolder turns a name into a number, and FolderLines then uses that number to pick
 * the folder's links. Both passes need the same events, since the number has meaning only for
 * them. Case folding is tested separately.
 */
#include "stores/folder_by_name.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>

#include "import/bookmark_tree.h"
#include "stores/case_fold.h"

namespace {
// The lines of the links under a folder of the same events.
template <class Events>
std::string linesOf(std::size_t folder, const Events& send) {
  std::string lines;
  FolderLines sink(folder, {}, [&lines](std::string_view line) {
    lines.append(line);
    return true;
  });
  send(sink);
  return lines;
}

TEST(FolderOutline, FolderNamesCollapsedAndStrayClosesIgnored) {
  // Two closes match no open folder, the first event and the last close, so link B belongs to no
  // folder.
  auto send = [](BookmarkSink& sink) {
    sink.closeFolder();
    sink.openFolder("  Links &\n more ");
    sink.link("https://a.example/", "A");
    sink.closeFolder();
    sink.closeFolder();
    sink.link("https://b.example/", "B");
  };
  FolderOutlineBuilder outline;
  send(outline);
  auto found = findFolder(outline.outline(), "Links & more");
  ASSERT_TRUE(std::holds_alternative<std::size_t>(found));
  EXPECT_EQ(linesOf(std::get<std::size_t>(found), send),
            "<a href=\"https://a.example/\">A</a><br>\n");
  // Folder 0 takes in the whole run, link B included.
  EXPECT_EQ(linesOf(0, send),
            "<a href=\"https://a.example/\">A</a><br>\n<a href=\"https://b.example/\">B</a><br>\n");
  EXPECT_EQ(std::get<std::string>(findFolder(FolderOutline{}, "X")),
            "no folder X; the top folders are: none");
}
TEST(FoldCase, UpperCaseMadeLowerAtItsLength) {
  // É to é stays two bytes, but ẞ takes three and ß two, so ẞ is kept. × sits among the capitals
  // in Latin-1 yet has no lower case.
  const std::pair<const char*, const char*> cases[] = {
      {"Barre PERSONNELLE", "barre personnelle"},
      {"NON CLASSÉS À ÇA", "non classés à ça"},
      {"× Ÿ ŁÓDŹ ĲÑ", "× ÿ łódź ĳñ"},
      {"ΣΕΛΙΔΑ Ёлка ДОМ", "σελιδα ёлка дом"},
      // Other letters, broken sequences and three-byte letters as they are.
      {"ẞ 日本 \xC3", "ẞ 日本 \xC3"},
  };
  for (const auto& [upper, lower] : cases) EXPECT_EQ(foldCase(upper), lower) << upper;
}
}  // namespace
