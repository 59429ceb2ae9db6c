// A batch run with --alphabet against the same run without it, on one
// thread and on four, each in a fresh folder, with the peak resident memory
// of the program; then ICU's share of the run: the time of the ICU calls the
// run makes for each entry (its collation key when sorted, and its key and
// bucket when the pages are planned), made here in-process on one thread;
// and last the peak memory of a run whose titles' keys are far longer than
// the titles (a ligature that sorts as eighteen letters, sixty times a title).
//
//   quorvel_alphabet_ratio [--megabytes N] [--rounds N] [--locales L] [--program PATH]
//
// The work happens in a scratch folder under $TMPDIR (or /tmp), removed at the end.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unicode/coll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "alphabet/collation_keys.h"
#include "alphabet/letter_index.h"
#include "alphabet/visible_text.h"
#include "realistic_data.h"
#include "run_stats.h"
#include "spawned_run.h"
#include "support/scratch_dir.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs the program in folder on `threads` threads, its standard error to err.
Spawned spawnOn(const std::vector<std::string>& argv, const fs::path& folder, unsigned threads,
                const std::string& err = "/dev/null") {
  return spawn(argv, folder, "/dev/null", err, "QUORVEL_THREADS=" + std::to_string(threads));
}

struct Timed {
  std::vector<double> seconds;
  double peakMiB = 0;
};

bool runs(const fs::path& base, const std::vector<std::string>& argv, unsigned threads, int rounds,
          Timed& timed) {
  for (int round = 0; round < rounds; ++round) {
    const fs::path folder = base / "run";
    fs::create_directories(folder);
    fs::create_hard_link(base / "data.htl", folder / "quorvel.htl");
    Spawned run = spawnOn(argv, folder, threads);
    fs::remove_all(folder);
    if (!run.ok) return false;
    timed.seconds.push_back(run.seconds);
    timed.peakMiB = std::max(timed.peakMiB, run.peakMiB);
  }
  return true;
}

// The ICU calls of a run over the work file's lines, on one thread: each
// line's text read and its collation key made (the sort), then its text read
// again, compared with the line's before it and filed under its bucket (the
// pages' plan).
double icuSeconds(const fs::path& workFile, int keyColumn, const std::string& locales) {
  CollationKeys keys(locales);
  LetterIndex index(locales);
  std::ifstream in(workFile, std::ios::binary);
  std::string key;
  icu::UnicodeString last;
  std::size_t filed = 0;
  Clock::time_point start = Clock::now();
  for (std::string line; std::getline(in, line);) {
    line.push_back('\n');
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
    key.clear();
    keys.append(bytes, keyColumn, key);
    icu::UnicodeString text = visibleText(bytes, keyColumn);
    UErrorCode status = U_ZERO_ERROR;
    filed += keys.collator().compare(last, text, status) == UCOL_GREATER ? 0 : 1;
    filed += index.bucketOf(text) > 0 ? 1 : 0;
    last = std::move(text);
  }
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("  (%zu answers)\n", filed);
  return took;
}
// A data file of `bytes` whose every title is U+FDFA `count` times and a
// number: three bytes a character whose collation key takes about forty
// (2,562 bytes of key for the 183 bytes of a title of sixty).
std::uint64_t writeLongKeyData(const fs::path& path, std::uint64_t bytes, int count) {
  std::ofstream out(path, std::ios::binary);
  std::string ligatures;
  for (int i = 0; i < count; ++i) ligatures += "\xEF\xB7\xBA";
  std::uint64_t written = 0;
  for (std::uint64_t n = 0; written < bytes; ++n) {
    const std::string line = "<a href=\"https://example.org/" + std::to_string(n) + "\">" +
                             ligatures + std::to_string(n % 1000) + "</a><br>\n";
    out << line;
    written += line.size();
  }
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t megabytes = 300;
  int rounds = 1;
  std::string locales = "de";
  std::string program = QUORVEL_PROGRAM;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string arg = argv[i];
    if (arg == "--megabytes") megabytes = std::strtoull(argv[i + 1], nullptr, 10);
    if (arg == "--rounds") rounds = std::atoi(argv[i + 1]);
    if (arg == "--locales") locales = argv[i + 1];
    if (arg == "--program") program = argv[i + 1];
  }
  if (argc % 2 == 0 || megabytes == 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: %s [--megabytes N] [--rounds N] [--locales L] [--program PATH]\n",
                 argv[0]);
    return 2;
  }
  ScratchDir scratch("quorvel-alphabet-ratio");
  const fs::path base = scratch.path();
  GeneratedData data = writeRealisticData("data.htl", megabytes << 20);
  std::printf("data: %.1f MB, %llu lines; %d round%s; --alphabet %s\n",
              static_cast<double>(data.bytes) / (1 << 20),
              static_cast<unsigned long long>(data.lines), rounds, rounds == 1 ? "" : "s",
              locales.c_str());
  std::printf("%-7s %22s %22s %9s %10s %10s\n", "threads", "A-Z ms min/median",
              "alphabet ms min/median", "ratio", "A-Z MiB", "alpha MiB");
  const std::vector<std::string> plain = {program, "--batch", "--letter-pages"};
  std::vector<std::string> alphabet = plain;
  alphabet.insert(alphabet.end(), {"--alphabet", locales});
  double alphabetOneThread = 0;
  for (unsigned threads : {1U, 4U}) {
    Timed a;
    Timed b;
    if (!runs(base, plain, threads, rounds, a) || !runs(base, alphabet, threads, rounds, b)) {
      std::fprintf(stderr, "the program failed\n");
      return 1;
    }
    if (threads == 1) alphabetOneThread = median(b.seconds);
    std::printf("%-7u %10.1f /%10.1f %10.1f /%10.1f %8.2fx %10.1f %10.1f\n", threads,
                minimum(a.seconds) * 1e3, median(a.seconds) * 1e3, minimum(b.seconds) * 1e3,
                median(b.seconds) * 1e3, median(b.seconds) / median(a.seconds), a.peakMiB,
                b.peakMiB);
    std::fflush(stdout);
  }
  // The work file of one more run, for the ICU calls alone.
  const fs::path folder = base / "icu";
  fs::create_directories(folder);
  fs::create_hard_link(base / "data.htl", folder / "quorvel.htl");
  const std::string err = (base / "icu.err").string();
  if (!spawnOn(alphabet, folder, 1, err).ok) return 1;
  std::ifstream said(err);
  const std::string text((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
  const std::string from = "from column ";
  const int keyColumn = std::atoi(text.c_str() + text.find(from) + from.size()) - 1;
  const double icu = icuSeconds(folder / "quorvel.wrk", keyColumn, locales);
  std::printf(
      "ICU calls for every entry (its text read twice, a key, a comparison, a bucket), one thread: "
      "%.1f ms, %.0f%% of the "
      "one-thread run with --alphabet\n",
      icu * 1e3, 100 * icu / alphabetOneThread);
  // Titles of sixty ligatures, and of three hundred, near the longest a
  // data-file line holds, whose records outgrow half a merge's read buffer.
  for (int count : {60, 300}) {
    const std::uint64_t longKeys =
        writeLongKeyData(base / "data.htl", (megabytes << 20) / 5, count);
    Timed keyed;
    if (!runs(base, alphabet, 4, 1, keyed)) return 1;
    std::printf(
        "titles of %d ligatures, keys 14 times their bytes, %.1f MB, 4 threads: %.1f ms, %.1f "
        "MiB\n",
        count, static_cast<double>(longKeys) / (1 << 20), keyed.seconds.front() * 1e3,
        keyed.peakMiB);
  }
  return 0;
}
