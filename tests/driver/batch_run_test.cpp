/*
 * Runs quorvel in folders of the tests' own and checks the files left there, the exit status and
 * the lines on standard error. Most tests go through batchRun, which builds a run context over a
 * string stream, runs the batch steps, hands the outcome to endRun and splits what was said into
 * lines. RefusedDataFile calls runBatch instead, since it checks a hint that batchRun's path does
 * not give. interactiveRun drives the full-screen run from a list of keys, so that both ways can
 * be compared. The runs work on the current folder: a test writes quorvel.htl, and quorvel.cfg if
 * it wants stored settings, before the run.
 */
#include "driver/batch_run.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_console.h"
#include "driver/end_run.h"
#include "support/file_helpers.h"
#include "support/in_temp_dir.h"
#include "support/run_harness.h"
#include "support/scratch_dir.h"
#include "support/settings_builder.h"

namespace {
// Entries under most letters, the digits and signs, upper and lower case, a
// byte above Z, both line ends, and enough B entries for a bottom bar.
std::string sampleData() {
  std::string data = "<html><head><title>Links</title></head>\r\n<h2>Links</h2>\n";
  const char* titles[] = {
      "apple", "Zebra", "1-2-3", "[notes]", "caf\xc3\xa9", "\xc3\x89t\xc3\xa9", "<b>bold</b> move",
      "delta", "Echo",  "mango"};
  for (const char* title : titles) {
    // The link is the title's first byte plus .htm, so apple links to a.htm and delta to d.htm.
    // Checks below that look for c.htm, d.htm or f.htm therefore pick a page whose own entries do
    // not hold that link; there it can come only from the letter bar.
    data += std::string("<a href=\"") + title[0] + ".htm\">" + title + "</a><br>\r\n";
  }
  for (int i = 0; i < 30; ++i) {
    // The titles count down from banana 30 to banana 1 while the links count up from b0.htm, so
    // the entries are not in order when the sort gets them. These lines end in a bare line feed,
    // the ones above in carriage return and line feed.
    data +=
        "<a href=\"b" + std::to_string(i) + ".htm\">banana " + std::to_string(30 - i) + "</a>\n";
  }
  return data;
}

// Maps each name in the current folder to its whole content, so two runs can be compared with one
// equality check. The result is a copy: callers may delete files while they loop over it.
std::map<std::string, std::string> filesHere() {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    files[entry.path().filename().string()] = readFile(entry.path().filename().string());
  }
  return files;
}

struct Batch {
  RunOutcome end;
  int status;
  std::vector<std::string> lines;  // what went to standard error
};

Batch batchRun(const SettingsOverrides& overrides, bool quiet = false, PageHead head = {},
               unsigned threads = 0) {
  // Stream, console and screen are declared before the context and outlive it, because the context
  // works through the screen and the screen through the console.
  std::ostringstream err;
  BatchConsole console(err, quiet ? BatchConsole::Lines::kStopOnly : BatchConsole::Lines::kEvery);
  TextScreen screen(console);
  RunContext ctx{Settings{}, RunState{}, screen, std::move(head)};
  // Zero threads means the caller does not care, and the state keeps its own parallelism; 1 asks
  // for a single thread explicitly.
  if (threads > 0) ctx.state.parallelism = {threads, 1};
  RunOutcome end = runQuorvel(ctx, batchSteps(overrides));
  int status = endRun(ctx, end);
  std::vector<std::string> lines;
  // The stream is read only after endRun, so anything said while the run is being ended counts as
  // well. getline drops the line feed and gives no empty line after the last one.
  std::istringstream in(err.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return {end, status, lines};
}

// The full-screen run with the keys given, the user typing the sort the
// screen tells of in the shell.
RunOutcome interactiveRun(std::deque<KeyCode> keys) {
  TestRun t;
  t.console.keys = std::move(keys);
  // Stands in for the user at the shell prompt. It is called during the run, when the state
  // already holds the sort column, and it refers to t, which lives until runQuorvel has returned.
  t.console.shell = [&] {
    std::string column = std::to_string(t.ctx.state.sortColumn);
    // LC_ALL=C compares bytes, whatever the locale of the machine, and -s keeps entries with equal
    // keys in their input order. Both are needed for a byte-for-byte match with the batch run's
    // own sort; the key runs from the column to the end of the line.
    std::string sort = "LC_ALL=C sort -s -k1." + column + " quorvel.wrk > wrk.wrk";
    return std::system(sort.c_str()) == 0 ? 0 : 1;
  };
  return runQuorvel(t.ctx);
}

// One choice of options said twice: as keys pressed on the screen and as overrides for a batch
// run. The two must describe the same settings, or the comparison fails for a reason that has
// nothing to do with the code under test.
struct SameFilesCase {
  const char* name;
  std::deque<KeyCode> keys;
  SettingsOverrides overrides;
};

class BatchAndInteractive : public ::testing::TestWithParam<SameFilesCase> {};

TEST_P(BatchAndInteractive, WriteTheSameFilesByteForByte) {
  std::map<std::string, std::string> interactive;
  {
    // The first run gets a folder that is gone before the second begins, and its files are kept in
    // memory. In a shared folder the batch run would find the quorvel.cfg of the first run and
    // take its options from there.
    ScratchDir dir;
    writeFile("quorvel.htl", sampleData());
    ASSERT_EQ(interactiveRun(GetParam().keys), RunOutcome::kCompleted);
    interactive = filesHere();
  }
  ScratchDir dir;
  writeFile("quorvel.htl", sampleData());
  Batch batch = batchRun(GetParam().overrides);
  ASSERT_EQ(batch.end, RunOutcome::kCompleted);
  EXPECT_EQ(batch.status, 0);
  std::map<std::string, std::string> batchFiles = filesHere();
  EXPECT_EQ(batchFiles.count("quorvel.cfg"), 0u) << "a batch run wrote quorvel.cfg";
  // The settings file is the one difference allowed between the two ways, so it is taken out
  // before the maps are compared.
  interactive.erase("quorvel.cfg");
  // Guards against two runs that match because both wrote next to nothing; the data file itself is
  // among those counted.
  EXPECT_GT(interactive.size(), 3u);
  EXPECT_EQ(batchFiles, interactive);
}

// F10 comes last in every key list and starts the work. The small cases show which key goes with
// which override: F3 with letterPages, F1 with compress. A case with neither F3 nor letterPages
// makes the large file. When an option is added, extend both the keys and the overrides of a case.
INSTANTIATE_TEST_SUITE_P(
    Options, BatchAndInteractive,
    ::testing::Values(SameFilesCase{"Defaults", {keys::kF10}, {}},
                      SameFilesCase{"LetterPages", {keys::kF3, keys::kF10}, {.letterPages = true}},
                      SameFilesCase{"EverythingChanged",
                                    {keys::kF3, keys::kF5, keys::kF1, keys::kF9, keys::kF9, 'm',
                                     'a', 'i', 'n', keys::kF10},
                                    {.letterPages = true,
                                     .fullBar = true,
                                     .compress = true,
                                     .target = "main",
                                     .bottomSelector = 12}},
                      SameFilesCase{
                          "CompressedLargeFile", {keys::kF1, keys::kF10}, {.compress = true}}),
    [](const auto& info) { return info.param.name; });

// Letter pages, full bar, compress, target "main", bottom selector 25.
const std::string kStoredSettings("\x19\0\x02\0\x01\0\x01\0\x04\0main", 14);

struct FlagCase {
  const char* name;
  SettingsOverrides overrides;
  std::function<void()> check;  // on the files the run wrote
};

// InTempDir is already a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class BatchFlags : public InTempDir, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(BatchFlags, OverrideTheSettingsFileWithoutRewritingIt) {
  writeFile("quorvel.htl", sampleData());
  // The stored bytes contain NULs, which is why the constant is built with its length, 14. Made
  // from a plain character pointer it would end after its first byte.
  writeFile("quorvel.cfg", kStoredSettings);
  ASSERT_EQ(batchRun(GetParam().overrides).end, RunOutcome::kCompleted);
  EXPECT_EQ(readFile("quorvel.cfg"), kStoredSettings);
  GetParam().check();
}

bool holds(const std::string& file, const std::string& text) {
  return readFile(file).find(text) != std::string::npos;
}

INSTANTIATE_TEST_SUITE_P(
    Flags, BatchFlags,
    ::testing::Values(
        FlagCase{"NoneTakesTheStoredOptions",
                 {},
                 [] {
                   EXPECT_TRUE(holds("B.htm", "<a href=\"c.htm\" target=\"main\">"));
                   // No sample title begins with F, so a link to f.htm shows that the bar lists
                   // letters without entries too, which is the stored full bar.
                   EXPECT_TRUE(holds("A.htm", "f.htm"));
                   EXPECT_FALSE(holds("A.htm", "</a><br>\r\n"));
                 }},
        FlagCase{"LargeFile",
                 {.letterPages = false},
                 [] {
                   EXPECT_TRUE(fileExists("quorvel.htm"));
                   EXPECT_FALSE(fileExists("A.htm"));
                 }},
        FlagCase{"AsIsBar",
                 {.fullBar = false},
                 [] {
                   // The as-is bar lists D, because of delta, and leaves out F, which has no
                   // entries. The stored settings ask for the full bar, so the missing F shows
                   // that the override won.
                   EXPECT_TRUE(holds("A.htm", "d.htm"));
                   EXPECT_FALSE(holds("A.htm", "f.htm"));
                 }},
        FlagCase{
            "NoCompress", {.compress = false}, [] { EXPECT_TRUE(holds("A.htm", "</a><br>\r\n")); }},
        FlagCase{"Target",
                 {.target = "_top"},
                 [] { EXPECT_TRUE(holds("B.htm", "<a href=\"c.htm\" target=\"_top\">")); }},
        FlagCase{"TargetThatWouldBreakThePage",
                 {.target = "\"><b>x</b>"},
                 [] {
                   // The override is handed to the run directly, without the command line's checks
                   // on a target. The quote and the angle brackets must reach the page as
                   // entities, or the value would close the attribute and add markup of its own.
                   EXPECT_TRUE(holds(
                       "B.htm", "<a href=\"c.htm\" target=\"&quot;&gt;&lt;b&gt;x&lt;/b&gt;\">"));
                   EXPECT_FALSE(holds("B.htm", "<b>x</b>"));
                 }},
        FlagCase{"NoTarget",
                 {.target = ""},
                 [] {
                   EXPECT_TRUE(holds("B.htm", "<a href=\"c.htm\">"));
                   EXPECT_FALSE(holds("B.htm", "target=\"main\""));
                 }},
        FlagCase{"Bottom",
                 {.bottomSelector = 10},
                 [] {
                   // 30 B entries: a bottom bar once the selector is under 15.
                   std::string page = readFile("B.htm");
                   // The first and the last c.htm are at different places only if the page has the
                   // link twice, once in each bar. With a single bar, or with no link at all, both
                   // searches give the same result and the check fails. The stored selector of 25
                   // gives no bottom bar here, so a second link proves that 10 was used.
                   EXPECT_NE(page.find("c.htm"), page.rfind("c.htm"));
                 }}),
    [](const auto& info) { return info.param.name; });

class BatchRun : public InTempDir {};

TEST_F(BatchRun, SaysEveryLineOfTheScreenOnStandardError) {
  writeFile("quorvel.htl", sampleData());
  Batch batch = batchRun({.letterPages = true});
  ASSERT_EQ(batch.end, RunOutcome::kCompleted);
  const std::vector<std::string> head = {"working out longest line and formatting ready for sort.",
                                         "Created QUORVEL.WRK.", "SORT Character position = 20",
                                         "Sorting quorvel.wrk into wrk.wrk from column 20",
                                         "Utility QUORVEL.EXE"};
  // At least eight lines are needed: five at the head and three at the end, so that the two groups
  // checked below do not overlap and the indexes from the end are valid.
  ASSERT_GT(batch.lines.size(), head.size() + 2);
  EXPECT_EQ(std::vector<std::string>(batch.lines.begin(), batch.lines.begin() + 5), head);
  EXPECT_EQ(batch.lines[batch.lines.size() - 3], "Creating HTML INDEX FILES....");
  // One letter for each that begins a sample title: apple, banana, caf\xc3\xa9, delta, Echo,
  // mango, Zebra. Titles beginning with a digit, a sign or a byte above Z add nothing to this
  // line.
  EXPECT_EQ(batch.lines[batch.lines.size() - 2], "ABCDEMZ");
  EXPECT_EQ(batch.lines.back(), "All index HTML files created. Thank you.");
}

// A sort that cannot write wrk.wrk (a folder has the name) ends the run
// before any page.
TEST_F(BatchRun, AFailedSortEndsTheRunBeforeAnyPage) {
  writeFile("quorvel.htl", sampleData());
  // The stored settings ask for letter pages, so A.htm and B.htm are the files a run that went on
  // would write. One is there beforehand to show that it is not touched, the other is absent to
  // show that it is not made.
  writeFile("quorvel.cfg", kStoredSettings);
  writeFile("A.htm", "earlier page");
  ASSERT_EQ(::mkdir("wrk.wrk", 0755), 0);
  Batch batch = batchRun({});
  EXPECT_EQ(batch.end, RunOutcome::kFileFailure);
  EXPECT_EQ(batch.status, 1);
  EXPECT_EQ(batch.lines.back(), "quorvel: Could not create wrk.wrk: Is a directory");
  EXPECT_EQ(readFile("A.htm"), "earlier page");
  EXPECT_FALSE(fileExists("B.htm"));
  EXPECT_EQ(readFile("quorvel.cfg"), kStoredSettings);
}

// The sort is the program's own: no program is looked up on PATH.
TEST_F(BatchRun, SortsWithoutAnyProgramOnPath) {
  writeFile("quorvel.htl", sampleData());
  const char* path = std::getenv("PATH");
  // Copied, because setenv may change the storage that getenv points into. PATH is put back before
  // the checks, so later tests in the same process get it even when a check fails.
  std::string saved = path ? path : "";
  ::setenv("PATH", "/nonexistent", 1);
  Batch batch = batchRun({.letterPages = true});
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(batch.end, RunOutcome::kCompleted);
  EXPECT_TRUE(fileExists("A.htm"));
}

TEST_F(BatchRun, EndsLikeAnInteractiveRunWithoutADataFile) {
  Batch batch = batchRun({});
  EXPECT_EQ(batch.end, RunOutcome::kDataFileMissing);
  EXPECT_EQ(batch.status, 1);
  EXPECT_EQ(batch.lines.back(), "quorvel: QUORVEL.HTL file not present in this directory !");
  // A run stopped this early leaves no work file and no settings file behind.
  EXPECT_TRUE(filesHere().empty());
}

struct QuietCase {
  const char* name;
  // Runs in the test's folder before the batch run. It returns nothing, which the ASSERT macros
  // require; a failed one ends this step, not the test that called it.
  std::function<void()> prepare;
  int status;
  std::vector<std::string> lines;  // all of standard error
};

class QuietBatch : public InTempDir, public ::testing::WithParamInterface<QuietCase> {};

// --quiet: cron mails nothing when all went well, and the failure alone when
// it did not; the exit status and the files are those of a run that says all.
TEST_P(QuietBatch, SaysOnlyTheLineAFailedRunStopsOn) {
  GetParam().prepare();
  Batch batch = batchRun({.letterPages = true}, true);
  EXPECT_EQ(batch.status, GetParam().status);
  // The whole list is compared, so an extra line fails as surely as a missing one, and a completed
  // run must have said nothing at all.
  EXPECT_EQ(batch.lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, QuietBatch,
    ::testing::Values(QuietCase{"Completed", [] { writeFile("quorvel.htl", sampleData()); }, 0, {}},
                      QuietCase{"NoDataFile",
                                [] {},
                                1,
                                {"quorvel: QUORVEL.HTL file not present in this directory !"}},
                      QuietCase{"NotADataFile",
                                [] { writeFile("quorvel.htl", "no markup\n"); },
                                1,
                                {"quorvel: QUORVEL.HTL is not an VARN created HTML Data File.",
                                 "quorvel: You need VARN to create a normal HTML file."}},
                      QuietCase{"AFileFailure",
                                [] {
                                  writeFile("quorvel.htl", sampleData());
                                  ASSERT_EQ(::mkdir("wrk.wrk", 0755), 0);
                                },
                                1,
                                {"quorvel: Could not create wrk.wrk: Is a directory"}}),
    [](const auto& info) { return info.param.name; });
// --charset and --viewport: every page and the large file begin with the meta
// lines, on one thread and on four, and are otherwise the same bytes.
TEST_F(BatchRun, PageHeadLinesComeBeforeEveryPage) {
  // One setting of the page head and the exact lines it must put before a page. With both parts
  // set, the charset line comes before the viewport line.
  struct HeadCase {
    const char* charset;
    bool viewport;
    const char* lines;
  };
  const HeadCase cases[] = {
      {"utf-8", false, "<meta charset=\"utf-8\">\r\n"},
      {"", true, "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"},
      {"windows-1252", true,
       "<meta charset=\"windows-1252\">\r\n"
       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"},
  };
  for (bool letterPages : {true, false}) {
    // Both modes are run with both thread counts, and each of the four rounds makes its own plain
    // run to compare with.
    for (unsigned threads : {1U, 4U}) {
      // Pages of the round before are removed first. Otherwise the large-file round would still
      // find the letter pages, which it does not rewrite, with the last head of the earlier round
      // in them.
      for (const auto& [name, bytes] : filesHere()) {
        if (name.ends_with(".htm")) std::filesystem::remove(name);
      }
      writeFile("quorvel.htl", sampleData());
      ASSERT_EQ(batchRun({.letterPages = letterPages}, false, {}, threads).status, 0);
      std::map<std::string, std::string> plain = filesHere();
      for (const HeadCase& c : cases) {
        PageHead head{c.charset, c.viewport};
        ASSERT_EQ(batchRun({.letterPages = letterPages}, false, head, threads).status, 0);
        for (const auto& [name, bytes] : filesHere()) {
          // The data file, the work files and any others are not pages and carry no head, so they
          // are passed over; quorvel.htl does not end in .htm.
          if (!name.ends_with(".htm")) continue;
          // Both runs must give the same bytes after the head lines. A page that the plain run did
          // not make reads as empty from the map, so its content makes the check fail.
          EXPECT_EQ(bytes, std::string(c.lines) + plain[name])
              << name << " " << threads << " threads";
        }
      }
    }
  }
}

// A data file the scan refuses is said with what is wrong with it and how to
// make one, after the screen's own words; quiet or not, as the failure is.
struct RefusedCase {
  const char* name;
  std::string data;
  // The middle of the last line said: after the program's name and before the fixed advice on
  // making a data file.
  std::string hint;
};

class RefusedDataFile : public InTempDir, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedDataFile, IsSaidWithWhatHelps) {
  writeFile("quorvel.htl", GetParam().data);
  for (bool quiet : {false, true}) {
    std::ostringstream err;
    // runBatch is called rather than batchRun because the hint is said there. The quiet cases
    // above, which go through batchRun, get just the two lines of the screen for a file without
    // markup.
    EXPECT_EQ(runBatch({}, err, quiet), 1);
    std::vector<std::string> lines;
    std::istringstream in(err.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Two lines of the screen's own and the hint make three. The check also has to stop the test
    // here, since the line before the last is read below.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "quorvel: " + GetParam().hint +
                                "; to make one from an HTML file: quorvel --import FILE -o "
                                "quorvel.htl");
    EXPECT_EQ(lines[lines.size() - 2].rfind("quorvel: ", 0), 0u);
  }
}

// A first byte that prints is shown as itself, j, and one that does not as hex, 0xEF. The long
// third line has 950 bytes, one more than a line holds, and follows one line ended by a line feed
// and one by carriage return and line feed, so each kind of end must count as one line.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedDataFile,
    ::testing::Values(
        RefusedCase{"Empty", "", "quorvel.htl is empty"},
        RefusedCase{"Text", "just some notes\n",
                    "quorvel.htl begins with \"j\", where a data file begins with \"<\""},
        RefusedCase{"ByteOrderMark", "\xEF\xBB\xBF<a href=\"x\">x</a>\n",
                    "quorvel.htl begins with byte 0xEF, where a data file begins with \"<\""},
        RefusedCase{"LongThirdLine",
                    "<a href=\"a\">a</a>\n<a href=\"b\">b</a>\r\n" + std::string(950, 'x') + "\n",
                    "quorvel.htl line 3 is longer than the 949 bytes a data file's line holds"},
        RefusedCase{
            "LongLineInALaterBlock",
            [] {
              std::string lines;
              for (int i = 0; i < 20000; ++i) lines += "<a href=\"x\">x</a>\n";
              return lines + std::string(5000, 'y');
            }(),
            "quorvel.htl line 20001 is longer than the 949 bytes a data file's line holds"}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
