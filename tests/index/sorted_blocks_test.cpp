// Reading and rewriting sorted lines in blocks: line ends found a block at a
// time, and the alignment spaces passed many bytes at a time, give what the
// rules give one byte at a time.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/byte_text.h"
#include "index/entry_writer.h"
#include "index/sorted_lines.h"
#include "index/sorted_reader.h"
#include "support/in_temp_dir.h"
#include "support/run_harness.h"

namespace {
class SortedBlocks : public InTempDir {};

TEST_F(SortedBlocks, LinesAcrossBlockBoundariesComeWholeAndInOrder) {
  std::mt19937 random(3);
  std::vector<std::string> expected;
  std::string content;
  // Lines of every length up to a few thousand bytes, over several blocks.
  while (content.size() < 3 * SortedLines::kBlockSize + 5000) {
    std::string line(random() % 3000, 'a' + static_cast<char>(random() % 26));
    line += random() % 2 ? "\r\n" : "\n";
    expected.push_back(line);
    content += line;
  }
  writeFile("wrk.wrk", content + "unfinished");
  TestRun run;
  SortedLines lines(run.ctx.state.inputFile);
  ASSERT_FALSE(openSortedFile(run.ctx, lines).has_value());
  std::vector<std::string> got;
  while (lines.readLine() == SortedLines::Result::kLine) {
    ASSERT_TRUE(lines.whole());
    got.emplace_back(asText(lines.head()));
  }
  EXPECT_TRUE(got == expected) << got.size() << " lines read of " << expected.size();
}

// The entry by the rule: back from k - 2 (or the last byte kept) over spaces.
std::string entryByRule(const std::string& line, int keyColumn, bool dropLineEnd) {
  std::size_t end = line.size();
  if (dropLineEnd && end > 0 && line[end - 1] == '\n') --end;
  if (dropLineEnd && end > 0 && line[end - 1] == '\r') --end;
  long p = std::min<long>(keyColumn - 2, static_cast<long>(end) - 1);
  while (p >= 0 && line[static_cast<std::size_t>(p)] == ' ') --p;
  std::size_t html = p < 0 ? 0 : static_cast<std::size_t>(p + 1);
  std::size_t from = std::max<std::size_t>(html, keyColumn > 0 ? keyColumn - 1 : 0);
  return line.substr(0, html) + (from < end ? line.substr(from, end - from) : "");
}

TEST(EntryLines, AnyRunOfAlignmentSpacesIsTakenOut) {
  for (const std::string& html :
       std::vector<std::string>{"", ">", "<a href=\"x\">", std::string(40, 'h') + ">"}) {
    for (int spaces = 0; spaces <= 70; ++spaces) {
      for (bool drop : {false, true}) {
        std::string line = html + std::string(spaces, ' ') + "Text</a>\r\n";
        int keyColumn = static_cast<int>(html.size()) + spaces;
        EntryParts parts = entryParts(asBytes(line), keyColumn, drop);
        std::string entry =
            line.substr(0, parts.html) + line.substr(parts.from, parts.end - parts.from);
        EXPECT_EQ(entry, entryByRule(line, keyColumn, drop))
            << "html " << html.size() << ", spaces " << spaces << ", drop " << drop;
      }
    }
  }
}
}  // namespace
