/*
 * Checks the folder structure read out of bookmark HTML by writing down each sink call as a short
 * mark and comparing the whole string. The table cases go through eventsOf, so a wrong name, depth
 * or order shows as one difference. The last test gives the same reader a FolderLines sink instead
 * and looks at the lines that come out.
 */
#include "import/html_folders.h"

#include <gtest/gtest.h>

#include <string>

#include "import/bookmark_tree.h"

namespace {
class Events final : public BookmarkSink {
 public:
  void openFolder(std::string_view name) override { text.append("[").append(name).append(":"); }
  // No expected string below has an equals sign outside a link, so a single call of nameFolder
  // makes its case fail.
  void nameFolder(std::string_view name) override { text.append("=").append(name); }
  void closeFolder() override { text.append("]"); }
  // Title first, the reverse of the parameters: HREF=x with the text 1 is written as (1=x).
  void link(std::string_view href, std::string_view title) override {
    text.append("(").append(title).append("=").append(href).append(")");
  }
  std::string text;
};

std::string eventsOf(std::string_view html) {
  Events events;
  readHtmlFolders(html, events);
  return events.text;
}

struct EventCase {
  const char* name;
  const char* html;
  const char* events;
};

TEST(HtmlFolders, HeadingsOpenTheListAfterThem) {
  const EventCase cases[] = {
      {"Nested",
       "<DL><p><DT><H3>A</H3><DL><p><DT><A HREF=x>1</A><DT><H3>B</H3><DL><p>"
       "<DT><A HREF=y>2</A></DL><p><DT><A HREF=z>3</A></DL><p><DT><A HREF=w>4</A></DL>",
       "[A:(1=x)[B:(2=y)](3=z)](4=w)"},
      // A description between the heading and its list belongs to neither.
      {"Description",
       "<DL><DT><H3>A</H3>\n<DD>About <b>A</b>\n<DL><p><DT><A HREF=x>1</A></DL></DL>", "[A:(1=x)]"},
      {"EmptyFolders", "<DL><DT><H3>E</H3><DT><A HREF=x>1</A><DT><H3>F</H3></DL><DT><H3>G</H3>",
       "[E:](1=x)[F:][G:]"},
      // The name as a browser shows it: references read, blanks collapsed.
      {"HeadingText", "<DL><DT><H3 ADD_DATE=1>  Links &amp;\n more </H3><DL></DL></DL>",
       "[Links & more:]"},
      {"LinksOutsideLists", "<p><a href=a>top</a></p><h3>Not a list</h3><p>text</p>",
       "(top=a)[Not a list:]"},
  };
  for (const EventCase& c : cases) EXPECT_EQ(eventsOf(c.html), c.events) << c.name;
}

// A file of folders nested thousands deep that closes none of them.
TEST(HtmlFolders, DeepNestingNeitherCrashesNorLosesLinks) {
  std::string html;
  // No list is closed, so the input ends 3000 folders deep and the reader must still report kDone.
  for (int i = 0; i < 3000; ++i) html += "<DT><H3>f</H3><DL>";
  html += "<DT><A HREF=deep>d</A>";
  std::string lines;
  FolderLines all(0, {}, [&lines](std::string_view line) {
    lines.append(line);
    return true;
  });
  EXPECT_EQ(readHtmlFolders(html, all).end, ImportEnd::kDone);
  EXPECT_EQ(lines, "<a href=\"deep\">d</a><br>\n");
}
}  // namespace
