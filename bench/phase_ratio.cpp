// How close each data phase comes to the physical limit: the scan (both passes
// and the work file) and the pages (letter pages, and the one large file),
// each timed round by round beside a copy that reads its input as often as
// the phase did and writes as many bytes, in a fresh folder and in a folder
// that holds the previous run's outputs.
//
// Each timed run starts after sync(), untimed: the write-back of the runs
// before it does not fall into its time.
//
//   quorvel_ratio [--megabytes N] [--rounds N] [--threads N] [--program PATH]
//
// --threads N runs the phases on N threads (1 to 4) whatever the input's
// size; without it they take what the machine and the input give them.
// Last, it times the whole program (the one built beside it, or --program)
// as a script runs it, in a fresh folder and over its own earlier outputs.
// The work happens in a scratch folder under $TMPDIR (or /tmp), removed at the end.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "copy_baseline.h"
#include "core/parallelism.h"
#include "index/final_phase.h"
#include "realistic_data.h"
#include "run_stats.h"
#include "support/run_harness.h"
#include "support/scratch_dir.h"
#include "workfile/build_work_file.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
  std::uint64_t megabytes = 100;
  int rounds = 5;
  Parallelism parallelism;
  std::string program = QUORVEL_PROGRAM;
};

bool parseOptions(int argc, char** argv, Options& options) {
  // Every option takes a value: they come in pairs.
  for (int i = 1; i < argc; i += 2) {
    std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--megabytes" && value) {
      options.megabytes = std::strtoull(value, nullptr, 10);
    } else if (arg == "--rounds" && value) {
      options.rounds = std::atoi(value);
    } else if (arg == "--program" && value) {
      options.program = value;
    } else if (arg == "--threads" && value) {
      std::optional<Parallelism> forced = forcedParallelism(value);
      if (!forced) return false;
      options.parallelism = *forced;
    } else {
      return false;
    }
  }
  return options.megabytes > 0 && options.rounds > 0;
}

// Bytes this process has read through read() and pread(), from /proc/self/io.
std::uint64_t bytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

struct Timings {
  std::vector<double> program;
  std::vector<double> copy;
  std::vector<double> handOff;  // what the run does after the phase, untimed
};

// The files a phase left in the current folder, hard links counted once.
std::vector<OutputFile> outputsIn(const fs::path& folder, const std::vector<std::string>& inputs) {
  std::vector<OutputFile> files;
  std::vector<std::pair<dev_t, ino_t>> seen;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (std::find(inputs.begin(), inputs.end(), name) != inputs.end()) continue;
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    std::pair<dev_t, ino_t> id{info.st_dev, info.st_ino};
    if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
    seen.push_back(id);
    files.push_back({name, static_cast<std::uint64_t>(info.st_size)});
  }
  return files;
}

// Every timed run starts with the write-back of the runs before it done, so
// that none pays for another's dirty pages.
void settle() {
  ::sync();
}

// One phase of the program, run in the current folder; false when it failed.
using Phase = std::function<bool()>;

struct PhaseCase {
  const char* label;
  std::string input;               // the file the phase reads, in the base folder
  std::vector<std::string> links;  // names it is given under in each run folder
  Phase phase;
  // What the run does next, timed apart: after the scan the user sorts, and
  // the earlier work file is freed meanwhile; after the pages the program
  // ends, freeing the pages it replaced before it has ended.
  std::function<void()> handOff;
  const char* handOffIs;    // when the user meets handOff's work
  bool runWaitsForHandOff;  // whether the program's end waits for it
};

class Bench {
 public:
  Bench(fs::path base, int rounds) : base_(std::move(base)), rounds_(rounds) {}

  // Fresh: a new folder for every round. Rerun: one folder, holding the
  // outputs of the round before (and of an untimed first run).
  bool measure(const PhaseCase& c, bool fresh, Timings& timings) {
    fs::path folder = base_ / (fresh ? "fresh" : "rerun");
    if (!fresh && !runIn(folder, c, nullptr)) return false;
    for (int round = 0; round < rounds_; ++round) {
      double elapsed = 0;
      double handOff = 0;
      std::uint64_t read = 0;
      if (!runIn(folder, c, &elapsed, &read, &handOff)) return false;
      timings.program.push_back(elapsed);
      timings.handOff.push_back(handOff);
      std::vector<OutputFile> outputs = outputsIn(folder, c.links);
      if (fresh) fs::remove_all(folder);
      if (!copy(c.input, read, outputs, timings)) return false;
    }
    if (!fresh) fs::remove_all(folder);
    return true;
  }

 private:
  bool runIn(const fs::path& folder, const PhaseCase& c, double* elapsed,
             std::uint64_t* read = nullptr, double* handOff = nullptr) {
    std::error_code ignored;
    fs::create_directories(folder);
    for (const std::string& name : c.links) {
      if (!fs::exists(folder / name)) fs::create_hard_link(base_ / c.input, folder / name);
    }
    fs::current_path(folder);
    std::uint64_t readBefore = bytesReadSoFar();
    settle();
    Clock::time_point start = Clock::now();
    bool ok = c.phase();
    Clock::time_point end = Clock::now();
    c.handOff();
    Clock::duration took = end - start;
    if (handOff) *handOff = seconds(Clock::now() - end);
    if (read) *read = bytesReadSoFar() - readBefore;
    fs::current_path(base_);
    if (elapsed) *elapsed = seconds(took);
    return ok;
  }

  // Reads the input as many whole times as the phase did (rounded), and
  // writes files of the same names and sizes in a folder of its own.
  bool copy(const std::string& input, std::uint64_t readBytes,
            const std::vector<OutputFile>& outputs, Timings& timings) {
    fs::path folder = base_ / "copy";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<OutputFile> targets = outputs;
    for (OutputFile& file : targets) file.name = (folder / file.name).string();
    std::uint64_t size = fs::file_size(base_ / input);
    int times = size == 0 ? 1 : static_cast<int>((readBytes + size / 2) / size);
    settle();
    Clock::time_point start = Clock::now();
    bool ok = baseline_.run((base_ / input).string(), std::max(times, 1), targets);
    timings.copy.push_back(seconds(Clock::now() - start));
    fs::remove_all(folder);
    return ok;
  }

  fs::path base_;
  int rounds_;
  CopyBaseline baseline_;
};

struct Row {
  std::string label;
  std::string folder;
  Timings timings;
  const char* handOffIs;
  bool runWaitsForHandOff;
};

// The phase and its hand-off, round by round: what the user waits for when
// the program's end waits for the hand-off.
std::vector<double> withHandOff(const Timings& t) {
  std::vector<double> sums = t.program;
  for (std::size_t i = 0; i < sums.size(); ++i) sums[i] += t.handOff[i];
  return sums;
}

void printRows(const std::vector<Row>& rows) {
  std::printf("%-14s %-6s %21s %21s %17s\n", "phase", "folder", "program ms min/median",
              "copy ms min/median", "ratio min/median");
  for (const Row& row : rows) {
    const Timings& t = row.timings;
    double pmin = minimum(t.program) * 1e3, pmed = median(t.program) * 1e3;
    double cmin = minimum(t.copy) * 1e3, cmed = median(t.copy) * 1e3;
    std::printf("%-14s %-6s %10.1f /%9.1f %10.1f /%9.1f %8.2f /%7.2f\n", row.label.c_str(),
                row.folder.c_str(), pmin, pmed, cmin, cmed, pmin / cmin, pmed / cmed);
  }
  for (std::size_t i = 0; i + 1 < rows.size(); i += 2) {
    double fresh = median(rows[i].timings.program);
    double rerun = median(rows[i + 1].timings.program);
    std::printf(
        "%s: a rerun takes %+.1f %% against a first run (medians); freeing what it "
        "replaced, %s: %.1f ms",
        rows[i].label.c_str(), (rerun / fresh - 1) * 100, rows[i + 1].handOffIs,
        median(rows[i + 1].timings.handOff) * 1e3);
    if (rows[i].runWaitsForHandOff) {
      double freshEnd = median(withHandOff(rows[i].timings));
      double rerunEnd = median(withHandOff(rows[i + 1].timings));
      std::printf("; until the program has ended, a rerun takes %+.1f %%",
                  (rerunEnd / freshEnd - 1) * 100);
    }
    std::printf("\n");
  }
}
// The whole program as a script runs it, sort included: a first run in a
// fresh folder, and a rerun in a folder holding the outputs of the run
// before, round by round. The time ends when the program does, as a script's
// next command starts then.
class WholeRuns {
 public:
  WholeRuns(fs::path base, std::string program, const Parallelism& parallelism)
      : base_(std::move(base)), program_(std::move(program)) {
    if (parallelism.threads != 0)
      threads_ = "QUORVEL_THREADS=" + std::to_string(parallelism.threads);
  }

  bool measure(int rounds) {
    fs::path rerun = base_ / "whole-rerun";
    if (!runIn(rerun, nullptr)) return false;
    for (int round = 0; round < rounds; ++round) {
      fs::path fresh = base_ / "whole-fresh";
      double elapsed = 0;
      if (!runIn(fresh, &elapsed)) return false;
      fresh_.push_back(elapsed);
      fs::remove_all(fresh);
      if (!runIn(rerun, &elapsed)) return false;
      rerun_.push_back(elapsed);
    }
    fs::remove_all(rerun);
    return true;
  }

  void print() const {
    std::printf(
        "whole batch run, sort included: first run %.1f / %.1f ms, rerun %.1f / %.1f ms "
        "(min/median): a rerun takes %+.1f %% against a first run (medians)\n",
        minimum(fresh_) * 1e3, median(fresh_) * 1e3, minimum(rerun_) * 1e3, median(rerun_) * 1e3,
        (median(rerun_) / median(fresh_) - 1) * 100);
  }

 private:
  bool runIn(const fs::path& folder, double* elapsed) {
    fs::create_directories(folder);
    if (!fs::exists(folder / "quorvel.htl")) {
      fs::create_hard_link(base_ / "data.htl", folder / "quorvel.htl");
    }
    std::string command = "cd '" + folder.string() + "' && " + threads_ + " '" + program_ +
                          "' --batch --letter-pages < /dev/null > /dev/null 2>&1";
    settle();
    Clock::time_point start = Clock::now();
    int status = std::system(command.c_str());
    if (elapsed) *elapsed = seconds(Clock::now() - start);
    return status == 0;
  }

  fs::path base_;
  std::string program_;
  std::string threads_;
  std::vector<double> fresh_;
  std::vector<double> rerun_;
};
}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s [--megabytes N] [--rounds N] [--threads 1-4] [--program PATH]\n",
                 argv[0]);
    return 2;
  }
  ScratchDir scratch("quorvel-ratio");
  fs::path base = scratch.path();

  GeneratedData data = writeRealisticData("data.htl", options.megabytes << 20);
  if (data.bytes == 0) {
    std::fprintf(stderr, "could not write the data file in %s\n", base.c_str());
    return 1;
  }
  unsigned threads = threadsFor(options.parallelism, data.bytes);
  std::printf(
      "data: %.1f MB, %llu lines (%.0f per MB), %llu entries; %d rounds, %u thread%s (%u cores)\n",
      static_cast<double>(data.bytes) / (1 << 20), static_cast<unsigned long long>(data.lines),
      static_cast<double>(data.lines) / (static_cast<double>(data.bytes) / (1 << 20)),
      static_cast<unsigned long long>(data.entries), options.rounds, threads,
      threads == 1 ? "" : "s", usableCores());

  std::int16_t keyColumn = 0;
  const Parallelism parallelism = options.parallelism;
  // The scan's run outlives its timing: its end waits for the earlier work
  // file to be freed, which the program does during the sort.
  std::unique_ptr<SilentRun> scanRun;
  auto scan = [&keyColumn, &scanRun, parallelism] {
    scanRun = std::make_unique<SilentRun>();
    RunContext& ctx = scanRun->ctx;
    ctx.state.parallelism = parallelism;
    if (buildWorkFile(ctx)) return false;
    keyColumn = ctx.state.keyColumn;
    return true;
  };
  auto sortHandOff = [&scanRun] { scanRun.reset(); };
  // The pages' run outlives their timing too: what they replaced is held
  // open until the program ends, which frees it.
  std::unique_ptr<SilentRun> pagesRun;
  auto pages = [&keyColumn, &pagesRun, parallelism](std::uint16_t fileType) {
    return [&keyColumn, &pagesRun, fileType, parallelism] {
      pagesRun = std::make_unique<SilentRun>();
      RunContext& ctx = pagesRun->ctx;
      ctx.state.parallelism = parallelism;
      ctx.settings.fileType = static_cast<FileType>(fileType);
      ctx.state.keyColumn = keyColumn;
      return !runFinalPhase(ctx);
    };
  };
  auto programEnd = [&pagesRun] { pagesRun.reset(); };

  // The sorted file, once, with the sort the program recommends.
  fs::create_directories(base / "first");
  fs::create_hard_link(base / "data.htl", base / "first" / "quorvel.htl");
  fs::current_path(base / "first");
  if (!scan()) return 1;
  sortHandOff();
  std::string sort =
      "LC_ALL=C sort -s -k1." + std::to_string(keyColumn + 1) + " quorvel.wrk > ../sorted.wrk";
  Clock::time_point sortStart = Clock::now();
  if (std::system(sort.c_str()) != 0) {
    std::fprintf(stderr, "the sort failed: %s\n", sort.c_str());
    return 1;
  }
  double sortTime = seconds(Clock::now() - sortStart);
  std::printf("work file: %.1f MB, sort column %d; %s took %.2f s\n",
              static_cast<double>(fs::file_size("quorvel.wrk")) / (1 << 20), keyColumn + 1,
              sort.c_str(), sortTime);
  fs::current_path(base);
  fs::remove_all(base / "first");

  std::vector<PhaseCase> cases = {
      {"scan", "data.htl", {"quorvel.htl"}, scan, sortHandOff, "during the sort", false},
      {"letter pages",
       "sorted.wrk",
       {"wrk.wrk"},
       pages(1),
       programEnd,
       "as the program ends",
       true},
      {"large file", "sorted.wrk", {"wrk.wrk"}, pages(0), programEnd, "as the program ends", true},
  };
  Bench bench(base, options.rounds);
  std::vector<Row> rows;
  for (const PhaseCase& c : cases) {
    for (bool fresh : {true, false}) {
      Row row{c.label, fresh ? "fresh" : "rerun", {}, c.handOffIs, c.runWaitsForHandOff};
      if (!bench.measure(c, fresh, row.timings)) {
        std::fprintf(stderr, "%s failed in a %s folder\n", c.label, row.folder.c_str());
        return 1;
      }
      rows.push_back(std::move(row));
    }
  }
  printRows(rows);
  WholeRuns whole(base, options.program, parallelism);
  if (!whole.measure(options.rounds)) {
    std::fprintf(stderr, "the program failed: %s --batch --letter-pages\n",
                 options.program.c_str());
    return 1;
  }
  whole.print();
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory of this process: %.1f MiB\n",
              static_cast<double>(usage.ru_maxrss) / 1024);
  return 0;
}
