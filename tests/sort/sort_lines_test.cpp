#include "sort/external_sort.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/file_helpers.h"
#include "support/in_temp_dir.h"
#include "support/sort_reference.h"

namespace {
// What GNU sort gives for the same bytes, run here on a file of its own.
std::string gnuSort(const std::string& bytes, int column) {
  writeFile("gnu.in", bytes);
  std::string command = "LC_ALL=C sort -s -k1." + std::to_string(column) + " gnu.in > gnu.out";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::string sorted = readFile("gnu.out");
  ::unlink("gnu.in");
  ::unlink("gnu.out");
  return sorted;
}

struct Sorted {
  FileStatus sorted;
  std::string bytes;
};

// The program's sort of bytes from column, through files as a run has them.
Sorted ownSort(const std::string& bytes, int column, const SortLimits& limits) {
  writeFile("own.in", bytes);
  int input = ::open("own.in", O_RDONLY | O_CLOEXEC);
  int output = ::open("own.out", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  Sorted sorted;
  sorted.sorted = sortLines({input, "own.in"}, bytes.size(), static_cast<std::size_t>(column - 1),
                            {output, "own.out"}, limits);
  ::close(input);
  ::close(output);
  sorted.bytes = readFile("own.out");
  ::unlink("own.in");
  ::unlink("own.out");
  return sorted;
}

// Lines with few distinct keys (many ties), of every length around the sort
// column, both line ends and bytes above 7Fh: `count` of them.
std::string manyLines(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  const std::string pieces[] = {
      "a",         "ab", "ab\r", "\xc3\xa9",          "\xff", "Z", "abcdefgh",
      "abcdefghi", " ",  "\t",   std::string(1, '\0')};
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) {
    std::string line = "head" + std::to_string(i % 97);
    for (unsigned n = random() % 6; n > 0; --n) line += pieces[random() % std::size(pieces)];
    bytes += line + (random() % 3 == 0 ? "\r\n" : "\n");
  }
  return bytes;
}

struct SortCase {
  const char* name;
  std::string bytes;
  int column;
};
void PrintTo(const SortCase& c, std::ostream* out) {
  *out << c.name;
}

// Where two sorted files part, with a little of each: whole files of
// megabytes would be too long to read.
std::string firstDifference(const std::string& got, const std::string& want) {
  std::size_t at =
      std::mismatch(got.begin(), got.begin() + std::min(got.size(), want.size()), want.begin())
          .first -
      got.begin();
  std::size_t from = want.rfind('\n', at == 0 ? 0 : at - 1);
  from = from == std::string::npos ? 0 : from + 1;
  return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size()) +
         ", first difference at byte " + std::to_string(at) + ": got \"" + got.substr(from, 40) +
         "\", want \"" + want.substr(from, 40) + "\"";
}

// Each case sorted on one thread and on four, with the whole budget (in
// memory) and with one so small that runs spill and merge in several passes.
const SortLimits kLimits[] = {{kSortMemory, 1}, {kSortMemory, 4}, {16 << 10, 1}, {16 << 10, 4}};

// The sort in each of kLimits gives `expected` and leaves no file behind.
void expectInEveryLimit(const std::string& expected,
                        const std::function<Sorted(const SortLimits&)>& sort) {
  for (const SortLimits& limits : kLimits) {
    Sorted sorted = sort(limits);
    EXPECT_TRUE(sorted.sorted);
    EXPECT_TRUE(sorted.bytes == expected)
        << limits.memory << " bytes, " << limits.threads
        << " threads: " << firstDifference(sorted.bytes, expected);
  }
  EXPECT_EQ(folderContents(), (std::map<std::string, std::string>{}));
}

class SortLines : public InTempDir, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortLines, GiveTheBytesOfGnuSort) {
  const SortCase& c = GetParam();
  expectInEveryLimit(gnuSort(c.bytes, c.column),
                     [&](const SortLimits& limits) { return ownSort(c.bytes, c.column, limits); });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortLines,
    ::testing::Values(SortCase{"NoLines", "", 1}, SortCase{"OneLine", "only\n", 3},
                      SortCase{"LastLineWithoutLf", "b\na", 1},
                      SortCase{"EqualKeysDifferentHeads", "zz key\naa key\nmm key\naa kex\n", 4},
                      SortCase{"ShorterThanTheColumn", "abcdef\nab\n\nabc\nabcd\nabcdefg\n", 5},
                      SortCase{"CrIsPartOfTheKey", "x b\r\nx b\nx a\r\nx b\r\nx a\n", 3},
                      SortCase{"BytesAbove7F", "x\xc3\xa9\nx\xff\nxz\nx\x80\nxA\n", 2},
                      SortCase{"KeysAlikeInTheirFirstEightBytes",
                               "1 abcdefghZ\n2 abcdefgh\n3 abcdefghA\n4 abcdefgh\r\n5 abcdefghZ\n",
                               3},
                      SortCase{"ZeroBytesAndPaddingAlike",
                               std::string("1 ab\n2 ab\0\n3 ab\0\0\n4 a\n5 ab\0\n", 23), 3},
                      SortCase{"BlanksCountAsBytes", "x  b\nx\tb\nx b\n  a\n", 2},
                      SortCase{"ManyTies", manyLines(3000, 1), 5},
                      SortCase{"LargerThanTheBudget", manyLines(40000, 2), 7},
                      SortCase{"LargerThanTheBudgetFromColumnOne", manyLines(40000, 3), 1}),
    [](const auto& info) { return info.param.name; });

// A line far longer than the blocks and buffers of a small budget.
TEST_F(InTempDir, SortLinesTakesALineLongerThanItsBuffers) {
  std::string bytes = manyLines(2000, 4);
  bytes.insert(bytes.size() / 2, std::string(100000, 'q') + "\n");
  expectInEveryLimit(gnuSort(bytes, 3),
                     [&](const SortLimits& limits) { return ownSort(bytes, 3, limits); });
}

// A spill that cannot be written (a file-size limit: EFBIG) or made (a folder
// that refuses files) stops the sort with the temporary file's name and the
// reason, and leaves nothing behind.
TEST_F(InTempDir, SortLinesStopsOnAFailedSpillAndLeavesNoFile) {
  std::signal(SIGXFSZ, SIG_IGN);
  std::string bytes = manyLines(20000, 5);
  writeFile("in", bytes);
  const LineKeysMaker keys = [] { return std::make_unique<XorKeys>(4, 100); };
  using Sort = std::function<FileStatus(int input, int output, unsigned threads)>;
  const std::pair<const char*, Sort> kSorts[] = {
      {"by column",
       [&](int input, int output, unsigned threads) {
         return sortLines({input, "in"}, bytes.size(), 4, {output, "out"}, {64 << 10, threads});
       }},
      {"by keys",
       [&](int input, int output, unsigned threads) {
         return sortLinesByKey({input, "in"}, bytes.size(), keys, {output, "out"},
                               {64 << 10, threads});
       }},
  };
  for (const auto& [what, sort] : kSorts) {
    SCOPED_TRACE(what);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limit = saved;
    limit.rlim_cur = bytes.size() / 2;
    int input = ::open("in", O_RDONLY | O_CLOEXEC);
    int output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    FileStatus failure = sort(input, output, 4);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ASSERT_FALSE(failure);
    EXPECT_EQ(failure.failure().action, FileAction::kWrite);
    EXPECT_EQ(failure.error(), EFBIG);
    EXPECT_TRUE(failure.failure().name.starts_with(".wrk.wrk.runs." + std::to_string(::getpid())))
        << failure.failure().name;
    EXPECT_EQ(folderContents(), (std::map<std::string, std::string>{{"in", bytes}}));

    // No mode stops root: as root the sort is made by a child that is nobody.
    ASSERT_EQ(::chmod(".", 0555), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
      FileStatus refused = sort(input, output, 1);
      ::_exit(!refused && refused.failure().name.starts_with(".wrk.wrk.runs.") &&
                      refused.failure().action == FileAction::kCreate && refused.error() == EACCES
                  ? 0
                  : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(".", 0755);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(folderContents(), (std::map<std::string, std::string>{{"in", bytes}}));
    ::close(input);
    ::close(output);
  }
}

// A full disk under the sorted file stops the sort with the output's failure.
TEST_F(InTempDir, SortLinesStopsWhenTheOutputCannotBeWritten) {
  std::string bytes = manyLines(20000, 6);
  writeFile("in", bytes);
  int input = ::open("in", O_RDONLY | O_CLOEXEC);
  int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  for (const SortLimits& limits : kLimits) {
    FileStatus failure = sortLines({input, "in"}, bytes.size(), 4, {full, "full"}, limits);
    ASSERT_FALSE(failure);
    EXPECT_EQ(failure.failure().name, "full");
    EXPECT_EQ(failure.error(), ENOSPC);
    EXPECT_EQ(folderContents(), (std::map<std::string, std::string>{{"in", bytes}}));
  }
  ::close(input);
  ::close(full);
}

// Keys the caller gives: the sort orders the lines by them, equal keys in
// file order, whatever bytes the keys hold (a zero, an LF and the bytes the
// records escape them with among them), in any budget and on any threads.
namespace keyed {
// What a stable sort on the same keys gives.
std::string stableSort(const std::string& bytes, std::size_t from, std::size_t most,
                       std::size_t repeat = 1) {
  return stableSorted(bytes,
                      [=](std::string_view line) { return xorKey(line, from, most, repeat); });
}

Sorted keyedSort(const std::string& bytes, std::size_t from, std::size_t most,
                 const SortLimits& limits, std::size_t repeat = 1) {
  writeFile("own.in", bytes);
  int input = ::open("own.in", O_RDONLY | O_CLOEXEC);
  int out = ::open("own.out", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const LineKeysMaker maker = [from, most, repeat] {
    return std::make_unique<XorKeys>(from, most, repeat);
  };
  Sorted sorted;
  sorted.sorted = sortLinesByKey({input, "own.in"}, bytes.size(), maker, {out, "own.out"}, limits);
  ::close(input);
  ::close(out);
  sorted.bytes = readFile("own.out");
  ::unlink("own.in");
  ::unlink("own.out");
  return sorted;
}

struct KeyedCase {
  const char* name;
  std::string bytes;
  std::size_t from;  // where the key starts
  std::size_t most;  // how many bytes it takes
};
void PrintTo(const KeyedCase& c, std::ostream* out) {
  *out << c.name;
}

class SortLinesByKey : public InTempDir, public ::testing::WithParamInterface<KeyedCase> {};

TEST_P(SortLinesByKey, GiveTheOrderOfAStableSortOnTheKeys) {
  const KeyedCase& c = GetParam();
  expectInEveryLimit(stableSort(c.bytes, c.from, c.most), [&](const SortLimits& limits) {
    return keyedSort(c.bytes, c.from, c.most, limits);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortLinesByKey,
    ::testing::Values(
        KeyedCase{"NoLines", "", 0, 100}, KeyedCase{"LastLineWithoutLf", "b\na", 0, 100},
        // The keys hold 0, 1, LF and 0Bh: they sort as those bytes, below 2 and 0Ch.
        KeyedCase{"KeysWithTheEscapedBytes", "x2\nx;\nx0\nx:\nx<\nx1\nx00\nx\nx0;\n", 1, 100},
        KeyedCase{"EqualKeysKeepFileOrder", "9 same\n1 same\n5 other\n3 same\n", 2, 100},
        KeyedCase{"EmptyKeys", "zz\na\n\nmm\n", 5, 100},
        KeyedCase{"KeyIsTheStartOfAnother", "abc\nab\nabcd\na\n", 0, 100},
        KeyedCase{"ManyTiesOnShortKeys", manyLines(3000, 7), 0, 3},
        KeyedCase{"LargerThanTheBudget", manyLines(40000, 8), 4, 100},
        KeyedCase{"LargerThanTheBudgetManyTies", manyLines(40000, 9), 4, 2}),
    [](const auto& info) { return info.param.name; });

TEST_F(InTempDir, SortLinesByKeyTakesALineLongerThanItsBuffers) {
  std::string bytes = manyLines(2000, 10);
  bytes.insert(bytes.size() / 2, std::string(100000, 'q') + "\n");
  expectInEveryLimit(stableSort(bytes, 2, 100000),
                     [&](const SortLimits& limits) { return keyedSort(bytes, 2, 100000, limits); });
}

// Keys 40 times their lines: each block becomes records a part at a time,
// which must still come out in order.
TEST_F(InTempDir, SortLinesByKeyTakesKeysFarLongerThanTheirLines) {
  const std::string bytes = manyLines(20000, 12);
  expectInEveryLimit(stableSort(bytes, 0, 100, 40), [&](const SortLimits& limits) {
    return keyedSort(bytes, 0, 100, limits, 40);
  });
}

// A full disk under the sorted file stops the sort with the output's
// failure, and the runs' file is gone.
TEST_F(InTempDir, SortLinesByKeyStopsWhenTheOutputCannotBeWritten) {
  const std::string bytes = manyLines(20000, 11);
  writeFile("in", bytes);
  int input = ::open("in", O_RDONLY | O_CLOEXEC);
  int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  const LineKeysMaker keys = [] { return std::make_unique<XorKeys>(0, 100); };
  for (const SortLimits& limits : kLimits) {
    FileStatus failure = sortLinesByKey({input, "in"}, bytes.size(), keys, {full, "full"}, limits);
    ASSERT_FALSE(failure);
    EXPECT_EQ(failure.failure().name, "full");
    EXPECT_EQ(failure.error(), ENOSPC);
    EXPECT_EQ(folderContents(), (std::map<std::string, std::string>{{"in", bytes}}));
  }
  ::close(input);
  ::close(full);
}
}  // namespace keyed
}  // namespace
