// A whole batch run, sort included, against the copy limit of the bytes it
// moves, timed side by side round by round: quorvel.htl read twice and
// quorvel.wrk written, quorvel.wrk read and wrk.wrk written, wrk.wrk read
// and the pages written. On one thread and on four, in a fresh folder and
// over the run's own earlier files, with the peak resident memory of the
// program. Then the sort step alone against GNU sort on the same work file,
// whose bytes must be the same.
//
//   quorvel_batch_ratio [--megabytes N] [--rounds N] [--program PATH]
//
// Each timed part starts after sync(), untimed. The work happens in a scratch
// folder under $TMPDIR (or /tmp), removed at the end.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "copy_baseline.h"
#include "realistic_data.h"
#include "run_stats.h"
#include "sort/external_sort.h"
#include "spawned_run.h"
#include "support/file_helpers.h"
#include "support/scratch_dir.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The process that frees what a rerun replaced outlives the program: the
// next timed run starts when it is gone.
void waitForFreeing() {
  for (int tries = 0; tries < 6000; ++tries) {
    bool freeing = false;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::ifstream comm(entry.path() / "comm");
      std::string name;
      if (std::getline(comm, name) && name == "quorvel-free") freeing = true;
    }
    if (!freeing) return;
    ::usleep(10'000);
  }
}

// The copy limit of a batch run that left `folder`: its reads and writes in
// large plain calls, the writes into a folder of their own.
double copyLimit(const fs::path& base, const fs::path& folder, CopyBaseline& copy) {
  fs::path target = base / "copy";
  fs::remove_all(target);
  fs::create_directories(target);
  std::vector<OutputFile> pages;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.size() > 4 && name.substr(name.size() - 4) == ".htm" && !entry.is_symlink()) {
      pages.push_back({(target / name).string(), entry.file_size()});
    }
  }
  auto sized = [&](const char* name) {
    return OutputFile{(target / name).string(), fs::file_size(folder / name)};
  };
  ::sync();
  Clock::time_point start = Clock::now();
  bool ok = copy.run((folder / "quorvel.htl").string(), 2, {sized("quorvel.wrk")}) &&
            copy.run((folder / "quorvel.wrk").string(), 1, {sized("wrk.wrk")}) &&
            copy.run((folder / "wrk.wrk").string(), 1, pages);
  double took = seconds(Clock::now() - start);
  fs::remove_all(target);
  return ok ? took : -1;
}

struct Whole {
  std::vector<double> program, copy, peak;
};

bool wholeRuns(const fs::path& base, const std::string& program, unsigned threads, bool fresh,
               int rounds, Whole& whole, CopyBaseline& copy) {
  fs::path folder = base / (fresh ? "fresh" : "rerun");
  const std::string variable = "QUORVEL_THREADS=" + std::to_string(threads);
  const std::vector<std::string> argv = {program, "--batch", "--letter-pages"};
  const std::string err = (base / "run.err").string();
  auto prepare = [&] {
    waitForFreeing();
    fs::create_directories(folder);
    if (!fs::exists(folder / "quorvel.htl")) {
      fs::create_hard_link(base / "data.htl", folder / "quorvel.htl");
    }
  };
  if (!fresh) {
    prepare();
    if (!spawn(argv, folder, "/dev/null", err, variable).ok) return false;
  }
  for (int round = 0; round < rounds; ++round) {
    prepare();
    Spawned run = spawn(argv, folder, "/dev/null", err, variable);
    if (!run.ok) return false;
    whole.program.push_back(run.seconds);
    whole.peak.push_back(run.peakMiB);
    double limit = copyLimit(base, folder, copy);
    if (limit < 0) return false;
    whole.copy.push_back(limit);
    if (fresh) fs::remove_all(folder);
  }
  fs::remove_all(folder);
  return true;
}

// The sort column the program said, from its standard error.
int sortColumnSaid(const fs::path& err) {
  std::string text = readFile(err.string());
  const std::string said = "from column ";
  std::size_t at = text.find(said);
  return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + said.size());
}

// The program's sort in this process, timed; false when it failed.
bool ownSort(const fs::path& folder, int column, unsigned threads, double& took) {
  int input = ::open((folder / "quorvel.wrk").c_str(), O_RDONLY | O_CLOEXEC);
  int output = ::open((folder / "own.wrk").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  std::uint64_t size = fs::file_size(folder / "quorvel.wrk");
  fs::current_path(folder);
  ::sync();
  Clock::time_point start = Clock::now();
  bool ok = sortLines({input, "quorvel.wrk"}, size, static_cast<std::size_t>(column - 1),
                      {output, "own.wrk"}, {kSortMemory, threads})
                .ok();
  ok = ::close(output) == 0 && ok;
  took = seconds(Clock::now() - start);
  ::close(input);
  return ok;
}
}  // namespace

int main(int argc, char** argv) {
  std::uint64_t megabytes = 100;
  int rounds = 3;
  std::string program = QUORVEL_PROGRAM;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string arg = argv[i];
    if (arg == "--megabytes") megabytes = std::strtoull(argv[i + 1], nullptr, 10);
    if (arg == "--rounds") rounds = std::atoi(argv[i + 1]);
    if (arg == "--program") program = argv[i + 1];
  }
  if (argc % 2 == 0 || megabytes == 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: %s [--megabytes N] [--rounds N] [--program PATH]\n", argv[0]);
    return 2;
  }
  ScratchDir scratch("quorvel-batch-ratio");
  fs::path base = scratch.path();
  GeneratedData data = writeRealisticData("data.htl", megabytes << 20);
  std::printf("data: %.1f MB, %llu lines; %d rounds\n", static_cast<double>(data.bytes) / (1 << 20),
              static_cast<unsigned long long>(data.lines), rounds);
  CopyBaseline copy;
  std::printf("%-7s %-6s %21s %21s %17s %10s\n", "threads", "folder", "program ms min/median",
              "copy ms min/median", "ratio min/median", "peak MiB");
  for (unsigned threads : {1u, 4u}) {
    for (bool fresh : {true, false}) {
      Whole w;
      if (!wholeRuns(base, program, threads, fresh, rounds, w, copy)) {
        std::fprintf(stderr, "the program failed: %s --batch --letter-pages\n", program.c_str());
        return 1;
      }
      std::printf("%-7u %-6s %10.1f /%9.1f %10.1f /%9.1f %8.2f /%7.2f %10.1f\n", threads,
                  fresh ? "fresh" : "rerun", minimum(w.program) * 1e3, median(w.program) * 1e3,
                  minimum(w.copy) * 1e3, median(w.copy) * 1e3, minimum(w.program) / minimum(w.copy),
                  median(w.program) / median(w.copy),
                  *std::max_element(w.peak.begin(), w.peak.end()));
      std::fflush(stdout);
    }
  }

  // The sort step alone, on the work file of one more run.
  fs::path folder = base / "sort";
  fs::create_directories(folder);
  fs::create_hard_link(base / "data.htl", folder / "quorvel.htl");
  if (!spawn({program, "--batch"}, folder, "/dev/null", (base / "sort.err").string()).ok) return 1;
  int column = sortColumnSaid(base / "sort.err");
  std::vector<double> gnu;
  double gnuPeak = 0;
  const std::string key = "-k1." + std::to_string(column);
  for (int round = 0; round < rounds; ++round) {
    Spawned s = spawn({"sort", "-s", key, "quorvel.wrk"}, folder, (folder / "gnu.wrk").string(),
                      (base / "gnu.err").string(), "LC_ALL=C");
    if (!s.ok) return 1;
    gnu.push_back(s.seconds);
    gnuPeak = std::max(gnuPeak, s.peakMiB);
  }
  std::printf(
      "sort step, %.1f MB work file from column %d: LC_ALL=C sort -s %s %.1f / %.1f ms "
      "(min/median), peak %.1f MiB\n",
      static_cast<double>(fs::file_size(folder / "quorvel.wrk")) / (1 << 20), column, key.c_str(),
      minimum(gnu) * 1e3, median(gnu) * 1e3, gnuPeak);
  for (unsigned threads : {1u, 4u}) {
    std::vector<double> own;
    for (int round = 0; round < rounds; ++round) {
      double took = 0;
      if (!ownSort(folder, column, threads, took)) return 1;
      own.push_back(took);
    }
    fs::current_path(base);
    std::string compare =
        "cmp -s '" + (folder / "own.wrk").string() + "' '" + (folder / "gnu.wrk").string() + "'";
    bool same = std::system(compare.c_str()) == 0;
    std::printf("  the program's sort, %u thread%s: %.1f / %.1f ms, %.2fx GNU sort (medians); %s\n",
                threads, threads == 1 ? "" : "s", minimum(own) * 1e3, median(own) * 1e3,
                median(own) / median(gnu), same ? "the same bytes" : "BYTES DIFFER");
    if (!same) return 1;
  }
  return 0;
}
