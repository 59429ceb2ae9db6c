/*
 * Runs the final phase over a sorted wrk.wrk in a temporary folder and checks the HTML index it
 * leaves there: letter pages such as A.htm, or the one large file quorvel.htm. PageWriter::write
 * does a whole run: it lays down wrk.wrk, sets the settings and key column, calls runFinalPhase
 * under a file-size limit and hands back the outcome and the screen's rows. The tests then compare
 * files with stored fixtures or with text built by entries and measured by count. Files stay
 * between two write calls of one test, and several tests use that to give a run earlier pages to
 * replace. The last tests make a run fail and check that the earlier files are untouched.
 */
#include "index/pages.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "index/final_phase.h"
#include "index/sorted_lines.h"
#include "markup/fragments.h"
#include "support/in_temp_dir.h"
#include "support/run_harness.h"
#include "support/scripted_console.h"
#include "support/settings_builder.h"

namespace {
// A complete final phase over a given wrk.wrk.
struct Pages {
  // Empty when the phase ran through; a RunOutcome such as kFileFailure when it stopped the run.
  PhaseResult end;
  std::vector<std::string> rows;
};

class PageWriter : public InTempDir {
 protected:
  // onPresent runs whenever the screen is shown, with the grid as it is then.
  Pages write(const std::string& sorted, std::int16_t keyColumn, Settings settings,
              const std::function<void(const TextGrid&)>& onPresent = {}) {
    writeFile("wrk.wrk", sorted);
    TestRun run;
    run.ctx.settings = settings;
    run.ctx.state.keyColumn = keyColumn;
    // The hook holds references to run and onPresent, which both live until write returns, so it
    // is valid for the whole phase.
    if (onPresent) run.console.onPresent = [&] { onPresent(run.screen.grid()); };
    Pages p;
    rlimit saved{};
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit changes; the hard one is copied from saved, so the soft limit can be
    // raised again afterwards without privileges.
    rlimit limit = saved;
    limit.rlim_cur = fileSizeLimit;
    // Set after wrk.wrk is written and put back before the test reads or writes again, so the
    // limit touches the phase alone and not the test's own files.
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    p.end = runFinalPhase(run.ctx);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // A phase that ran through must have closed its files; a failed one is not held to that here.
    if (!p.end) {
      EXPECT_FALSE(run.ctx.state.inputFile.isOpen());
      EXPECT_FALSE(run.ctx.state.outputFile.isOpen());
    }
    p.rows = screenRows(run.screen.grid());
    return p;
  }

  // For the pages alone: a write past it fails with EFBIG.
  rlim_t fileSizeLimit = RLIM_INFINITY;

  // The fixed 1 is the file type that gives letter pages, and the fixed 10 is the selector that
  // the bottom bar thresholds below are worked out for.
  static Settings letterPages(std::uint16_t barMode = 0, std::string_view target = "",
                              std::uint16_t compress = 0) {
    return settingsOf(10, compress, 1, barMode, target);
  }
};

std::string fixture(const std::string& name) {
  return readFile(std::string(QUORVEL_FIXTURES) + "/" + name);
}

// Entries "<b>" + key + text, key column 3.
std::string entries(char key, int count) {
  std::string out;
  // The three characters of "<b>" fill columns 0 to 2, so the key stands at column 3 counted from
  // 0. entries('A', 2) gives "<b>Aentry0" and "<b>Aentry1", each with a CR LF that the split test
  // counts.
  for (int i = 0; i < count; ++i)
    out += std::string("<b>") + key + "entry" + std::to_string(i) + "\r\n";
  return out;
}

// The next search starts one character after the last hit, so overlapping hits count too: "aa" is
// found twice in "aaa".
int count(const std::string& text, std::string_view what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(PageWriter, LetterPagesMatchTheHandCheckedFixture) {
  Pages p = write(fixture("letters.wrk"), 27, letterPages(0, "main"));
  ASSERT_FALSE(p.end.has_value());
  for (const char* page : {"A.htm", "B.htm", "D.htm", "Z.htm"}) {
    EXPECT_EQ(readFile(page), fixture(std::string("letters-") + page)) << page;
  }
  // The fixture has no title under C, and a letter without titles gets no page; the letters on row
  // 14 skip it as well.
  EXPECT_FALSE(fileExists("C.htm"));
  EXPECT_EQ(p.rows[13], "Creating HTML INDEX FILES....");
  EXPECT_EQ(p.rows[14], "ABDZ");
  EXPECT_EQ(p.rows[15], "");
  EXPECT_EQ(p.rows[16], "All index HTML files created. Thank you.");
}

// Compress 2 leaves off the header's last line end, so the top bar starts
// right after </center>, and every entry's line end (a bare LF as well as a
// CR LF); the line ends inside the other fragments stay.
TEST_F(PageWriter, CompressedLetterPagesMatchTheHandCheckedFixtures) {
  Pages p = write(fixture("letters.wrk"), 27, letterPages(0, "main", 2));
  ASSERT_FALSE(p.end.has_value());
  for (const char* page : {"A", "B", "D", "Z"}) {
    std::string name = std::string(page) + ".htm";
    EXPECT_EQ(readFile(name), fixture(std::string("letters-") + page + "-compressed.htm")) << name;
  }
  EXPECT_NE(readFile("B.htm").find("B</font></b></center><table width=\"99%\" border=\"0\">\r\n"),
            std::string::npos);
  EXPECT_EQ(p.rows[14], "ABDZ");
  EXPECT_EQ(p.rows[16], "All index HTML files created. Thank you.");
}

// A damaged settings file: a compress other than 0 or 2 writes the lines
// whole, a file type other than 0 or 1 writes the large file.
struct DamagedCase {
  const char* name;
  Settings settings;
  std::vector<std::pair<const char*, const char*>> files;  // written name, fixture
  // The output of the other file type, to show that the run did not fall into that branch or write
  // both kinds.
  std::vector<const char*> absent;
  const char* creatingRow;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages;
// without it the parameter would be shown as raw bytes.
void PrintTo(const DamagedCase& c, std::ostream* out) {
  *out << c.name;
}

class PagesFromDamagedSettings : public PageWriter,
                                 public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(PagesFromDamagedSettings, FollowTheDefaultForTheField) {
  const DamagedCase& c = GetParam();
  Pages p = write(fixture("letters.wrk"), 27, c.settings);
  ASSERT_FALSE(p.end.has_value());
  for (const auto& [name, expected] : c.files) EXPECT_EQ(readFile(name), fixture(expected)) << name;
  for (const char* name : c.absent) EXPECT_FALSE(fileExists(name)) << name;
  EXPECT_EQ(p.rows[13], c.creatingRow);
}

const std::vector<std::pair<const char*, const char*>> kWholeLetterPages = {
    {"A.htm", "letters-A.htm"},
    {"B.htm", "letters-B.htm"},
    {"D.htm", "letters-D.htm"},
    {"Z.htm", "letters-Z.htm"}};
constexpr const char* kCreatingLetterPages = "Creating HTML INDEX FILES....";
constexpr const char* kCreatingLargeFile = "Creating one large file called QUORVEL.HTM.";

// The two uncompressed large-file cases differ in bar mode and target, 0 and "" against 1 and
// "main", yet share one fixture: neither setting leaves a trace in the large file. FileTypeMax
// also shows that compress 2 still works beside a damaged file type.
INSTANTIATE_TEST_SUITE_P(Table, PagesFromDamagedSettings,
                         ::testing::Values(DamagedCase{"CompressOneKeepsTheLineEnds",
                                                       settingsOf(10, 1, 1, 0, "main"),
                                                       kWholeLetterPages,
                                                       {"quorvel.htm"},
                                                       kCreatingLetterPages},
                                           DamagedCase{"CompressThreeKeepsTheLineEnds",
                                                       settingsOf(10, 3, 1, 0, "main"),
                                                       kWholeLetterPages,
                                                       {"quorvel.htm"},
                                                       kCreatingLetterPages},
                                           DamagedCase{"CompressMaxKeepsTheLineEndsInTheLargeFile",
                                                       settingsOf(10, 0xFFFF, 0, 0, ""),
                                                       {{"quorvel.htm", "letters-large.htm"}},
                                                       {"A.htm"},
                                                       kCreatingLargeFile},
                                           DamagedCase{"FileTypeTwoWritesTheLargeFile",
                                                       settingsOf(10, 0, 2, 1, "main"),
                                                       {{"quorvel.htm", "letters-large.htm"}},
                                                       {"A.htm", "a.htm"},
                                                       kCreatingLargeFile},
                                           DamagedCase{
                                               "FileTypeMaxWritesTheLargeFileCompressed",
                                               settingsOf(10, 2, 0xFFFF, 1, "main"),
                                               {{"quorvel.htm", "letters-large-compressed.htm"}},
                                               {"A.htm", "a.htm"},
                                               kCreatingLargeFile}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PageWriter, EveryPageIsAlsoUnderItsLowerCaseName) {
  write(fixture("letters.wrk"), 27, letterPages());
  for (const char* page : {"A.htm", "B.htm", "D.htm"}) {
    std::string lower = page;
    // In ASCII a small letter is its capital plus 0x20: 'A' is 0x41 and 'a' is 0x61.
    lower[0] = static_cast<char>(lower[0] + 0x20);
    struct stat upper {
    }, other{};
    ASSERT_EQ(::stat(page, &upper), 0);
    ASSERT_EQ(::stat(lower.c_str(), &other), 0);
    // Equal inode numbers within one folder mean two names for one file, not two copies, so the
    // two names cannot drift apart.
    EXPECT_EQ(upper.st_ino, other.st_ino) << page;
  }
}

TEST_F(PageWriter, LargeFileCompressedIsOneLineOfEntries) {
  Settings s;
  s.compress = Compress::kLineEndsOff;
  Pages p = write(fixture("letters.wrk"), 27, s);
  ASSERT_FALSE(p.end.has_value());
  EXPECT_EQ(readFile("quorvel.htm"), fixture("letters-large-compressed.htm"));
  EXPECT_FALSE(fileExists("A.htm"));
  EXPECT_EQ(p.rows[13], "Creating one large file called QUORVEL.HTM.");
  EXPECT_EQ(p.rows[14], "QUORVEL.HTM");
  EXPECT_EQ(p.rows[15], "");
  EXPECT_EQ(p.rows[16], "QUORVEL.HTM created....Thank you.");
}

TEST_F(PageWriter, LargeFileHoldsTheEntryLinesAlone) {
  // Column 5 is the key's place: "<b>" takes 0 to 2 and two alignment spaces take 3 and 4. The run
  // of spaces before the key shrinks to one, while a line without such spaces passes unchanged.
  // Each line keeps its own kind of line end, CR LF or bare LF.
  Pages p = write("<b>  Apple\r\n<b>Banana\n", 5, Settings{});
  EXPECT_EQ(readFile("quorvel.htm"), "<b> Apple\r\n<b>Banana\n");
}

TEST_F(PageWriter, EmptySortedFileStillMakesA) {
  write("", 3, letterPages());
  std::string a = readFile("A.htm");
  // With no entries the opening and closing fragments touch and the footer ends the page, so A.htm
  // is still a whole page, with no column break.
  EXPECT_TRUE(a.ends_with(std::string(fragments::kEntriesOpen) +
                          std::string(fragments::kEntriesClose) +
                          std::string(fragments::kPageFooter)));
  EXPECT_EQ(count(a, fragments::kColumnBreak), 0);
  write("", 3, Settings{});
  EXPECT_EQ(readFile("quorvel.htm"), "");
}

TEST_F(PageWriter, SmallLetterOpensItsCapitalPageAndKeysAboveZGoOnZ) {
  // '[' is 0x5B, one above 'Z', and 0xE9 is above it too, so both lines go on Z although no title
  // begins with Z. The small b opens the page headed with a capital B.
  Pages p = write("<b>Apple\n<b>banana\n<b>[bracket\n<b>\xe9t\xe9\n", 3, letterPages());
  EXPECT_EQ(p.rows[14], "ABZ");
  std::string b = readFile("B.htm");
  EXPECT_NE(b.find("<font size=\"+4\">B</font>"), std::string::npos);
  EXPECT_EQ(b.find("[bracket"), std::string::npos);
  std::string z = readFile("Z.htm");
  EXPECT_NE(z.find("<font size=\"+4\">Z</font>"), std::string::npos);
  EXPECT_NE(z.find("<b>[bracket\n"), std::string::npos);
  EXPECT_NE(z.find("<b>\xe9t\xe9\n"), std::string::npos);
  EXPECT_EQ(readFile("z.htm"), z);
}

// Titles above Z (signs after Z, any non-ASCII first letter) go on Z.htm, after
// the Z titles when there are any: every letter-bar link opens a page, and
// every page has two columns, split at half its entries.
TEST_F(PageWriter, TitlesAboveZGoOnZAndEveryBarLinkOpensAPage) {
  struct Case {
    const char* name;
    std::string sorted;
    std::vector<std::string> zTitles;  // on Z.htm, in order
  };
  // The literals are cut after "\x89" because a hex escape takes in every hex digit that follows:
  // the c of "clair" would otherwise become part of it.
  const Case cases[] = {
      {"WithoutAZTitle",
       "<b>Apple\n<b>Mango\n<b>[notes]\n<b>_under\n<b>\xc3\x89"
       "clair\n<b>\xe4\xb8\xad\n",
       {"[notes]", "_under",
        "\xc3\x89"
        "clair",
        "\xe4\xb8\xad"}},
      {"AfterTheZTitles",
       "<b>Apple\n<b>Zebra\n<b>Zoo\n<b>[notes]\n<b>\xc3\x89"
       "clair\n",
       {"Zebra", "Zoo", "[notes]",
        "\xc3\x89"
        "clair"}},
  };
  for (const Case& c : cases) {
    for (BarMode bar : {BarMode::kAsIs, BarMode::kFull}) {
      Settings s = letterPages();
      s.barMode = bar;
      // Removes the pages of the round before, under both names, since each name is a link of its
      // own. A leftover M.htm would otherwise pass for a page of this run and satisfy the link
      // check.
      for (char letter = 'A'; letter <= 'Z'; ++letter) {
        ::unlink((std::string(1, letter) + ".htm").c_str());
        ::unlink((std::string(1, lowerAscii(letter)) + ".htm").c_str());
      }
      write(c.sorted, 3, s);
      std::string z = readFile("Z.htm");
      // Each search starts where the last title was found, which proves the order as well as the
      // presence. Once a title is missing, at is npos and the searches after it fail too.
      std::size_t at = 0;
      for (const std::string& title : c.zTitles) {
        at = z.find("<b>" + title + "\n", at);
        EXPECT_NE(at, std::string::npos) << c.name << ": " << title;
      }
      EXPECT_EQ(count(z, fragments::kColumnBreak), 1) << c.name;
      for (const char* page : {"A.htm", "M.htm", "Z.htm"}) {
        // The second case has no title under M, so its M.htm is absent and is passed over.
        if (!fileExists(page)) continue;
        std::string text = readFile(page);
        EXPECT_LE(count(text, fragments::kColumnBreak), 1) << c.name << " " << page;
        for (char letter = 'a'; letter <= 'z'; ++letter) {
          std::string link = std::string("href=\"") + letter + ".htm\"";
          if (text.find(link) == std::string::npos) continue;
          // A page behind each link is demanded for kAsIs; for kFull the check is that A.htm links
          // to z.htm, made below for both modes.
          if (bar == BarMode::kAsIs) {
            EXPECT_TRUE(fileExists(std::string(1, letter) + ".htm")) << c.name << " " << link;
          }
        }
      }
      EXPECT_NE(readFile("A.htm").find("href=\"z.htm\""), std::string::npos) << c.name;
    }
  }
}

// The stale files are two separate ones, each under a different case of name. Equality of the
// pairs alone could hold for old content, so B.htm is also searched for the new title.
TEST_F(PageWriter, OldPagesUnderEitherNameAreReplaced) {
  writeFile("b.htm", "stale lower-case page");
  writeFile("A.htm", "stale page");
  write("<b>Apple\n<b>Banana\n", 3, letterPages());
  EXPECT_EQ(readFile("b.htm"), readFile("B.htm"));
  EXPECT_NE(readFile("B.htm").find("Banana"), std::string::npos);
  EXPECT_EQ(readFile("a.htm"), readFile("A.htm"));
}

struct BottomBarCase {
  const char* name;
  std::string sorted;
  const char* page;
  bool hasBottomBar;
};

class BottomBar : public PageWriter, public ::testing::WithParamInterface<BottomBarCase> {};

TEST_P(BottomBar, ThresholdsWithSelector10) {
  write(GetParam().sorted, 3, letterPages());
  std::string page = readFile(GetParam().page);
  // The top bar is there in either case, so a page without a bottom bar counts 1 and one with it
  // counts 2.
  EXPECT_EQ(count(page, fragments::kBarOpen), GetParam().hasBottomBar ? 2 : 1);
  // The bottom bar's mark is the page's own letter, like the top bar's.
  std::string mark = "<font color=\"#000000\">" + std::string(1, GetParam().page[0]) + "/";
  EXPECT_EQ(count(page, mark), GetParam().hasBottomBar ? 2 : 1);
}

// Each pair stands on both sides of one threshold. The lowest count with a bottom bar is 21 for
// the first page closed by a letter change, 22 for a later page closed that way, 22 for the first
// page closed by the end of the file and 23 for a later page closed by it. Being a later page adds
// one, and so does ending with the file.
INSTANTIATE_TEST_SUITE_P(
    Table, BottomBar,
    ::testing::Values(
        BottomBarCase{"FirstPageByLetterChange21", entries('A', 21) + entries('B', 1), "A.htm",
                      true},
        BottomBarCase{"FirstPageByLetterChange20", entries('A', 20) + entries('B', 1), "A.htm",
                      false},
        BottomBarCase{"LaterPageByLetterChange22",
                      entries('A', 1) + entries('B', 22) + entries('C', 1), "B.htm", true},
        BottomBarCase{"LaterPageByLetterChange21",
                      entries('A', 1) + entries('B', 21) + entries('C', 1), "B.htm", false},
        BottomBarCase{"FirstPageAtTheEnd22", entries('A', 22), "A.htm", true},
        BottomBarCase{"FirstPageAtTheEnd21", entries('A', 21), "A.htm", false},
        BottomBarCase{"LastPageAtTheEnd23", entries('A', 1) + entries('B', 23), "B.htm", true},
        BottomBarCase{"LastPageAtTheEnd22", entries('A', 1) + entries('B', 22), "B.htm", false}),
    [](const auto& info) { return info.param.name; });

struct SplitCase {
  const char* name;
  std::string sorted;
  const char* page;
  int firstCell;  // entries before the break; -1: no break
  int total;
};

class ColumnSplit : public PageWriter, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(ColumnSplit, BreakStandsAtHalfTheLettersCount) {
  write(GetParam().sorted, 3, letterPages());
  std::string page = readFile(GetParam().page);
  // Starts after the opening fragment, so that line ends inside it are not taken for entries.
  std::size_t open = page.find(fragments::kEntriesOpen) + fragments::kEntriesOpen.size();
  std::size_t brk = page.find(fragments::kColumnBreak);
  if (GetParam().firstCell < 0) {
    EXPECT_EQ(brk, std::string::npos);
    return;
  }
  ASSERT_NE(brk, std::string::npos);
  // Letter pages here are uncompressed and each entry ends in CR LF, so the number of line ends is
  // the number of entries in the cell.
  EXPECT_EQ(count(page.substr(open, brk - open), "\r\n"), GetParam().firstCell);
  // This span begins with the break fragment itself, so the count is right as long as kColumnBreak
  // holds no CR LF.
  EXPECT_EQ(count(page.substr(brk, page.find(fragments::kEntriesClose) - brk), "\r\n"),
            GetParam().total - GetParam().firstCell);
}

// The first page breaks after half its entries, rounded down, less one: 20 and 21 both give 9, 2
// and 3 give 0, and 1 gives -1, which is no break. A later page breaks after the plain half: 20
// and 21 give 10, and 1 gives 0, so its break stands before its single entry.
INSTANTIATE_TEST_SUITE_P(
    Table, ColumnSplit,
    ::testing::Values(
        SplitCase{"FirstPageOne", entries('A', 1), "A.htm", -1, 1},
        SplitCase{"FirstPageTwo", entries('A', 2), "A.htm", 0, 2},
        SplitCase{"FirstPageThree", entries('A', 3), "A.htm", 0, 3},
        SplitCase{"FirstPageTwenty", entries('A', 20), "A.htm", 9, 20},
        SplitCase{"FirstPageTwentyOne", entries('A', 21), "A.htm", 9, 21},
        SplitCase{"LaterPageOne", entries('A', 1) + entries('B', 1), "B.htm", 0, 1},
        SplitCase{"LaterPageTwenty", entries('A', 1) + entries('B', 20), "B.htm", 10, 20},
        SplitCase{"LaterPageTwentyOne", entries('A', 1) + entries('B', 21), "B.htm", 10, 21}),
    [](const auto& info) { return info.param.name; });

TEST_F(PageWriter, LargeFileHasNoColumnBreak) {
  // Twenty entries would have a break after the ninth on a letter page, so the count of 0 comes
  // from the file type and not from a lack of entries.
  write(entries('A', 20), 3, Settings{});
  EXPECT_EQ(count(readFile("quorvel.htm"), fragments::kColumnBreak), 0);
}

TEST_F(PageWriter, VeryLongLinesAreWrittenWhole) {
  // Longer than three blocks and not a multiple of the block size, so a line cannot be held in one
  // block and does not end on a block's edge.
  std::string text(3 * SortedLines::kBlockSize + 77, 't');
  std::string sorted = "<b>  A" + text + "\r\n<b>  B" + text + "\r";
  sorted += "\n";
  write(sorted, 5, Settings{});
  EXPECT_EQ(readFile("quorvel.htm"), "<b> A" + text + "\r\n<b> B" + text + "\r\n");
  Settings compressed;
  compressed.compress = Compress::kLineEndsOff;
  write(sorted, 5, compressed);
  EXPECT_EQ(readFile("quorvel.htm"), "<b> A" + text + "<b> B" + text);
}

// A long line comes as its head and then in pieces: the CR of its line end
// can end one piece and its LF begin the next, and a CR of its text can end
// a piece as well.
TEST_F(PageWriter, LongLineEndAcrossPiecesIsLeftOffWhole) {
  constexpr std::size_t kToFirstPieceEnd = SortedLines::kBlockSize + SortedLines::kPieceSize - 1;
  // The 6 taken off are the bytes of "<b>  A". The line's text is then kBlockSize + kPieceSize - 1
  // bytes long, its CR is the byte that completes the piece and its LF is the first of the next.
  const std::string a(kToFirstPieceEnd - 6, 'a');
  const std::string b(kToFirstPieceEnd - 6, 'b');
  // The B line has a CR at the same place, but an x follows it. That CR is text and must stay in
  // both modes; only the CR LF after the x is a line end.
  const std::string sorted = "<b>  A" + a + "\r\n" + "<b>  B" + b + "\rx\r\n";
  write(sorted, 5, Settings{});
  // Compared inside EXPECT_TRUE, so a failure does not print both long strings.
  EXPECT_TRUE(readFile("quorvel.htm") == "<b> A" + a + "\r\n<b> B" + b + "\rx\r\n");
  Settings compressed;
  compressed.compress = Compress::kLineEndsOff;
  write(sorted, 5, compressed);
  EXPECT_TRUE(readFile("quorvel.htm") == "<b> A" + a + "<b> B" + b + "\rx");
}

TEST_F(PageWriter, LinksAtThePageNamesAreReplacedAndWhatTheyReachStays) {
  write(fixture("letters.wrk"), 27, letterPages());
  writeFile("elsewhere.htm", "not a page");
  // A.htm becomes a symbolic link to a file that is not a page, and B.htm's file gets a further
  // name. A run that opened the old names and wrote into them would change elsewhere.htm and
  // B-backup.htm.
  ASSERT_EQ(::unlink("A.htm"), 0);
  ASSERT_EQ(::symlink("elsewhere.htm", "A.htm"), 0);
  ASSERT_EQ(::link("B.htm", "B-backup.htm"), 0);
  const std::string earlierB = readFile("B.htm");
  Pages p = write("<b>Apple\n<b>Banana\n", 3, letterPages());
  ASSERT_FALSE(p.end.has_value());
  EXPECT_EQ(readFile("elsewhere.htm"), "not a page");
  EXPECT_EQ(readFile("B-backup.htm"), earlierB);
  for (const char* page : {"A.htm", "a.htm", "B.htm", "b.htm"}) {
    struct stat info {};
    // lstat looks at the name itself; stat would follow a symbolic link and report a regular file.
    ASSERT_EQ(::lstat(page, &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << page;
    // Two links are the capital and the small name. B-backup.htm must not be a third, since it
    // still belongs to the earlier file.
    EXPECT_EQ(info.st_nlink, 2U) << page;
  }
  EXPECT_NE(readFile("b.htm").find("Banana"), std::string::npos);
}

// Pages of an earlier run stand in the folder when the next run meets a
// fault: the run stops naming the file, and the folder is as it was.
struct PageFault {
  const char* name;
  // Runs after the snapshot of the folder, so what it changes has to be listed in added.
  std::function<void()> prepare;
  // Called each time the screen is shown during the second run, for a fault that must arise
  // midway.
  std::function<void(const TextGrid&)> whileWriting;
  rlim_t fileSizeLimit;
  std::string lettersRow;                    // row 14
  std::string failureRow;                    // row 15, or "" when the line is on row 14
  std::map<std::string, std::string> added;  // what the fault itself put there
};

class PageFaults : public PageWriter, public ::testing::WithParamInterface<PageFault> {};

TEST_P(PageFaults, LeaveTheEarlierPagesAsTheyWere) {
  // The default action of SIGXFSZ ends the process. Ignored, it lets the write past the limit
  // return EFBIG, which the phase can report.
  std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_FALSE(write(fixture("letters.wrk"), 27, letterPages()).end.has_value());
  // Written before the snapshot, so that the snapshot already holds the new wrk.wrk; write then
  // puts the same bytes there again. The 2000 B lines come to 28890 bytes, above the 16384 of the
  // size case, while the 40 A lines take 510, so that B is the page that fails.
  writeFile("wrk.wrk", entries('A', 40) + entries('B', 2000) + entries('C', 5) + entries('D', 3));
  auto before = folderContents();
  GetParam().prepare();
  // Set after the first run, which has to finish without a limit to leave the earlier pages.
  fileSizeLimit = GetParam().fileSizeLimit;
  Pages p = write(readFile("wrk.wrk"), 3, letterPages(), GetParam().whileWriting);

  EXPECT_EQ(p.end, RunOutcome::kFileFailure);
  EXPECT_EQ(p.rows[14], GetParam().lettersRow);
  EXPECT_EQ(p.rows[15], GetParam().failureRow);
  for (const std::string& row : p.rows) EXPECT_EQ(row.find("Thank you"), std::string::npos);
  auto expected = before;
  for (const auto& [name, content] : GetParam().added) {
    // An empty content in added means that the name must be gone; other contents replace or extend
    // what the snapshot had.
    if (content.empty()) {
      expected.erase(name);
    } else {
      expected[name] = content;
    }
  }
  // The whole folder is compared, so a half-written or temporary file left behind fails the test
  // as well as a changed page.
  EXPECT_EQ(folderContents(), expected);
}

// Row 14 shows how far the run came. A folder in a page's place stops it before that page's letter
// is shown, so C.htm leaves "AB" and a.htm leaves no letters, which puts the message on row 14
// itself. A write failure comes after the letter, so B.htm failing also leaves "AB".
INSTANTIATE_TEST_SUITE_P(
    Table, PageFaults,
    ::testing::Values(PageFault{"LowerCaseNameIsAFolder",
                                [] {
                                  ::unlink("a.htm");
                                  ::mkdir("a.htm", 0755);
                                },
                                {},
                                RLIM_INFINITY,
                                "Could not create a.htm: Is a directory",
                                "",
                                {{"a.htm", "<folder>"}}},
                      PageFault{"LaterPageIsAFolder",
                                [] { ::mkdir("C.htm", 0755); },
                                {},
                                RLIM_INFINITY,
                                "AB",
                                "Could not create C.htm: Is a directory",
                                {{"C.htm", "<folder>"}}},
                      // Made after its page began: found when the pages are put in place.
                      PageFault{"FolderAppearsWhileThePagesAreWritten",
                                [] {},
                                [](const TextGrid& grid) {
                                  // "ABCD" on the row means that the last page has begun. The
                                  // screen may be shown again with the same row; mkdir then fails
                                  // because the folder exists, and its result is ignored.
                                  if (screenRow(grid, 14) == "ABCD") ::mkdir("c.htm", 0755);
                                },
                                RLIM_INFINITY,
                                "ABCD",
                                "Could not create c.htm: Is a directory",
                                {{"c.htm", "<folder>"}}},
                      PageFault{"FileSizeLimit",
                                [] {},
                                {},
                                16 * 1024,
                                "AB",
                                "Could not write B.htm: File too large",
                                {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(PageWriter, LargeFileThatCannotBeWrittenLeavesTheEarlierOne) {
  std::signal(SIGXFSZ, SIG_IGN);
  writeFile("QUORVEL.HTM", "earlier index");
  writeFile("wrk.wrk", entries('A', 3000));
  auto before = folderContents();
  // The 3000 lines come to 43890 bytes, well past this limit of 8192.
  fileSizeLimit = 8 * 1024;
  Pages p = write(readFile("wrk.wrk"), 3, Settings{});
  EXPECT_EQ(p.end, RunOutcome::kFileFailure);
  // The message takes row 16, where the large file's "created" line stands after a run that
  // succeeds.
  EXPECT_EQ(p.rows[16], "Could not write QUORVEL.HTM: File too large");
  // Besides the old content of QUORVEL.HTM, this checks that no quorvel.htm and no partial file
  // have been added.
  EXPECT_EQ(folderContents(), before);
}
}  // namespace
