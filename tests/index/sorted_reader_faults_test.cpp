/*
 * Runs the final phase on sorted files that are stale, empty, cut short or out of letter order,
 * and expects it to stop before it touches a page. Each SortedCase gives the file's bytes, its age
 * against the work file and the message wanted; the fixture sets up the folder, runs the phase and
 * keeps what the screen showed for the checks that follow. Every case goes through both output
 * modes, and files that are merely filtered or edited must still pass. The letter rule behind the
 * order message is then tested directly, key by key.
 */
#include "index/sorted_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "index/final_phase.h"
#include "support/in_temp_dir.h"
#include "support/run_harness.h"
#include "support/scripted_console.h"

namespace {
// This run's work file sorted with LC_ALL=C on its key column 17 (the sort
// column 18): titles chosen so that some locales order them otherwise.
const std::vector<std::string> kSortedLines = {
    "<a href=\"a1.htm\">Aarhus rye bread</a>\n", "<a href=\"a2.htm\">Apple pie</a>\n",
    "<a href=\"c1.htm\">Chocolate cake</a>\n",   "<a href=\"c2.htm\">Cinnamon rolls</a>\n",
    "<a href=\"h1.htm\">Hazelnut torte</a>\n",   "<a href=\"z1.htm\">Zebra cake</a>\n",
};
// Counted from 0: the opening tag with its six-character file name fills bytes 0 to 16 in each of
// kSortedLines, so the title starts at 17.
constexpr std::int16_t kKeyColumn = 17;
// When this run's quorvel.wrk was complete.
constexpr FileTime kWorkFileDone{1'700'000'000, 500'000'000};

// The lines of kSortedLines at the given places (from 0), in that order.
std::string linesAt(std::initializer_list<int> places) {
  std::string text;
  for (int place : places) text += kSortedLines[static_cast<std::size_t>(place)];
  return text;
}
const std::string kSorted = linesAt({0, 1, 2, 3, 4, 5});

// Keeps the nanoseconds within 0 to 999'999'999 by carrying into the seconds. Division truncates
// toward zero, so a negative total is first lowered by 999'999'999 to round down: an hour back
// gives a total of -3'599'500'000'000, a carry of -3600 and 500'000'000 nanoseconds left.
FileTime offsetBy(std::int64_t nanoseconds) {
  std::int64_t total = kWorkFileDone.nanoseconds + nanoseconds;
  std::int64_t carry = total >= 0 ? total / 1'000'000'000 : (total - 999'999'999) / 1'000'000'000;
  return {kWorkFileDone.seconds + carry, total - carry * 1'000'000'000};
}

std::string withCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

struct SortedCase {
  const char* name;
  std::string content;
  // The sorted file's modification time against this run's work file.
  std::int64_t changedAfterWorkFile;
  // The line that stops the run, without the file's name; empty when it passes.
  std::string stopLine;
  // With 0 here an empty sorted file is accepted, since there was nothing to sort; any empty file
  // in the other cases is refused.
  std::uint64_t entriesWritten = 6;
  // The expected message starts with this name as spelled here, so the upper-case case also checks
  // that the file's own spelling is shown.
  std::string fileName = "wrk.wrk";
};

// GoogleTest finds this by argument lookup and prints the short name instead of the whole file's
// bytes.
void PrintTo(const SortedCase& c, std::ostream* out) {
  *out << c.name;
}

class SortedFileChecks : public InTempDir, public ::testing::WithParamInterface<SortedCase> {
 protected:
  // Runs the final phase on the case's file in one mode, with pages of an
  // earlier run in place.
  void runIn(std::uint16_t fileType) {
    const SortedCase& c = GetParam();
    // Planted anew for each run, because a run that passes may have replaced them and the next
    // mode must not start from its output.
    for (const char* page : {"A.htm", "a.htm", "quorvel.htm"}) writeFile(page, kEarlierPage);
    writeFile(c.fileName, c.content);
    // Must come after the write, which would itself set the modification time to now.
    setModifiedTime(c.fileName, offsetBy(c.changedAfterWorkFile));
    TestRun run;
    run.ctx.settings.fileType = static_cast<FileType>(fileType);
    run.ctx.state.keyColumn = kKeyColumn;
    run.ctx.state.workLinesWritten = c.entriesWritten;
    run.ctx.state.workFileCompleted = kWorkFileDone;
    end_ = runFinalPhase(run.ctx);
    // The screen and console belong to the local TestRun, so their state is copied out before it
    // is destroyed.
    rows_ = screenRows(run.screen.grid());
    cursor_ = run.screen.cursor();
    beeps_ = run.console.beeps;
  }

  void expectOutcome(const char* mode) {
    const SortedCase& c = GetParam();
    // A passing case is checked only for its result; its pages are not compared. Row 14 is printed
    // because a stop message would stand there.
    if (c.stopLine.empty()) {
      EXPECT_EQ(end_, std::nullopt) << mode << ": " << rows_[14];
      return;
    }
    EXPECT_EQ(end_, RunOutcome::kSortedFileRejected) << mode;
    EXPECT_EQ(rows_[14], c.fileName + c.stopLine) << mode;
    // The cursor rests at the start of the row below the message.
    EXPECT_EQ(cursor_, (CursorPosition{15, 0})) << mode;
    EXPECT_EQ(beeps_, 1) << mode;
    for (const char* page : {"A.htm", "a.htm", "quorvel.htm"}) {
      EXPECT_EQ(readFile(page), kEarlierPage) << mode << ": " << page;
    }
    // None of these is planted by runIn, so finding one means that a refused run still made a
    // page.
    EXPECT_FALSE(fileExists("B.htm") || fileExists("C.htm") || fileExists("Z.htm")) << mode;
  }

  static constexpr const char* kEarlierPage = "<html>an earlier run's page</html>\n";
  PhaseResult end_;
  std::vector<std::string> rows_;
  CursorPosition cursor_;
  int beeps_ = 0;
};

// Each runIn overwrites the results of the one before, so its expectOutcome has to follow at once.
TEST_P(SortedFileChecks, StopBeforeAnyPageInBothModes) {
  runIn(1);
  expectOutcome("letter pages");
  runIn(0);
  expectOutcome("large file");
}

const std::string kOutOfOrderAt = " is out of letter order at line ";

INSTANTIATE_TEST_SUITE_P(
    Files, SortedFileChecks,
    ::testing::Values(
        SortedCase{"SortedByBytes", kSorted, 1'000'000, ""},
        SortedCase{"SortedWithCrLf", withCrLf(kSorted), 1'000'000, ""},
        SortedCase{"ChangedAtTheSameInstant", kSorted, 0, ""},
        // The DOS line typed in a shell: its redirection makes an empty file.
        SortedCase{"Empty", "", 1'000'000, " holds no complete line: the sort wrote nothing."},
        SortedCase{"EmptyUpperCaseName", "", 1'000'000,
                   " holds no complete line: the sort wrote nothing.", 6, "WRK.WRK"},
        SortedCase{"EmptyWhenTheRunFoundNoEntries", "", 1'000'000, "", 0},
        SortedCase{"OlderThanTheWorkFile", kSorted, -1,
                   " is older than this run's quorvel.wrk: it is not its sorted copy."},
        SortedCase{"EmptyAndOld", "", -3'600'000'000'000,
                   " is older than this run's quorvel.wrk: it is not its sorted copy."},
        SortedCase{"CutShortMidLine", kSorted.substr(0, kSorted.size() - 6), 1'000'000,
                   " ends in an unfinished line: the sort was cut short."},
        SortedCase{"NoLineEndAtAll", "<a href=\"a1.htm\">Aarhus", 1'000'000,
                   " ends in an unfinished line: the sort was cut short."},
        SortedCase{"Doubled", kSorted + kSorted, 1'000'000,
                   kOutOfOrderAt + "7: sort with LC_ALL=C."},
        SortedCase{"Reversed", linesAt({5, 4, 3, 2, 1, 0}), 1'000'000,
                   kOutOfOrderAt + "2: sort with LC_ALL=C."},
        // LC_ALL=da_DK.UTF-8 sort -s -k1.18: a leading Aa is the letter after Z.
        SortedCase{"DanishLocaleSort", linesAt({1, 2, 3, 4, 5, 0}), 1'000'000,
                   kOutOfOrderAt + "6: sort with LC_ALL=C."},
        // LC_ALL=cs_CZ.UTF-8 sort -s -k1.18: Ch is a letter between H and I.
        SortedCase{"CzechLocaleSort", linesAt({0, 1, 3, 4, 2, 5}), 1'000'000,
                   kOutOfOrderAt + "5: sort with LC_ALL=C."},
        SortedCase{"FilteredAfterSorting", linesAt({1, 3, 5}), 1'000'000, ""},
        SortedCase{"FilteredToNothing", "", 1'000'000,
                   " holds no complete line: the sort wrote nothing."},
        SortedCase{"EditedAfterSorting",
                   "<a href=\"a2.htm\">Apple crumble, new</a>\n"
                   "<a href=\"n1.htm\">[notes]</a>\n" +
                       linesAt({2}) + "<a href=\"c3.htm\">cream puffs</a>\n" +
                       "<a href=\"d1.htm\">Date squares</a>\n"
                       "<a href=\"x1.htm\">1-2-3 sponge</a>\n" +
                       linesAt({4, 5}) + "<a href=\"x2.htm\">~ the end</a>\n",
                   1'000'000, ""}),
    [](const auto& info) { return info.param.name; });

// Bytes that are not letters pass without being remembered: in "B[a" the bracket is accepted, and
// the a is still judged against B and refused.
TEST(LetterOrder, JudgesLettersInEitherCaseAndNothingElse) {
  struct Case {
    const char* keys;
    bool inOrder;
  };
  for (Case c : {Case{"ABBCZ", true},
                 {"AbBcz", true},
                 {"Zz", true},
                 {"zA", false},
                 {"CB", false},
                 {"A1[B~{C\x01\xe9", true},
                 {"B[a", false},
                 {"Y\xc3\xa9Z", true}}) {
    // A new object for each case, as it carries the letters seen from one call to the next.
    LetterOrder order;
    bool all = true;
    for (const char* k = c.keys; *k != '\0'; ++k) {
      // Once a key is refused the result stays false, whatever follows; follows stands first so
      // that it still receives every key.
      all = order.follows(static_cast<std::uint8_t>(*k)) && all;
    }
    EXPECT_EQ(all, c.inOrder) << c.keys;
  }
}
}  // namespace
