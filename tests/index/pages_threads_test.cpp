// The pages on four threads are those of one thread, byte for byte, and so
// is every failure: its screen, its status and what it leaves on disk.
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "index/final_phase.h"
#include "index/sorted_lines.h"
#include "support/in_temp_dir.h"
#include "support/run_harness.h"
#include "support/scripted_console.h"
#include "support/settings_builder.h"

namespace {
namespace fs = std::filesystem;

struct PagesOutcome {
  PhaseResult end;
  std::vector<std::string> rows;
  CursorPosition cursor;
  int beeps = 0;
  std::map<std::string, std::string> files;  // every name but wrk.wrk, and what it holds
};

constexpr int kKeyColumn = 12;

// The final phase over the sorted file on `threads` threads, in a folder
// holding nothing else but `folders`; with a file-size limit when one is given.
PagesOutcome pagesOn(unsigned threads, const std::string& sorted, const Settings& settings,
                     const std::vector<std::string>& folders = {}, rlim_t sizeLimit = 0) {
  for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
  for (const std::string& folder : folders) fs::create_directory(folder);
  writeFile("wrk.wrk", sorted);
  TestRun run;
  run.ctx.settings = settings;
  run.ctx.state.keyColumn = kKeyColumn;
  run.ctx.state.parallelism = {threads, 1};
  PagesOutcome o;
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  if (sizeLimit != 0) {
    // The writes then fail with EFBIG instead of ending the test.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = sizeLimit;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  o.end = runFinalPhase(run.ctx);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  o.rows = screenRows(run.screen.grid());
  o.cursor = run.screen.cursor();
  o.beeps = run.console.beeps;
  for (const auto& entry : fs::directory_iterator(".")) {
    std::string name = entry.path().filename().string();
    if (name == "wrk.wrk") continue;
    o.files[name] = entry.is_directory() ? "<folder>" : readFile(name);
  }
  return o;
}

void expectSame(const PagesOutcome& one, const PagesOutcome& four, const std::string& what) {
  EXPECT_EQ(four.end, one.end) << what;
  EXPECT_EQ(four.rows, one.rows) << what;
  EXPECT_EQ(four.cursor, one.cursor) << what;
  EXPECT_EQ(four.beeps, one.beeps) << what;
  EXPECT_EQ(four.files.size(), one.files.size()) << what;
  for (const auto& [name, content] : one.files) {
    auto other = four.files.find(name);
    ASSERT_NE(other, four.files.end()) << what << ": " << name;
    EXPECT_TRUE(other->second == content) << what << ": " << name << " differs";
  }
}

// A sorted line: HTML, alignment spaces, the key at kKeyColumn, text.
std::string line(char key, int i) {
  std::string html = "<a h=\"" + std::to_string(i % 100) + "\">";
  html.resize(kKeyColumn, ' ');
  std::string text = key + std::string(static_cast<std::size_t>(i % 13), 't') + "</a>";
  return html + text + (i % 2 ? "\r\n" : "\n");
}

std::string lines(const std::string& keys, int each) {
  std::string out;
  int i = 0;
  for (char key : keys) {
    for (int n = 0; n < each; ++n) out += line(key, i++);
  }
  return out;
}

const std::string kAll = lines("0#AaBbCDFGHMmNSTtWXYZz[~\xe9", 30);

class PagesThreads : public InTempDir {};

TEST_F(PagesThreads, SamePagesAsOneThread) {
  struct Case {
    const char* name;
    std::string sorted;
    Settings settings;
  };
  const std::vector<Case> cases = {
      {"LetterPages", kAll, settingsOf(10, 0, 1, 0, "")},
      {"LetterPagesCompressedFullBarTarget", kAll, settingsOf(10, 2, 1, 1, "main")},
      {"LetterPagesLongBottomBars", lines("ABCDEFGH", 60), settingsOf(12, 0, 1, 0, "")},
      // Pages at the bottom bar's thresholds, closed by a letter change and by the end.
      {"BottomBarThresholds", lines("A", 21) + lines("B", 22) + lines("C", 21) + lines("D", 23),
       settingsOf(10, 0, 1, 0, "")},
      {"OnlyTheFirstPage", lines("0A", 80), settingsOf(10, 0, 1, 0, "")},
      {"FirstPageEmpty", lines("KL", 80), settingsOf(10, 0, 1, 0, "")},
      {"OneLetterPerRange", lines("ABCD", 50), settingsOf(10, 0, 1, 0, "")},
      {"LargeFile", kAll, settingsOf(10, 0, 0, 0, "")},
      {"LargeFileCompressed", kAll, settingsOf(10, 2, 0, 0, "")},
      {"Empty", "", settingsOf(10, 0, 1, 0, "")},
      {"OneLine", line('Q', 1), settingsOf(10, 0, 1, 0, "")},
  };
  for (const Case& c : cases) {
    expectSame(pagesOn(1, c.sorted, c.settings), pagesOn(4, c.sorted, c.settings), c.name);
  }
}

TEST_F(PagesThreads, LineLongerThanABlockIsWrittenAsOnOneThread) {
  std::string huge = line('M', 1);
  huge.insert(huge.size() - 2, std::string(SortedLines::kBlockSize + 100, 'h'));
  std::string sorted = lines("ABCL", 40) + huge + lines("MNOP", 40);
  for (std::uint16_t fileType : {0, 1}) {
    Settings settings = settingsOf(10, 0, fileType, 0, "");
    expectSame(pagesOn(1, sorted, settings), pagesOn(4, sorted, settings), "long line");
  }
}

TEST_F(PagesThreads, LetterOutOfOrderAnywhereIsReportedAsOnOneThread) {
  // A line of B moves through the file, across the cuts of the ranges.
  const std::string before = lines("ACEGIK", 20);
  const std::string stray = line('B', 7);
  for (std::size_t at = 0; at <= before.size(); at += 211) {
    std::size_t cut = before.rfind('\n', at == 0 ? 0 : at - 1);
    std::size_t start = at == 0 || cut == std::string::npos ? 0 : cut + 1;
    std::string sorted = before.substr(0, start) + stray + before.substr(start);
    Settings settings = settingsOf(10, 0, 1, 0, "");
    expectSame(pagesOn(1, sorted, settings), pagesOn(4, sorted, settings),
               "stray line at " + std::to_string(start));
  }
}

TEST_F(PagesThreads, PageThatCannotBeMadeIsReportedAsOnOneThread) {
  for (const char* folder : {"A.htm", "D.htm", "d.htm", "Z.htm", "quorvel.htm"}) {
    for (std::uint16_t fileType : {0, 1}) {
      Settings settings = settingsOf(10, 0, fileType, 0, "");
      PagesOutcome one = pagesOn(1, kAll, settings, {folder});
      const bool inTheWay = (std::string(folder) == "quorvel.htm") == (fileType == 0);
      EXPECT_EQ(one.end == RunOutcome::kFileFailure, inTheWay) << folder << " " << fileType;
      expectSame(one, pagesOn(4, kAll, settings, {folder}), folder);
    }
  }
}

TEST_F(PagesThreads, WriteFailureIsReportedAsOnOneThread) {
  // Pages of a few kilobytes to a few dozen: the limit stops one or another,
  // or the large file.
  const std::string sorted =
      lines("A", 50) + lines("B", 400) + lines("CDE", 100) + lines("F", 900) + lines("G", 50);
  for (rlim_t limit : {rlim_t{5000}, rlim_t{12000}, rlim_t{20000}}) {
    for (std::uint16_t fileType : {0, 1}) {
      Settings settings = settingsOf(10, 0, fileType, 0, "");
      PagesOutcome one = pagesOn(1, sorted, settings, {}, limit);
      EXPECT_EQ(one.end, RunOutcome::kFileFailure) << limit << " " << fileType;
      expectSame(one, pagesOn(4, sorted, settings, {}, limit),
                 "limit " + std::to_string(limit) + " type " + std::to_string(fileType));
    }
  }
}
}  // namespace
