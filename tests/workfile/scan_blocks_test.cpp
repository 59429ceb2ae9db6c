// The scan reads in blocks and finds lines and `">` pairs in one pass per
// block; whatever the blocks, the work file is that of the rule applied to
// each line alone.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/byte_text.h"
#include "core/letters.h"
#include "support/in_temp_dir.h"
#include "support/run_harness.h"
#include "workfile/build_work_file.h"
#include "workfile/data_scan.h"
#include "workfile/work_file.h"

namespace {
using data_scan::kReadBlock;

// The work file by the rule, one complete line at a time.
std::string workFileByRule(const std::string& data) {
  std::vector<std::pair<std::string, std::size_t>> entries;
  std::size_t keyColumn = 0;
  for (std::size_t at = 0, lf; (lf = data.find('\n', at)) != std::string::npos; at = lf + 1) {
    std::string line = data.substr(at, lf + 1 - at);
    auto start = findTextStart(asBytes(line));
    if (!start) continue;
    keyColumn = std::max(keyColumn, *start);
    entries.emplace_back(line, *start);
  }
  std::string out;
  for (auto& [line, start] : entries) {
    line[start] = static_cast<char>(upperAscii(static_cast<std::uint8_t>(line[start])));
    out += line.substr(0, start) + std::string(keyColumn - start, ' ') + line.substr(start);
  }
  return out;
}

// Where two long texts part, for a failure message that stays short.
std::string firstDifference(const std::string& got, const std::string& want) {
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  if (at == got.size() && at == want.size()) return "";
  return "they part at byte " + std::to_string(at) + " of " + std::to_string(got.size()) + "/" +
         std::to_string(want.size()) + ": got '" + got.substr(at, 40) + "', want '" +
         want.substr(at, 40) + "'";
}

struct Scanned {
  PhaseResult end;
  std::string workFile;
};

Scanned scan(const std::string& data) {
  writeFile("quorvel.htl", data);
  SilentRun run;
  Scanned s{buildWorkFile(run.ctx), ""};
  s.workFile = readFile("quorvel.wrk");
  return s;
}

// Short entry lines filling the data up to `bytes`.
std::string filler(std::size_t bytes) {
  std::string out = "<x>\n";
  for (int i = 0; out.size() + 40 <= bytes; ++i)
    out += "<a href=\"f" + std::to_string(i) + "\">f</a>\n";
  out += std::string(bytes - out.size() - 1, 'p') + "\n";  // a line without a pair
  return out;
}

class ScanBlocks : public InTempDir {};

TEST_F(ScanBlocks, LinesAcrossABlockBoundaryAreScannedWhole) {
  struct Case {
    const char* name;
    std::string line;
  };
  const std::string longest = "<a href=\"l\">" + std::string(949 - 12, 'y') + "\n";
  const std::vector<Case> lines = {
      {"Entry", "<a href=\"across\"><b>text</b></a>\r\n"},
      {"LongestLine", longest},
      {"PairSplitByTheBoundary", "<a title=\"" + std::string(30, 't') + "\">split</a>\n"},
      {"QuoteRunBeforeThePair", "<a t=\"\"\"\"\">x<a h=\"y\">z\n"},
      {"TagAfterThePair", "<a href=\"t\"><i" + std::string(40, ' ') + "><b>x</b>\n"},
  };
  for (const Case& c : lines) {
    // The line starts this far before the block's end, from before its
    // first byte to past its last.
    for (std::size_t before :
         {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{11}, std::size_t{12},
          c.line.size() - 2, c.line.size() - 1, c.line.size()}) {
      std::string data = filler(kReadBlock - before) + c.line + "<a href=\"after\">after</a>\n";
      Scanned s = scan(data);
      ASSERT_FALSE(s.end.has_value()) << c.name << " " << before;
      EXPECT_EQ(firstDifference(s.workFile, workFileByRule(data)), "") << c.name << " " << before;
    }
  }
}

TEST_F(ScanBlocks, CompressedLineAcrossABlockBoundaryStopsTheRun) {
  for (std::size_t before : {1, 500, 949, 950}) {
    std::string data = filler(kReadBlock - before) + std::string(950, 'c') + "\n";
    EXPECT_EQ(scan(data).end, RunOutcome::kLineTooLong) << before;
    // The same line unfinished at the end of the file.
    EXPECT_EQ(scan(data.substr(0, data.size() - 1)).end, RunOutcome::kLineTooLong) << before;
  }
}

TEST_F(ScanBlocks, MixedLinesOverManyBlocksGiveTheRulesWorkFile) {
  std::mt19937 random(5);
  const char* const pieces[] = {"\"", ">", "<",  "\">", "\"\">", "\"\"\">",    "<b>",   "<i",
                                "a",  " ", "\r", "z",   "\xe9",  "<a href=\"", "x.htm", "hello "};
  std::string data = "<";
  while (data.size() < 3 * kReadBlock) {
    std::string line;
    std::size_t count = random() % 40;
    for (std::size_t i = 0; i < count; ++i) line += pieces[random() % std::size(pieces)];
    if (random() % 50 == 0) line += std::string(800, 'w');
    data += line.substr(0, 948) + (random() % 2 ? "\r\n" : "\n");
  }
  data += "<a href=\"u\">unfinished last line";
  Scanned s = scan(data);
  ASSERT_FALSE(s.end.has_value());
  EXPECT_EQ(firstDifference(s.workFile, workFileByRule(data)), "");
}
}  // namespace
