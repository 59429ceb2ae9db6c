/*
 * Checks how a data file of links becomes a work file whose visible texts all begin in one column.
 * Pass 1 surveys the lines for the furthest text start and stamps the file; pass 2 reads it again
 * and writes the padded, capitalised lines. The two share a ScanState, and the run's context
 * carries the columns and open files, so the phases must run in order on the same objects. Most
 * tests go through scan(), which does this and gathers what can be observed; the changed-file
 * tests step through the passes themselves to interfere between them.
 */
#include "workfile/data_scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "support/in_temp_dir.h"
#include "support/run_harness.h"
#include "support/scripted_console.h"
#include "workfile/work_file.h"

namespace {
// The line goes in with its line end, because an entry without visible text starts at its CR or
// LF.
std::optional<std::size_t> textStartOf(std::string_view line) {
  return findTextStart(std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
}

struct StartCase {
  const char* name;
  std::string line;
  std::optional<std::size_t> start;
};

class TextStart : public ::testing::TestWithParam<StartCase> {};

// Starts are byte offsets from 0, just past the first quote followed by a greater-than sign and
// past the tags directly after it. In TitleRightAfterTheLink that pair is at 14 and 15, which
// gives 16; in BoldThenItalicAreSkipped it ends at 11, and six bytes of tags move the start from
// 12 to 18.
TEST_P(TextStart, FoundWhereTheVisibleTextBegins) {
  EXPECT_EQ(textStartOf(GetParam().line), GetParam().start) << GetParam().line;
}

// The empty-value cases pin down how quotes are consumed: a quote not followed by a greater-than
// sign is passed together with the byte after it. Two quotes at 9 and 10 therefore hide the pair
// at 10 and 11, while with three quotes at 5, 6 and 7 the last one is free to match at 8, which
// gives 9.
INSTANTIATE_TEST_SUITE_P(
    Lines, TextStart,
    ::testing::Values(
        StartCase{"TitleRightAfterTheLink", "<a href=\"x.htm\">Title</a>\r\n", 16},
        StartCase{"BoldThenItalicAreSkipped", "<a href=\"x\"><b><i>Text</i></b></a>\r\n", 18},
        StartCase{"SpaceBeforeATagEndsTheSkip", "<a href=\"x\"> <b>T</b>\r\n", 12},
        StartCase{"TagEndsAtItsFirstGreaterThan", "<a href=\"x\"><b<i>>T\r\n", 17},
        StartCase{"NothingVisibleGivesTheCr", "<a href=\"x\"><b>\r\n", 15},
        StartCase{"NothingVisibleBareLfGivesTheLf", "<a href=\"x\">\n", 12},
        StartCase{"EmptyValueTwoQuotesNotRecognised", "<a title=\"\">x</a>\r\n", std::nullopt},
        StartCase{"EmptyValueThenALaterPair", "<a title=\"\" href=\"y\">x</a>\r\n", 21},
        StartCase{"ThreeQuotesRecognised", "<a t=\"\"\">x</a>\r\n", 9},
        StartCase{"FirstPairCounts", "<a href=\"x\">one <b class=\"c\">two</b>\r\n", 12},
        StartCase{"SingleQuotesHaveNoPair", "<a href='x.htm'>Title</a>\r\n", std::nullopt},
        StartCase{"UnquotedHasNoPair", "<a href=x.htm>Title</a>\r\n", std::nullopt},
        StartCase{"PairAtTheLineStart", "\">abc\n", 2},
        StartCase{"UpperCaseLineIsLikeLowerCase", "<A HREF=\"X.HTM\"><B>TITLE</B></A>\r\n", 19},
        StartCase{"QuoteLastBeforeTheLf", "<a href=\"\n", std::nullopt},
        StartCase{"QuoteThenLfNeverMatches", "x\"\n>", std::nullopt},
        StartCase{"TagAfterTheTextIsText", "<a href=\"x\"><b>T<i class\r\n", 15},
        StartCase{"FirstTagOpenAtTheLineEnd", "<a href=\"x\"><b no end\r\n", 12},
        StartCase{"NoQuoteAtAll", "<h1>Heading</h1>\r\n", std::nullopt},
        StartCase{"EmptyLine", "\r\n", std::nullopt}),
    [](const auto& info) { return info.param.name; });

struct ScanResult {
  PhaseResult end;
  // Counts from 1, while keyColumn counts from 0; without any entry they are 0 and -1.
  std::int16_t sortColumn = 0;
  std::int16_t keyColumn = 0;
  std::string workFile;
  bool workFileExists = false;
  std::vector<std::string> rows;
  CursorPosition cursor;
  int beeps = 0;
  bool inputOpen = false;
};

// Pass 1, the pass switch, pass 2 and the end of the work file, as the
// driver runs them, with the scan's lines starting on row 11.
ScanResult scan(const std::string& data, bool writeData = true) {
  if (writeData) writeFile("quorvel.htl", data);
  TestRun run;
  // The print row and the cursor are set to different places, so a test can tell an outcome that
  // moves the cursor from one that leaves it at 8, 14.
  run.screen.setPrintPosition(11, 0);
  run.screen.setCursor(8, 14);
  ScanResult r;
  ScanState scanState;
  r.end = surveyDataFile(run.ctx, scanState);
  // A phase runs only while no earlier one has ended the run; the results below are gathered
  // either way, so failures can be examined too.
  if (!r.end) r.end = startSecondPass(run.ctx);
  if (!r.end) r.end = writeWorkLines(run.ctx, scanState);
  if (!r.end) r.end = finishWorkFile(run.ctx);
  r.sortColumn = run.ctx.state.sortColumn;
  r.keyColumn = run.ctx.state.keyColumn;
  // Existence is recorded apart from the content, to tell an empty work file from none.
  r.workFileExists = fileExists("quorvel.wrk");
  r.workFile = readFile("quorvel.wrk");
  r.rows = screenRows(run.screen.grid());
  r.cursor = run.screen.cursor();
  r.beeps = run.console.beeps;
  r.inputOpen = run.ctx.state.inputFile.isOpen();
  return r;
}

class DataScan : public InTempDir {};

TEST_F(DataScan, WorkedExampleAlignsAndUpperCases) {
  ScanResult r = scan(
      "<a href=\"apple.htm\"><b>apple pie</b></a><br>\r\n"
      "<a href=\"banana.htm\"><i><b>banana</b></i></a><br>\r\n");
  EXPECT_FALSE(r.end.has_value());
  // The texts start at 23 and 27. The larger is the key column, the sort column is one more, and
  // the first line gets 27 - 23 = 4 blanks in front of its text.
  EXPECT_EQ(r.sortColumn, 28);
  EXPECT_EQ(r.keyColumn, 27);
  EXPECT_EQ(r.workFile,
            "<a href=\"apple.htm\"><b>    Apple pie</b></a><br>\r\n"
            "<a href=\"banana.htm\"><i><b>Banana</b></i></a><br>\r\n");
  EXPECT_EQ(r.rows[11], "Created QUORVEL.WRK.");
  EXPECT_EQ(r.cursor, (CursorPosition{10, 0}));
  EXPECT_FALSE(r.inputOpen);
}

TEST_F(DataScan, StartsSixteenTwentySixteen) {
  ScanResult r = scan(
      "<a href=\"a.htm\">zeta</a>\r\n"
      "<a href=\"bbbbb.htm\">9 lives</a>\n"
      "<a href=\"c.htm\"> space first</a>\r\n");
  // The starts are 16, 20 and 16, so the first and third lines get four blanks. The third text
  // begins with a blank of its own, which makes five and leaves its first letter small, since only
  // the byte at the text start is capitalised.
  EXPECT_EQ(r.sortColumn, 21);
  EXPECT_EQ(r.keyColumn, 20);
  EXPECT_EQ(r.workFile,
            "<a href=\"a.htm\">    Zeta</a>\r\n"
            "<a href=\"bbbbb.htm\">9 lives</a>\n"
            "<a href=\"c.htm\">     space first</a>\r\n");
}

TEST_F(DataScan, SkippedLinesAndTheUnfinishedLastLineLeaveNoTrace) {
  ScanResult r = scan(
      "<html>\r\n<h1>x</h1>\r\n<a href=\"a\">apple</a>\r\n\r\n<a "
      "href=\"bbbbbbbbbbbbbbbbbbb\">late");
  // The short link's text starts at 12, which gives 13. The last line's longer link would have
  // given a larger column had it been counted without its line end.
  EXPECT_EQ(r.sortColumn, 13);
  EXPECT_EQ(r.workFile, "<a href=\"a\">Apple</a>\r\n");
}

TEST_F(DataScan, EntryWithEmptyTextHasItsCrAtTheKeyColumn) {
  ScanResult r = scan("<a href=\"a\"><b>\r\n<a href=\"abc\">x</a>\r\n");
  // The first line's CR is at 15 and the second line's text at 14, so the empty entry sets the
  // column and the other gets one blank.
  EXPECT_EQ(r.keyColumn, 15);
  EXPECT_EQ(r.workFile, "<a href=\"a\"><b>\r\n<a href=\"abc\"> X</a>\r\n");
}

TEST_F(DataScan, NoEntryAnywhereGivesSortColumnZeroAndAnEmptyWorkFile) {
  ScanResult r = scan("<html>\r\n<p>no links</p>\r\n");
  EXPECT_FALSE(r.end.has_value());
  EXPECT_EQ(r.sortColumn, 0);
  EXPECT_EQ(r.keyColumn, -1);
  EXPECT_TRUE(r.workFileExists);
  EXPECT_EQ(r.workFile, "");
}

TEST_F(DataScan, ShortFileWithoutLineEndPasses) {
  // Under the length limit, a missing line end costs just the entry; compare NoLineEndAtAll below,
  // where the same lack stops the run.
  ScanResult r = scan("<a href=\"x\">never ended");
  EXPECT_FALSE(r.end.has_value());
  EXPECT_EQ(r.sortColumn, 0);
  EXPECT_EQ(r.workFile, "");
}

TEST_F(DataScan, EarlierWorkFileIsReplaced) {
  // Far longer than the new content, so bytes left over from the earlier file would show.
  writeFile("quorvel.wrk", std::string(5000, 'x'));
  ScanResult r = scan("<a href=\"x\">b</a>\n");
  EXPECT_EQ(r.workFile, "<a href=\"x\">B</a>\n");
}

TEST_F(DataScan, UpperCaseDataFileNameIsFound) {
  writeFile("QUORVEL.HTL", "<a href=\"x\">b</a>\n");
  // The false keeps scan() from writing a lower-case data file, which would be found instead.
  ScanResult r = scan("", false);
  EXPECT_FALSE(r.end.has_value());
  EXPECT_EQ(r.workFile, "<a href=\"x\">B</a>\n");
}

std::string lineOf(std::size_t bytesBeforeLf) {
  std::string line = "<a href=\"x\">";
  // The count must be at least 12, the length of the link, or the unsigned subtraction wraps
  // round.
  line.append(bytesBeforeLf - line.size(), 'y');
  return line + "\n";
}

TEST_F(DataScan, LineOf949BytesAndItsLfIsAccepted) {
  ScanResult r = scan(lineOf(949) + lineOf(20));
  EXPECT_FALSE(r.end.has_value());
  // The link's 12 bytes, the capital and 936 more make 949, the longest line accepted; both texts
  // start at 12, so no blanks are added.
  EXPECT_EQ(r.workFile, "<a href=\"x\">Y" + std::string(936, 'y') + "\n<a href=\"x\">Y" +
                            std::string(7, 'y') + "\n");
}

struct FailureCase {
  const char* name;
  std::string data;
  RunOutcome end;
};

class DataScanFailures : public InTempDir, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DataScanFailures, StopTheRunWithTheirLines) {
  ScanResult r = scan(GetParam().data);
  ASSERT_EQ(r.end, GetParam().end);
  // The message takes row 11, so a success line printed after it would appear on row 12.
  EXPECT_NE(r.rows[12], "Created QUORVEL.WRK.");
  switch (GetParam().end) {
    case RunOutcome::kNotDataFile:
      EXPECT_EQ(r.rows[11], "QUORVEL.HTL is not an VARN created HTML Data File.");
      EXPECT_EQ(r.rows[12], "You need VARN to create a normal HTML file.");
      EXPECT_EQ(r.cursor, (CursorPosition{10, 0}));
      EXPECT_EQ(r.beeps, 1);
      EXPECT_FALSE(r.workFileExists);
      break;
    case RunOutcome::kLineTooLong:
      EXPECT_EQ(r.rows[11], "QUORVEL.HTL is a compressed file...You need uncompressed !");
      EXPECT_EQ(r.rows[12], "Save it some where and create an un-compressed version !");
      EXPECT_EQ(r.cursor, (CursorPosition{8, 14}));
      EXPECT_EQ(r.beeps, 0);
      EXPECT_FALSE(r.inputOpen);
      break;
    // An outcome new to the table needs a branch of its own with its expected lines.
    default:
      FAIL();
  }
}

// The first five cases fail on the start of the file, which must be a less-than sign;
// NoLineEndAtAll begins with one to get past that and meet the length limit. The limit also covers
// an unfinished last line, although a shorter one would merely be dropped. BinaryWithNul gives its
// length, as the string would otherwise end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Files, DataScanFailures,
    ::testing::Values(
        FailureCase{"Empty", "", RunOutcome::kNotDataFile},
        FailureCase{"LeadingSpace", " <html>\r\n", RunOutcome::kNotDataFile},
        FailureCase{"ByteOrderMark", "\xef\xbb\xbf<html>\r\n", RunOutcome::kNotDataFile},
        FailureCase{"LeadingLineBreak", "\r\n<html>\r\n", RunOutcome::kNotDataFile},
        FailureCase{"BinaryWithNul", std::string("\0<a", 3), RunOutcome::kNotDataFile},
        FailureCase{"FirstLineOf950", lineOf(950) + lineOf(20), RunOutcome::kLineTooLong},
        FailureCase{"MiddleLineOf950", lineOf(20) + lineOf(950) + lineOf(20),
                    RunOutcome::kLineTooLong},
        FailureCase{"UnfinishedLastLineOf950", lineOf(20) + lineOf(950).substr(0, 950),
                    RunOutcome::kLineTooLong},
        FailureCase{"NoLineEndAtAll", std::string(1, '<').append(5000, 'x'),
                    RunOutcome::kLineTooLong}),
    [](const auto& info) { return info.param.name; });

TEST_F(DataScan, MissingDataFileBeepsAndSaysSo) {
  ScanResult r = scan("", false);
  EXPECT_EQ(r.end, RunOutcome::kDataFileMissing);
  EXPECT_EQ(r.rows[11], "QUORVEL.HTL file not present in this directory !");
  EXPECT_EQ(r.cursor, (CursorPosition{10, 0}));
  EXPECT_EQ(r.beeps, 1);
}

TEST_F(DataScan, DirectoryInPlaceOfTheWorkFileStopsWithTheReason) {
  ASSERT_EQ(::mkdir("quorvel.wrk", 0755), 0);
  ScanResult r = scan("<a href=\"x\">b</a>\n");
  EXPECT_EQ(r.end, RunOutcome::kFileFailure);
  // The reason is printed on row 11, where the scan's lines start, and the cursor goes to the row
  // below it.
  EXPECT_EQ(r.rows[11], "Could not create quorvel.wrk: Is a directory");
  EXPECT_EQ(r.cursor, (CursorPosition{12, 0}));
}
}  // namespace

// The data file changed by another program between the passes or during pass 2.
struct ChangeCase {
  const char* name;
  std::string data;
  // Done after pass 1; given pass 1's stamp of the file.
  std::function<void(const FileStamp&)> betweenPasses;
  // Pass 2's work-file writes land in the data file instead.
  bool appendDuringSecondPass = false;
};

// gtest finds this through the parameter's type, so it has to stay in the same namespace as
// ChangeCase; failures then print the case's name instead of its raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* out) {
  *out << c.name;
}

class DataFileHeldStill : public InTempDir, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(DataFileHeldStill, ChangedFileStopsTheRunAndKeepsNoWorkFile) {
  const ChangeCase& c = GetParam();
  writeFile("quorvel.htl", c.data);
  TestRun run;
  RunState& state = run.ctx.state;
  run.screen.setPrintPosition(11, 0);
  ScanState scan;
  ASSERT_EQ(surveyDataFile(run.ctx, scan), std::nullopt);
  ASSERT_TRUE(scan.dataFileStamp.has_value());
  // Empty for the case that changes the file during pass 2, and calling an empty function would
  // throw.
  if (c.betweenPasses) c.betweenPasses(*scan.dataFileStamp);
  ASSERT_EQ(startSecondPass(run.ctx), std::nullopt);
  if (c.appendDuringSecondPass) {
    int data = ::open("quorvel.htl", O_WRONLY | O_APPEND);
    // The work file's descriptor number now refers to the data file, so pass 2 feeds its own input
    // without knowing. O_APPEND puts those writes at the end, where they make the file grow rather
    // than overwrite entries.
    ASSERT_GE(::dup2(data, state.outputFile.fd), 0);
    ::close(data);
  }
  // The scan stops here with its own outcome, so finishWorkFile is not called: closing both files
  // and removing the work file must already be done when this returns.
  EXPECT_EQ(writeWorkLines(run.ctx, scan), RunOutcome::kDataFileChanged);
  EXPECT_EQ(screenRow(run.screen.grid(), 11),
            "quorvel.htl changed during the scan: quorvel.wrk not kept. Please run again.");
  EXPECT_EQ(run.screen.cursor(), (CursorPosition{12, 0}));
  EXPECT_EQ(run.console.beeps, 1);
  EXPECT_FALSE(fileExists("quorvel.wrk"));
  EXPECT_FALSE(state.inputFile.isOpen());
  EXPECT_FALSE(state.outputFile.isOpen());
}

const std::string kTwoEntries = "<a href=\"x\">apple</a>\n<a href=\"yyy\">b</a>\n";

// The lines come to about 103,000 bytes, so that pass 2 can still be reading when its first writes
// reach the file.
std::string manyEntries() {
  std::string data;
  for (int i = 0; i < 3000; ++i) {
    std::string number = std::to_string(i);
    data.append("<a href=\"e")
        .append(number)
        .append(".htm\">entry ")
        .append(number)
        .append("</a>\n");
  }
  return data;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DataFileHeldStill,
    ::testing::Values(ChangeCase{"EntryAdded", kTwoEntries,
                                 [](const FileStamp&) {
                                   // One more entry changes the size.
                                   writeFile("quorvel.htl",
                                             kTwoEntries + "<a href=\"z\">cherry</a>\n");
                                 }},
                      ChangeCase{"SavedAgainUnchanged", kTwoEntries,
                                 [](const FileStamp& before) {
                                   // Same bytes and size, with a time one second later: a newer
                                   // time is enough to stop the run.
                                   setModifiedTime("quorvel.htl", {before.modified.seconds + 1, 0});
                                 }},
                      ChangeCase{"ReplacedByAnotherFileWithTheSameSizeAndTime", kTwoEntries,
                                 [](const FileStamp& before) {
                                   // Built under another name and renamed over the data file, so
                                   // size and time agree and just the file's identity differs.
                                   writeFile("new.htl", kTwoEntries);
                                   setModifiedTime("new.htl", before.modified);
                                   ASSERT_EQ(::rename("new.htl", "quorvel.htl"), 0);
                                 }},
                      // Same size, its time put back: only the sort column tells, at the end.
                      ChangeCase{"NewSortColumnBehindAnOldTime", kTwoEntries,
                                 [](const FileStamp& before) {
                                   // Both versions are 42 bytes long, but the furthest text start
                                   // moves from 14 to 16, so the column found in pass 1 no longer
                                   // fits.
                                   writeFile("quorvel.htl",
                                             "<a href=\"xxxxx\">apl</a>\n<a href=\"y\">b</a>\n");
                                   setModifiedTime("quorvel.htl", before.modified);
                                 }},
                      ChangeCase{"GrowsWhilePassTwoReadsIt", manyEntries(), {}, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(DataScan, FileHeldStillKeepsTheWorkFileAndItsTime) {
  ScanResult r = scan(kTwoEntries);
  EXPECT_EQ(r.end, std::nullopt);
  EXPECT_EQ(r.rows[11], "Created QUORVEL.WRK.");
  // The counterpart to the changed files: the texts start at 12 and 14, so the first gets two
  // blanks and the work file stays.
  EXPECT_EQ(r.workFile, "<a href=\"x\">  Apple</a>\n<a href=\"yyy\">B</a>\n");
}
