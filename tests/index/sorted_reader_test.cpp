/*
 * Checks how the sorted file is opened, read line by line and counted by first letter. One group
 * of tests writes a file, opens it through openSortedFile and collects what readLine and nextPiece
 * deliver, with lines both shorter and longer than a block. The other passes the opened file's
 * dataEnd to planPages and compares the tally. The letter rule itself is checked at compile time.
 */
#include "index/sorted_reader.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "core/file_slots.h"
#include "index/pages.h"
#include "support/in_temp_dir.h"
#include "support/run_harness.h"
#include "support/scripted_console.h"

namespace {
// Every key character falls under one letter: A takes everything up to "A",
// Z everything from "Z" on, the small letters count as their capitals.
struct TallyCase {
  std::uint8_t key;
  char letter;
};
// The values sit on both sides of each edge: 0x40 is the last before A, the bracket the first
// after Z, and the backquote the last before a. The backquote counts under Z although a small a,
// one higher, counts under A.
constexpr TallyCase kTallyCases[] = {{'1', 'A'},  {0x40, 'A'}, {'A', 'A'},  {'a', 'A'}, {0x0D, 'A'},
                                     {0x00, 'A'}, {'b', 'B'},  {'Y', 'Y'},  {'y', 'Y'}, {'Z', 'Z'},
                                     {'z', 'Z'},  {'[', 'Z'},  {'_', 'Z'},  {'`', 'Z'}, {'~', 'Z'},
                                     {0x7F, 'Z'}, {0x80, 'Z'}, {0xE9, 'Z'}, {0xFF, 'Z'}};

// The index of the first case counted under another letter, or -1.
constexpr int firstMiscounted() {
  // An index is returned rather than a bool so that a failing case can be looked up in the table.
  for (std::size_t i = 0; i < std::size(kTallyCases); ++i) {
    const TallyCase& c = kTallyCases[i];
    if (tallyLetter(c.key) != static_cast<std::size_t>(c.letter - 'A')) return static_cast<int>(i);
  }
  return -1;
}
static_assert(firstMiscounted() == -1);

class SortedReader : public InTempDir {
 protected:
  PhaseResult open(TestRun& run, SortedLines& lines) { return openSortedFile(run.ctx, lines); }

  std::vector<std::string> allLines(const std::string& content) {
    writeFile("wrk.wrk", content);
    TestRun run;
    // Declared after run because it is built on run's inputFile, and so destroyed before it.
    SortedLines lines(run.ctx.state.inputFile);
    EXPECT_FALSE(open(run, lines).has_value());
    std::vector<std::string> out;
    while (lines.readLine() == SortedLines::Result::kLine) {
      std::string line(reinterpret_cast<const char*>(lines.head().data()), lines.head().size());
      // True when the head already holds the line to its LF; the loop below then does not run.
      bool last = lines.whole();
      while (!last) {
        auto piece = lines.nextPiece(last);
        // Ends the loop if the reader has nothing more to give, so a lost line end cannot hang the
        // test.
        if (piece.empty()) break;
        line.append(reinterpret_cast<const char*>(piece.data()), piece.size());
      }
      out.push_back(line);
    }
    return out;
  }
};

TEST_F(SortedReader, BytesAfterTheLastLfFormNoLine) {
  EXPECT_EQ(allLines("one\r\ntwo\nthree"), (std::vector<std::string>{"one\r\n", "two\n"}));
  EXPECT_EQ(allLines(""), std::vector<std::string>{});
  EXPECT_EQ(allLines("no line end at all"), std::vector<std::string>{});
  EXPECT_EQ(allLines("\n\n"), (std::vector<std::string>{"\n", "\n"}));
}

TEST_F(SortedReader, LinesLongerThanTheBlockComeWhole) {
  std::string huge = "<a>" + std::string(SortedLines::kBlockSize * 2 + 12345, 'x') + "\r\n";
  // With its LF this line is exactly kBlockSize bytes long. It follows a line of more than two
  // blocks, so it does not start on a block boundary of the file.
  std::string edge = std::string(SortedLines::kBlockSize - 1, 'e') + "\n";
  std::vector<std::string> lines = allLines("first\n" + huge + edge + "last\n" + huge + "tail");
  ASSERT_EQ(lines.size(), 5U);
  EXPECT_EQ(lines[0], "first\n");
  EXPECT_EQ(lines[1], huge);
  EXPECT_EQ(lines[2], edge);
  EXPECT_EQ(lines[3], "last\n");
  EXPECT_EQ(lines[4], huge);
}

TEST_F(SortedReader, SkippingALongLineUnreadLeavesTheNextLinesIntact) {
  std::string huge = std::string(SortedLines::kBlockSize + 10, 'x') + "\n";
  writeFile("wrk.wrk", huge + "after\n");
  TestRun run;
  SortedLines lines(run.ctx.state.inputFile);
  ASSERT_FALSE(open(run, lines).has_value());
  ASSERT_EQ(lines.readLine(), SortedLines::Result::kLine);
  EXPECT_FALSE(lines.whole());
  // No nextPiece call came before this one, so readLine has to pass over the rest of the long line
  // itself.
  ASSERT_EQ(lines.readLine(), SortedLines::Result::kLine);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(lines.head().data()), lines.head().size()),
            "after\n");
  EXPECT_EQ(lines.readLine(), SortedLines::Result::kEnd);
}

TEST_F(SortedReader, MissingFileSaysSoOnTheCurrentRow) {
  TestRun run;
  run.screen.setPrintPosition(14, 0);
  // Put away from the print position so that a message that moved the cursor would show.
  run.screen.setCursor(3, 3);
  SortedLines lines(run.ctx.state.inputFile);
  EXPECT_EQ(open(run, lines), RunOutcome::kSortedFileMissing);
  EXPECT_EQ(screenRow(run.screen.grid(), 14), "WRK.WRK file Not present. Please check !");
  EXPECT_EQ(run.screen.cursor(), (CursorPosition{3, 3}));
  EXPECT_EQ(run.console.beeps, 0);
}

// Returns the tally that planPages makes for the content. It writes into the current directory, so
// it belongs in tests of the SortedReader fixture.
LetterTally countOf(const std::string& content, std::int16_t keyColumn,
                    std::uint16_t fileType = 1) {
  writeFile("wrk.wrk", content);
  TestRun run;
  run.ctx.state.keyColumn = keyColumn;
  run.ctx.settings.fileType = static_cast<FileType>(fileType);
  SortedLines lines(run.ctx.state.inputFile);
  EXPECT_FALSE(openSortedFile(run.ctx, lines).has_value());
  PagePlan plan;
  EXPECT_FALSE(planPages(run.ctx, lines.dataEnd(), plan).has_value());
  // The file is still ready from its first line.
  EXPECT_EQ(lines.readLine(), content.find('\n') == std::string::npos ? SortedLines::Result::kEnd
                                                                      : SortedLines::Result::kLine);
  return plan.tally;
}

TEST_F(SortedReader, CountsTheWorkedExample) {
  // The key is the byte after the three-byte tag: A and 1 both go to index 0, b to index 1 and the
  // bracket to index 25.
  LetterTally tally = countOf("<b>Apple\n<b>1 two\n<b>banana\n<b>[x]\n", 3);
  LetterTally expected{};
  expected[0] = 2;
  expected[1] = 1;
  expected[25] = 1;
  EXPECT_EQ(tally, expected);
}

TEST_F(SortedReader, EmptyTextLastLineWithoutLfAndShortLines) {
  // Empty text (CR at the key column) counts under A; the unfinished line not
  // at all; a line too short for the key column counts under A too.
  LetterTally tally = countOf("<b>\r\n<b>Zed\nx\n<b>Zulu", 3);
  EXPECT_EQ(tally[0], 2U);
  // Zed alone; a counted Zulu would make this 2.
  EXPECT_EQ(tally[25], 1U);
}

TEST_F(SortedReader, LargeFileModeCountsNothing) {
  EXPECT_EQ(countOf("<b>Apple\n", 3, 0), LetterTally{});
}

TEST_F(SortedReader, CountsPast65535Exactly) {
  std::string content;
  // The key at column 1 is Q, index 16. A 16-bit counter would wrap at 65536 and end at 4464.
  for (int i = 0; i < 70000; ++i) content += ">Q\n";
  EXPECT_EQ(countOf(content, 1)[16], 70000U);
}
}  // namespace
