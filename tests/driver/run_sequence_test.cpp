/*
 * Plays whole runs of the program with scripted keys and a function in place of the shell, then
 * checks the outcome, exit status, screen rows, cursor and files. A run reads its settings, takes
 * the options, scans quorvel.htl into quorvel.wrk, hands over to the shell for sorting into
 * wrk.wrk, checks that file, writes the pages and saves the settings last. The fixture's run()
 * calls runQuorvel and then endRun, and keeps the results in members for the test to read. Most
 * failures are set up by putting a folder or an unfit file where the program expects its own.
 */
#include "driver/run_sequence.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ostream>
#include <string>

#include "driver/end_run.h"
#include "support/in_temp_dir.h"
#include "support/run_harness.h"
#include "support/scripted_console.h"

namespace {
const std::string kData =
    "<html>\r\n<a href=\"apple.htm\"><b>apple pie</b></a><br>\r\n"
    "<a href=\"banana.htm\"><i><b>banana</b></i></a><br>\r\n<a href=\"c.htm\">cherry</a>\r\n";
// A sorted file left from a run an hour before this one.
void writeOldSortedFile() {
  writeFile("wrk.wrk", "<a href=\"old.htm\">         Old entry</a>\r\n");
  FileTime now = modifiedTime("wrk.wrk");
  // A full hour back leaves no doubt about the order of the two files, however coarse the file
  // system's times are.
  setModifiedTime("wrk.wrk", {now.seconds - 3600, now.nanoseconds});
}

// The length is given because the bytes include zeros: built from the literal alone, the string
// would end before the first of them.
const std::string kStoredSettings("\x19\0\x02\0\x01\0\x01\0\x04\0main", 14);

// A completed run and the user's Esc exit 0; every failure exits 1.
static_assert(exitStatus(RunOutcome::kCompleted) == 0 && exitStatus(RunOutcome::kQuit) == 0);
// These are settled by the compiler, so a changed exit status breaks the build before a test can
// run. The status of kSortedFileRejected is checked at run time, in RunStops.
static_assert(exitStatus(RunOutcome::kDataFileMissing) == 1 &&
              exitStatus(RunOutcome::kNotDataFile) == 1 &&
              exitStatus(RunOutcome::kLineTooLong) == 1 &&
              exitStatus(RunOutcome::kSortedFileMissing) == 1 &&
              exitStatus(RunOutcome::kFileFailure) == 1);

// The shell of these runs: the user sorts on the data's sort column.
int sortInTheShell() {
  // The longest opening in kData, banana's link with its i and b tags, takes 27 characters, so the
  // titles sort from position 28. The screen gives the same number in
  // ScreenRowsOfTheScanAndTheHandOff; a change to kData can move both.
  sortWorkFile(28);
  return 0;
}

class RunSequence : public InTempDir {
 protected:
  // The console and screen live only as long as this call, so what the tests need is copied into
  // members. The rows are read before endRun and show the screen as runQuorvel left it.
  RunOutcome run(std::deque<KeyCode> keys, std::function<int()> shell = sortInTheShell) {
    TestRun t;
    t.console.keys = std::move(keys);
    t.console.shell = std::move(shell);
    RunOutcome end = runQuorvel(t.ctx);
    rows = screenRows(t.screen.grid());
    shellRuns = t.console.shellRuns;
    exitCode = endRun(t.ctx, end);
    return end;
  }
  // Names the program would have left behind: its temporary files are hidden.
  static std::vector<std::string> hiddenNames() {
    std::vector<std::string> hidden;
    for (const auto& [name, content] : folderContents()) {
      if (name.starts_with(".")) hidden.push_back(name);
    }
    return hidden;
  }
  // Neither 0 nor 1, so a test that checks the exit code without a run fails.
  int exitCode = -1;
  std::vector<std::string> rows;
  int shellRuns = 0;
};

TEST_F(RunSequence, CompletedRunWritesPagesAndSettings) {
  writeFile("quorvel.htl", kData);
  EXPECT_EQ(run({keys::kF3, keys::kF10}), RunOutcome::kCompleted);
  EXPECT_TRUE(fileExists("A.htm"));
  EXPECT_TRUE(fileExists("B.htm"));
  EXPECT_TRUE(fileExists("C.htm"));
  // No settings file was there before; a completed run creates one. As with kStoredSettings, the
  // length is needed for the zero bytes.
  EXPECT_EQ(readFile("quorvel.cfg"), std::string("\x0a\0\0\0\x01\0\0\0\0\0", 10));
  EXPECT_EQ(rows[16], "All index HTML files created. Thank you.");
}

TEST_F(RunSequence, CompletedRunWritesSettingsEvenUnchanged) {
  writeFile("quorvel.htl", kData);
  writeFile("quorvel.cfg", kStoredSettings);
  // F3 is not pressed: the stored settings already select letter pages, and the name main in them
  // must come out as the links' target.
  EXPECT_EQ(run({keys::kF10}), RunOutcome::kCompleted);
  EXPECT_EQ(readFile("quorvel.cfg"), kStoredSettings);
  EXPECT_NE(readFile("A.htm").find("target=\"main\""), std::string::npos);
}

// One way for a run to stop: prepare sets up the folder before the run, shell acts where the user
// would sort, and end is the outcome expected.
struct StopCase {
  const char* name;
  std::function<void()> prepare;
  std::function<int()> shell;
  RunOutcome end;
};

class RunStops : public RunSequence, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RunStops, LeaveTheSettingsFileAsItWas) {
  writeFile("quorvel.cfg", kStoredSettings);
  GetParam().prepare();
  // The keys change options before F10 starts the work. With the options untouched, a wrongly made
  // save would write the same bytes and go unseen, as CompletedRunWritesSettingsEvenUnchanged
  // shows.
  RunOutcome end = run({keys::kF9, keys::kF1, keys::kBackspace, keys::kF10}, GetParam().shell);
  EXPECT_EQ(end, GetParam().end);
  EXPECT_EQ(exitStatus(end), 1);
  EXPECT_EQ(readFile("quorvel.cfg"), kStoredSettings);
  // This matters most for PageCannotTakeItsName: the folder c.htm bars only the last of the three
  // pages, yet the page for A must not be left either.
  EXPECT_FALSE(fileExists("A.htm"));
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(hiddenNames(), std::vector<std::string>{});
}

// The cases follow the order of a run, from the data file to the pages. A file with no '<' is no
// data file, while a '<' followed by 2000 characters without a line end is a line too long. The
// last two cases put a folder where a file has to go, which stops the run even for root, whom file
// permissions would not stop.
INSTANTIATE_TEST_SUITE_P(
    Exits, RunStops,
    ::testing::Values(
        StopCase{"NoDataFile", [] {}, sortInTheShell, RunOutcome::kDataFileMissing},
        StopCase{"NotADataFile", [] { writeFile("quorvel.htl", "x"); }, sortInTheShell,
                 RunOutcome::kNotDataFile},
        StopCase{"Compressed", [] { writeFile("quorvel.htl", "<" + std::string(2000, 'x')); },
                 sortInTheShell, RunOutcome::kLineTooLong},
        StopCase{"NoSortedFile", [] { writeFile("quorvel.htl", kData); }, [] { return 0; },
                 RunOutcome::kSortedFileMissing},
        StopCase{"OldSortedFile",
                 [] {
                   writeFile("quorvel.htl", kData);
                   writeOldSortedFile();
                 },
                 [] { return 0; }, RunOutcome::kSortedFileRejected},
        StopCase{"NoEntriesAndAnOldSortedFile",
                 [] {
                   // Nothing to sort does not excuse an old sorted file: its age alone rejects it.
                   // NoEntriesAndAForeignSortedFileWritesItsLinesWhole shows the same data
                   // accepted with a sorted file made during the run.
                   writeFile("quorvel.htl", "<p>nothing to index</p>\r\n");
                   writeOldSortedFile();
                 },
                 [] { return 0; }, RunOutcome::kSortedFileRejected},
        StopCase{"DosSortLineMadeAnEmptyFile", [] { writeFile("quorvel.htl", kData); },
                 [] {
                   // The outcome is "rejected", not "missing", so the file is found under its
                   // upper-case name, and it is refused because it is empty. 127 is what a shell
                   // returns for a command it cannot find.
                   writeFile("WRK.WRK", "");
                   return 127;
                 },
                 RunOutcome::kSortedFileRejected},
        StopCase{"SortedInReverse", [] { writeFile("quorvel.htl", kData); },
                 [] {
                   sortInTheShell();
                   std::string sorted = readFile("wrk.wrk");
                   // Moves the last entry to the front: cherry, apple, banana. Time, size and
                   // entries are all as they should be, so only a check of the order can reject
                   // this file.
                   std::string cherry = sorted.substr(sorted.rfind("<a"));
                   writeFile("wrk.wrk", cherry + sorted.substr(0, sorted.size() - cherry.size()));
                   return 0;
                 },
                 RunOutcome::kSortedFileRejected},
        StopCase{"WorkFileCannotBeCreated",
                 [] {
                   writeFile("quorvel.htl", kData);
                   ::mkdir("quorvel.wrk", 0755);
                 },
                 sortInTheShell, RunOutcome::kFileFailure},
        StopCase{"PageCannotTakeItsName",
                 [] {
                   writeFile("quorvel.htl", kData);
                   ::mkdir("c.htm", 0755);
                 },
                 sortInTheShell, RunOutcome::kFileFailure}),
    [](const auto& info) { return info.param.name; });

TEST_F(RunSequence, WorkFileTakesExactlyItsNameBesideACaseVariant) {
  writeFile("quorvel.htl", kData);
  // On a file system that tells case apart, both names can exist. The run must write to its exact
  // name and leave the other file alone.
  writeFile("QUORVEL.WRK", "left from elsewhere");
  EXPECT_EQ(run({keys::kF10}), RunOutcome::kCompleted);
  EXPECT_EQ(readFile("QUORVEL.WRK"), "left from elsewhere");
  EXPECT_NE(readFile("quorvel.wrk").find("Apple pie"), std::string::npos);
}

TEST_F(RunSequence, WorkFileThatCannotBeWrittenLeavesTheEarlierOne) {
  // By default this signal kills a process that writes past its file size limit. Ignored, it lets
  // the write fail with an error instead, which the program can report as "File too large".
  std::signal(SIGXFSZ, SIG_IGN);
  // Three write buffers and more: the limit is met in the middle of the scan.
  std::string data = "<html>\n";
  for (int i = 0; i < 10000; ++i) data += "<a href=\"x\">entry " + std::to_string(i) + "</a>\r\n";
  // The data comes to 278897 bytes, more than four times the limit of 65536. It has to be written
  // before the limit is set, or this call would be cut short as well.
  writeFile("quorvel.htl", data);
  writeFile("quorvel.wrk", "earlier work file");
  auto before = folderContents();
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limit = saved;
  // Only the soft limit is lowered. The hard one stays, so the process may raise the soft limit
  // again without special rights.
  limit.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  RunOutcome end = run({keys::kF10});
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(end, RunOutcome::kFileFailure);
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(rows[11], "Could not write quorvel.wrk: File too large");
  // The same names and contents mean that the earlier work file is whole and that no partly
  // written temporary file remains.
  EXPECT_EQ(folderContents(), before);
}

TEST_F(RunSequence, SettingsThatCannotBeReadStopBeforeTheOptionScreen) {
  writeFile("quorvel.htl", kData);
  ASSERT_EQ(::mkdir("quorvel.cfg", 0755), 0);
  auto before = folderContents();
  EXPECT_EQ(run({keys::kF10}), RunOutcome::kFileFailure);
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(rows[0], "Could not open quorvel.cfg: Is a directory");
  // Empty rows below the message show that the option screen was never drawn.
  for (std::size_t row = 1; row < rows.size(); ++row) EXPECT_EQ(rows[row], "") << row;
  EXPECT_EQ(folderContents(), before);
}

TEST_F(RunSequence, FailedSaveIsSaidUnderThePagesWhichStand) {
  writeFile("quorvel.htl", kData);
  writeFile("quorvel.cfg", kStoredSettings);
  // While the shell runs, something takes the settings file's name.
  auto sortAndTakeTheName = [] {
    ::unlink("quorvel.cfg");
    ::mkdir("quorvel.cfg", 0755);
    return sortInTheShell();
  };
  // The settings are read while the file is still good, and the folder takes its name only during
  // the sort. The pages are finished before the save fails, so they stay, and both messages
  // appear, one under the other.
  EXPECT_EQ(run({keys::kF10}, sortAndTakeTheName), RunOutcome::kFileFailure);
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(rows[16], "All index HTML files created. Thank you.");
  EXPECT_EQ(rows[17], "Could not create quorvel.cfg: Is a directory");
  EXPECT_NE(readFile("a.htm").find("apple.htm"), std::string::npos);
  EXPECT_EQ(hiddenNames(), std::vector<std::string>{});
}

TEST_F(RunSequence, EscapeTouchesNoFile) {
  writeFile("quorvel.cfg", kStoredSettings);
  writeFile("quorvel.htl", kData);
  EXPECT_EQ(run({keys::kF9, keys::kEscape}), RunOutcome::kQuit);
  EXPECT_EQ(readFile("quorvel.cfg"), kStoredSettings);
  // The work file is made only after F10, so Esc on the option screen leaves nothing to clean up.
  EXPECT_FALSE(fileExists("quorvel.wrk"));
  EXPECT_EQ(shellRuns, 0);
}

TEST_F(RunSequence, ShellThatCannotStartMeetsTheEarlierSortedFileAndStops) {
  writeFile("quorvel.htl", kData);
  writeOldSortedFile();
  // ENOENT from the shell function means that the shell could not be started. An old wrk.wrk is
  // still in the folder, and its age keeps it from being taken for this run's result.
  EXPECT_EQ(run({keys::kF10}, [] { return ENOENT; }), RunOutcome::kSortedFileRejected);
  EXPECT_EQ(rows[14], "wrk.wrk is older than this run's quorvel.wrk: it is not its sorted copy.");
  EXPECT_FALSE(fileExists("quorvel.htm"));
}

TEST_F(RunSequence, NoEntriesAndAForeignSortedFileWritesItsLinesWhole) {
  writeFile("quorvel.htl", "<p>nothing to index</p>\r\n");
  EXPECT_EQ(run({keys::kF10},
                [] {
                  // Written while the shell runs, the file is new enough to pass the check of its
                  // age. With no entries in the data there is nothing to hold it against, and its
                  // line reaches quorvel.htm with its four spaces kept.
                  writeFile("wrk.wrk", "<a href=\"old.htm\">    Old entry</a>\r\n");
                  return 0;
                }),
            RunOutcome::kCompleted);
  EXPECT_EQ(rows[16], "QUORVEL.HTM created....Thank you.");
  EXPECT_EQ(readFile("quorvel.htm"), "<a href=\"old.htm\">    Old entry</a>\r\n");
}

// Where endRun leaves the cursor for the prompt that follows the program: a
// cursor on or above the last line printed goes to column 0 of the row under
// it, before the shell as after it; one already lower stays.
struct CursorCase {
  const char* name;
  std::function<void()> prepare;
  std::deque<KeyCode> keys;
  std::function<int()> shell;
  RunOutcome end;
  int lastRow;  // the row of the last line printed
  std::string lastLine;
  CursorPosition cursor;
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of
// CursorCase. Without it a failure would show the struct's raw bytes instead of the case's name.
void PrintTo(const CursorCase& c, std::ostream* out) {
  *out << c.name;
}

class CursorAtTheEnd : public RunSequence, public ::testing::WithParamInterface<CursorCase> {};

// Uses its own TestRun, since run() keeps neither the cursor nor the count of releases. The cursor
// is read after endRun, which is what moves it, and the console must have been released exactly
// once by then.
TEST_P(CursorAtTheEnd, EndRunPutsItForThePrompt) {
  const CursorCase& c = GetParam();
  c.prepare();
  TestRun t;
  t.console.keys = c.keys;
  t.console.shell = c.shell;
  RunOutcome end = runQuorvel(t.ctx);
  EXPECT_EQ(end, c.end);
  EXPECT_EQ(endRun(t.ctx, end), exitStatus(c.end));
  EXPECT_EQ(screenRow(t.screen.grid(), c.lastRow), c.lastLine);
  // Empty rows below prove that lastRow really is the last line printed, on which the expected
  // cursor depends.
  for (int row = c.lastRow + 1; row < TextGrid::kRows; ++row) {
    EXPECT_EQ(screenRow(t.screen.grid(), row), "") << row;
  }
  EXPECT_EQ(t.screen.cursor(), c.cursor);
  EXPECT_EQ(t.console.releases, 1);
}

void withData() {
  writeFile("quorvel.htl", kData);
}

// With the last line on row 11 the cursor goes to row 12, but Esc has already left it on row 14,
// below its line on row 10, and there it stays. After F9 the message about the data file goes over
// the option line on row 9: its 48 characters cover the first two options, while [F10], which
// starts at column 60, remains.
INSTANTIATE_TEST_SUITE_P(
    Endings, CursorAtTheEnd,
    ::testing::Values(
        // Before the shell: the ending left the cursor on or above its message.
        CursorCase{"NoDataFile",
                   [] {},
                   {keys::kF10},
                   sortInTheShell,
                   RunOutcome::kDataFileMissing,
                   11,
                   "QUORVEL.HTL file not present in this directory !",
                   CursorPosition{12, 0}},
        CursorCase{"NoDataFileAfterF9",
                   [] {},
                   {keys::kF9, keys::kF10},
                   sortInTheShell,
                   RunOutcome::kDataFileMissing,
                   9,
                   "QUORVEL.HTL file not present in this directory !            [F10]Do it!",
                   CursorPosition{10, 0}},
        CursorCase{"NotADataFile",
                   [] { writeFile("quorvel.htl", "x"); },
                   {keys::kF10},
                   sortInTheShell,
                   RunOutcome::kNotDataFile,
                   12,
                   "You need VARN to create a normal HTML file.",
                   CursorPosition{13, 0}},
        CursorCase{"LineTooLong",
                   [] { writeFile("quorvel.htl", "<" + std::string(2000, 'x')); },
                   {keys::kF10},
                   sortInTheShell,
                   RunOutcome::kLineTooLong,
                   12,
                   "Save it some where and create an un-compressed version !",
                   CursorPosition{13, 0}},
        CursorCase{"WorkFileCannotBeCreated",
                   [] {
                     withData();
                     ::mkdir("quorvel.wrk", 0755);
                   },
                   {keys::kF10},
                   sortInTheShell,
                   RunOutcome::kFileFailure,
                   11,
                   "Could not create quorvel.wrk: Is a directory",
                   CursorPosition{12, 0}},
        CursorCase{"SettingsCannotBeRead",
                   [] { ::mkdir("quorvel.cfg", 0755); },
                   {},
                   sortInTheShell,
                   RunOutcome::kFileFailure,
                   0,
                   "Could not open quorvel.cfg: Is a directory",
                   CursorPosition{1, 0}},
        // The user's Esc leaves the cursor below the quit line: it stays.
        CursorCase{"Escape",
                   withData,
                   {keys::kEscape},
                   sortInTheShell,
                   RunOutcome::kQuit,
                   10,
                   "QUIT requested.... No action taken.",
                   CursorPosition{14, 0}},
        CursorCase{"EscapeAfterF9",
                   withData,
                   {keys::kF9, keys::kEscape},
                   sortInTheShell,
                   RunOutcome::kQuit,
                   9,
                   " [F1]Compress=No   [F3]File Type=Large File                 [F10]Do it!",
                   CursorPosition{14, 0}},
        // After the shell, wherever it left the cursor.
        CursorCase{"NoSortedFileAfterTheShell",
                   withData,
                   {keys::kF10},
                   [] { return 0; },
                   RunOutcome::kSortedFileMissing,
                   14,
                   "WRK.WRK file Not present. Please check !",
                   CursorPosition{15, 0}},
        CursorCase{"NoSortedFileAfterAShellThatCouldNotStart",
                   withData,
                   {keys::kF10},
                   [] { return ENOENT; },
                   RunOutcome::kSortedFileMissing,
                   15,
                   "Could not start the shell /bin/test-shell: No such file or directory",
                   CursorPosition{16, 0}},
        CursorCase{"OldSortedFile",
                   [] {
                     withData();
                     writeOldSortedFile();
                   },
                   {keys::kF10},
                   [] { return 0; },
                   RunOutcome::kSortedFileRejected,
                   14,
                   "wrk.wrk is older than this run's quorvel.wrk: it is not its sorted copy.",
                   CursorPosition{15, 0}},
        CursorCase{"CompletedLetterPages",
                   withData,
                   {keys::kF3, keys::kF10},
                   sortInTheShell,
                   RunOutcome::kCompleted,
                   16,
                   "All index HTML files created. Thank you.",
                   CursorPosition{17, 0}},
        CursorCase{"SettingsCannotBeSaved",
                   withData,
                   {keys::kF10},
                   [] {
                     ::mkdir("quorvel.cfg", 0755);
                     // The folder is made here and not in prepare, where it would stop the run at
                     // the reading of the settings, as in SettingsCannotBeRead.
                     return sortInTheShell();
                   },
                   RunOutcome::kFileFailure,
                   17,
                   "Could not create quorvel.cfg: Is a directory",
                   CursorPosition{18, 0}}),
    [](const auto& info) { return info.param.name; });

TEST_F(RunSequence, ScreenRowsOfTheScanAndTheHandOff) {
  writeFile("quorvel.htl", kData);
  TestRun t;
  t.console.keys = {keys::kF10};
  std::vector<std::string> atShell;
  // The rows are copied inside the shell function because the run goes on to write over the screen
  // once the shell returns.
  t.console.shell = [&] {
    atShell = screenRows(t.screen.grid());
    return sortInTheShell();
  };
  EXPECT_EQ(runQuorvel(t.ctx), RunOutcome::kCompleted);
  EXPECT_EQ(atShell[10], "working out longest line and formatting ready for sort.");
  EXPECT_EQ(atShell[11], "Created QUORVEL.WRK.");
  EXPECT_EQ(atShell[12], "SORT Character position = 28");
  EXPECT_EQ(atShell[15], "When finished...type EXIT and press ENTER to continue.");
  EXPECT_EQ(t.console.cursorAtShell, (CursorPosition{14, 0}));
}
}  // namespace

// A killed run (kill -9, a power cut) left its hidden page files behind; the
// next run, holding the folder, removes them first, whatever it then does.
TEST_F(RunSequence, LeftoversOfAKilledRunAreRemovedFirst) {
  // The child ends at once and is waited for, which gives a process number whose process is gone.
  // The leftover names carry it: for 4321, .A.htm.4321-0.tmp. _exit keeps the child from flushing
  // output buffers it shares with the test.
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const std::string stamp = std::to_string(child) + "-0.tmp";
  // The first round completes and the second quits with Esc, so the clean-up cannot depend on
  // reaching the pages.
  for (int quit = 0; quit < 2; ++quit) {
    writeFile(".A.htm." + stamp, "page of the killed run");
    writeFile(".quorvel.wrk." + stamp, "work file of the killed run");
    writeFile("quorvel.htl", kData);
    if (quit == 1) {
      EXPECT_EQ(run({keys::kEscape}), RunOutcome::kQuit);
    } else {
      EXPECT_EQ(run({keys::kF3, keys::kF10}), RunOutcome::kCompleted);
    }
    EXPECT_EQ(hiddenNames(), std::vector<std::string>{}) << "quit " << quit;
  }
}

// A quorvel.htl that is another user's symbolic link is a file that may not be
// read, not a missing one: said as a failed open, and the run is a failure.
TEST_F(RunSequence, APlantedDataFileLinkIsAFileFailure) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs root to make";
  writeFile("real.htl", kData);
  ASSERT_EQ(::symlink("real.htl", "quorvel.htl"), 0);
  // lchown changes the owner of the link itself; chown would follow it and change real.htl.
  ASSERT_EQ(::lchown("quorvel.htl", 65534, 65534), 0);
  EXPECT_EQ(run({keys::kF10}), RunOutcome::kFileFailure);
  EXPECT_EQ(exitCode, 1);
  EXPECT_NE(std::find(rows.begin(), rows.end(),
                      "Could not open quorvel.htl: Symbolic link owned by another user"),
            rows.end());
  EXPECT_FALSE(fileExists("quorvel.wrk"));
}
