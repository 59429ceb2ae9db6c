// The sort step in a language's order on its own: lines ordered by the
// collator's keys of their text from the key column, equal texts in file
// order, in any budget and on any number of threads, nothing left behind.
#include "workfile/collated_sort.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/file_helpers.h"
#include "support/in_temp_dir.h"

namespace {
class CollatedSort : public InTempDir {};

std::string sorted(const std::string& input, int keyColumn, const char* locales,
                   SortLimits limits = {}) {
  writeFile("in.wrk", input);
  const int in = ::open("in.wrk", O_RDONLY | O_CLOEXEC);
  const int out = ::open("out.wrk", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const FileStatus status =
      sortCollated({in, "in.wrk"}, input.size(), keyColumn, locales, {out, "out.wrk"}, limits);
  ::close(in);
  ::close(out);
  EXPECT_TRUE(status.ok());
  return readFile("out.wrk");
}

TEST_F(CollatedSort, OrdersByTheCollatorFromTheKeyColumnTiesInFileOrder) {
  // Three-byte prefixes that a byte sort would go by; the text after them decides.
  const std::string input =
      "9> \xC3\x96l 1\n"
      "1> Zucker\n"
      "5> ofen\n"
      "2> \xC3\x96l 1\n"  // the same text as the first line: after it
      "0> Apfel\r\n"
      "3> <b>Birne</b>\n"
      "4> &Auml;pfel";  // no LF at the end: it gets one
  const std::string expected =
      "0> Apfel\r\n"
      "4> &Auml;pfel\n"
      "3> <b>Birne</b>\n"
      "5> ofen\n"
      "9> \xC3\x96l 1\n"
      "2> \xC3\x96l 1\n"
      "1> Zucker\n";
  EXPECT_EQ(sorted(input, 3, "de"), expected);
  // Swedish puts \xC3\x96 after Z.
  EXPECT_EQ(sorted("a>Zeta\nb>\xC3\x96l\nc>Oslo\n", 2, "sv"), "c>Oslo\na>Zeta\nb>\xC3\x96l\n");
}

TEST_F(CollatedSort, GivesTheSameBytesInAnyBudgetOnAnyThreadsAndLeavesNoFile) {
  std::string input;
  for (int i = 0; i < 3000; ++i) {
    input += "<a>" + std::string(1, static_cast<char>('a' + (i * 7) % 26)) + "\xC3\xA4" +
             std::to_string(i % 13) + "</a>\n";
  }
  const std::string once = sorted(input, 3, "de");
  ASSERT_EQ(once.size(), input.size());
  for (unsigned threads : {1U, 3U}) {
    EXPECT_EQ(sorted(input, 3, "de", {std::size_t{64} << 10, threads}), once) << threads;
  }
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "in.wrk" || name == "out.wrk") << name << " left behind";
  }
}
}  // namespace
