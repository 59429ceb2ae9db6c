#include "workfile/work_file.h"

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <string>

#include "core/file_slots.h"
#include "support/in_temp_dir.h"
#include "support/run_harness.h"
#include "support/scripted_console.h"
#include "workfile/data_scan.h"

namespace {
class WorkFile : public InTempDir {
 protected:
  // The work-file line of one data line written with the given key column.
  std::string workLine(std::string line, std::int16_t keyColumn) {
    TestRun run;
    run.ctx.state.keyColumn = keyColumn;
    EXPECT_TRUE(createExactFile(run.ctx.state.outputFile, kWorkFileName));
    auto bytes = std::span(reinterpret_cast<std::uint8_t*>(line.data()), line.size());
    auto start = findTextStart(bytes);
    EXPECT_TRUE(start.has_value());
    {
      // The inner block ends the life of out before the file is closed. failed() is asked after
      // writeOut(), so it covers that write too.
      OutputBlock out(run.ctx.state.outputFile);
      appendWorkLine(out, bytes, *start, keyColumn);
      out.writeOut();
      EXPECT_FALSE(out.failed());
    }
    EXPECT_TRUE(closeIntoPlace(run.ctx.state, run.ctx.state.outputFile));
    return readFile(kWorkFileName);
  }

  // Both passes over quorvel.htl, the work file written but not finished.
  static PhaseResult writeWorkFile(TestRun& run) {
    run.screen.setPrintPosition(11, 0);
    ScanState scan;
    PhaseResult end = surveyDataFile(run.ctx, scan);
    if (!end) end = startSecondPass(run.ctx);
    if (!end) end = writeWorkLines(run.ctx, scan);
    return end;
  }
};

// The text starts at offset 12 here, so key column 14 gives two spaces and 12 none. The brace is
// one past z in ASCII and must stay as it is.
TEST_F(WorkFile, OnlyTheKeyByteChangesAndOnlyForLowerCaseAscii) {
  EXPECT_EQ(workLine("<a href=\"x\">apple Pie</a>\r\n", 12), "<a href=\"x\">Apple Pie</a>\r\n");
  EXPECT_EQ(workLine("<a href=\"x\">Zed</a>\n", 14), "<a href=\"x\">  Zed</a>\n");
  EXPECT_EQ(workLine("<a href=\"x\">\xe9t\xe9</a>\n", 13), "<a href=\"x\"> \xe9t\xe9</a>\n");
  EXPECT_EQ(workLine("<a href=\"x\">[note]</a>\n", 12), "<a href=\"x\">[note]</a>\n");
  EXPECT_EQ(workLine("<a href=\"x\">{z}</a>\n", 12), "<a href=\"x\">{z}</a>\n");
}

TEST_F(WorkFile, PairAtTheLineStartGetsKeyColumnMinusTwoSpaces) {
  // The pair fills offsets 0 and 1, so the text starts at 2 and gets 6 - 2 = 4 spaces.
  EXPECT_EQ(workLine("\">abc\n", 6), "\">    Abc\n");
}

TEST_F(WorkFile, WriteFailureIsReportedInsteadOfCreated) {
  // A file-size limit: the writes fail with EFBIG instead of killing the test.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  std::string data;
  for (int i = 0; i < 4000; ++i) data += "<a href=\"x\">entry " + std::to_string(i) + "</a>\r\n";
  writeFile("quorvel.htl", data);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

  TestRun run;
  PhaseResult end = writeWorkFile(run);
  if (!end) end = finishWorkFile(run.ctx);
  ::setrlimit(RLIMIT_FSIZE, &saved);

  EXPECT_EQ(end, RunOutcome::kFileFailure);
  EXPECT_EQ(screenRow(run.screen.grid(), 11), "Could not write quorvel.wrk: File too large");
  for (int row = 0; row < TextScreen::kRows; ++row) {
    EXPECT_NE(screenRow(run.screen.grid(), row), std::string(kWorkFileCreated));
  }
  EXPECT_EQ(run.console.beeps, 1);
}

// The time the work file was complete is what tells a sorted copy from a stale
// one; a run that cannot take it stops rather than let any wrk.wrk pass.
TEST_F(WorkFile, CompletionTimeThatCannotBeTakenStopsTheRun) {
  writeFile("quorvel.htl", "<a href=\"x\">entry</a>\r\n");
  writeFile(kWorkFileName, "earlier work file");
  TestRun run;
  PhaseResult end = writeWorkFile(run);
  ASSERT_FALSE(end.has_value());
  // Everything written, then the file's descriptor gone: its state cannot be read.
  ASSERT_TRUE(flushWrites(run.ctx.state.outputFile));
  ::close(run.ctx.state.outputFile.fd);
  end = finishWorkFile(run.ctx);

  EXPECT_EQ(end, RunOutcome::kFileFailure);
  EXPECT_EQ(screenRow(run.screen.grid(), 11), "Could not read quorvel.wrk: Bad file descriptor");
  EXPECT_FALSE(run.ctx.state.workFileCompleted.has_value());
  EXPECT_EQ(folderContents(),
            (std::map<std::string, std::string>{{"quorvel.htl", "<a href=\"x\">entry</a>\r\n"},
                                                {kWorkFileName, "earlier work file"}}));
}
}  // namespace
