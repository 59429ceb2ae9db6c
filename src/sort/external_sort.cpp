#include "sort/external_sort.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "core/descriptor_io.h"
#include "core/parallelism.h"
#include "sort/run_formation.h"
#include "sort/run_merge.h"
#include "sort/run_store.h"

namespace {
constexpr std::size_t kLargestMergeBuffer = std::size_t{1} << 20;
constexpr std::size_t kSmallestMergeBuffer = std::size_t{16} << 10;

// How the budget is shared: each thread gets an equal part, which holds a
// block, its line table and a write buffer while runs are made, and a read
// buffer per run it merges afterwards.
struct Plan {
  unsigned threads = 1;
  std::size_t perThread = 0;
  std::size_t blockBytes = 0;
  std::size_t recordBytes = 0;  // what a fill of records from a block holds
  std::size_t maxLines = 0;
  std::size_t writeBuffer = 0;
  std::size_t mergeBuffer = 0;  // the least a run's read buffer gets
  std::size_t fanIn = 2;        // the most runs one merge reads
  bool inMemory = false;        // the runs kept in memory beside the input
};

Plan makePlan(std::uint64_t size, bool records, const SortLimits& limits) {
  Plan plan;
  plan.threads = std::clamp(limits.threads, 1u, kMostThreads);
  plan.perThread = std::max<std::size_t>(limits.memory / plan.threads, 4096);
  // The whole input and its runs both in memory: two copies and the tables.
  // Records are larger than their lines by keys of unknown length: they are
  // always kept in a file, and a block shares its part with its records.
  plan.inMemory = !records && size + 1 <= limits.memory / 8 * 3;
  plan.blockBytes = plan.inMemory
                        ? static_cast<std::size_t>(size / plan.threads) + plan.perThread / 16
                        : plan.perThread / (records ? 6 : 2);
  plan.recordBytes = plan.perThread / 3;
  // A line takes two entries of 16 bytes (the table and the radix sort's
  // other half): 5/16 of the part hold them for one line per 26 bytes of
  // block; blocks of shorter lines make several runs.
  plan.maxLines = std::max<std::size_t>(plan.perThread / 16 * 5 / (2 * sizeof(SortLine)), 1);
  plan.writeBuffer = std::clamp<std::size_t>(plan.perThread / 16, 1024, kLargestMergeBuffer);
  plan.mergeBuffer = std::min(kSmallestMergeBuffer, plan.perThread / 16);
  plan.fanIn = std::max<std::size_t>(plan.perThread / plan.mergeBuffer - 2, 2);
  return plan;
}

// The most runs one merge may read: fewer than the plan's when their longest
// line makes each read buffer grow (to twice the line at most), so that the
// buffers of a merge still fit a thread's part.
std::size_t fanInFor(const Plan& plan, std::span<const Run> runs) {
  std::size_t longest = 0;
  for (const Run& run : runs) longest = std::max(longest, run.longest);
  const std::size_t perRun = std::max(plan.mergeBuffer, 2 * longest);
  return std::clamp<std::size_t>(plan.perThread / perRun, 4, plan.fanIn + 2) - 2;
}

std::size_t mergeBufferFor(const Plan& plan, std::size_t runs) {
  return std::clamp(plan.perThread / (runs + 2), plan.mergeBuffer, kLargestMergeBuffer);
}

FileError runsFailure(const RunStore& store, FileAction action, int error) {
  return {action, store.name(), error};
}

// What the sort orders by: the lines' bytes from a column, or the keys that
// the caller's objects give them, one a thread of the plan.
struct Keying {
  std::size_t skip = 0;
  const LineKeysMaker* maker = nullptr;
  std::vector<std::unique_ptr<LineKeys>> keys;
  bool records() const { return maker != nullptr; }
};

// Turns each thread's block into records a fill at a time, each fill sorted
// into runs at the next stretch of the store, until every block is done.
// The runs come out in the store's order, which within a round need not be
// the file's: records never tie, their offsets settle equal keys.
int formRecordRuns(std::span<const Block> blocks, unsigned filled, const Keying& keying,
                   const Plan& plan, std::span<const std::string> cuts,
                   std::vector<std::unique_ptr<RunFormer>>& formers, std::vector<Block>& records,
                   std::uint64_t& stored, RunStore& store, std::vector<Run>& runs) {
  std::vector<std::size_t> next(filled, 0);
  for (bool more = true; more;) {
    runJobs(filled, [&](unsigned t) {
      next[t] = makeRecords(blocks[t], next[t], plan.recordBytes, *keying.keys[t], records[t]);
    });
    for (unsigned t = 0; t < filled; ++t) {
      records[t].offset = stored;
      stored += records[t].used;
    }
    std::vector<std::vector<Run>> made(filled);
    std::vector<int> errors(filled, 0);
    runJobs(filled,
            [&](unsigned t) { errors[t] = formers[t]->form(records[t], cuts, store, made[t]); });
    more = false;
    for (unsigned t = 0; t < filled; ++t) {
      if (errors[t] != 0) return errors[t];
      std::move(made[t].begin(), made[t].end(), std::back_inserter(runs));
      more = more || next[t] < blocks[t].used;
    }
  }
  return 0;
}

// Reads the input in rounds of a block a thread, each thread sorting its
// block into runs; the runs come out in file order (with keys, as
// formRecordRuns makes them).
FileStatus formRuns(const OpenFile& input, std::uint64_t size, const Keying& keying,
                    const Plan& plan, std::span<const std::string> cuts, RunStore& store,
                    std::vector<Run>& runs) {
  std::vector<Block> blocks(plan.threads);
  std::vector<Block> records(keying.records() ? plan.threads : 0);
  std::uint64_t stored = 0;
  std::vector<std::unique_ptr<RunFormer>> formers;
  for (unsigned t = 0; t < plan.threads; ++t) {
    formers.push_back(std::make_unique<RunFormer>(keying.skip, keying.records(), plan.maxLines,
                                                  plan.writeBuffer));
  }
  std::vector<std::uint8_t> carry;
  std::uint64_t at = 0;
  while (at < size) {
    unsigned filled = 0;
    for (; filled < plan.threads && at < size; ++filled) {
      blocks[filled].bytes.resize(std::max(blocks[filled].bytes.size(), plan.blockBytes));
      if (int error = readBlock(input.fd, size, at, blocks[filled], carry)) {
        return FileError{FileAction::kRead, std::string(input.name), error};
      }
    }
    if (keying.records()) {
      if (int error = formRecordRuns(blocks, filled, keying, plan, cuts, formers, records, stored,
                                     store, runs)) {
        return runsFailure(store, FileAction::kWrite, error);
      }
      continue;
    }
    std::vector<std::vector<Run>> made(filled);
    std::vector<int> errors(filled, 0);
    runJobs(filled,
            [&](unsigned t) { errors[t] = formers[t]->form(blocks[t], cuts, store, made[t]); });
    for (unsigned t = 0; t < filled; ++t) {
      if (errors[t] != 0) return runsFailure(store, FileAction::kWrite, errors[t]);
      std::move(made[t].begin(), made[t].end(), std::back_inserter(runs));
    }
  }
  return {};
}

// Merges consecutive runs a fan-in at a time into a new store, threads
// taking the groups in turn, until one merge can read them all.
FileStatus mergeDown(const Plan& plan, std::size_t skip, std::unique_ptr<RunStore>& store,
                     std::vector<Run>& runs) {
  for (std::size_t fanIn = fanInFor(plan, runs); runs.size() > fanIn;
       fanIn = fanInFor(plan, runs)) {
    auto next = std::make_unique<RunStore>();
    if (int error = next->createFile()) return runsFailure(*next, FileAction::kCreate, error);
    std::size_t groups = (runs.size() + fanIn - 1) / fanIn;
    std::vector<Run> merged(groups);
    std::vector<MergeResult> results(plan.threads);
    const WriteAt write = [&next](std::uint64_t at, std::span<const std::uint8_t> bytes) {
      return next->writeAt(at, bytes);
    };
    runJobs(plan.threads, [&](unsigned t) {
      for (std::size_t g = t; g < groups && !results[t].failed(); g += plan.threads) {
        std::size_t first = g * fanIn;
        std::size_t last = std::min(first + fanIn, runs.size());
        std::vector<Segment> segments;
        Run& group = merged[g];
        group.whole = {runs[first].whole.begin, runs[last - 1].whole.end};
        group.bounds.assign(runs[first].bounds.size(), group.whole.begin);
        group.heads.assign(runs[first].heads.size(), 0);
        group.longest = 0;
        for (std::size_t r = first; r < last; ++r) {
          segments.push_back(runs[r].whole);
          for (std::size_t k = 0; k < group.bounds.size(); ++k) {
            group.bounds[k] += runs[r].bounds[k] - runs[r].whole.begin;
          }
          for (std::size_t k = 0; k < group.heads.size(); ++k) group.heads[k] += runs[r].heads[k];
          group.longest = std::max(group.longest, runs[r].longest);
        }
        results[t] = mergeSegments(*store, segments, skip, mergeBufferFor(plan, segments.size()),
                                   write, group.whole.begin);
      }
    });
    for (const MergeResult& result : results) {
      if (result.readError != 0) return runsFailure(*store, FileAction::kRead, result.readError);
      if (result.writeError != 0) return runsFailure(*next, FileAction::kWrite, result.writeError);
    }
    store = std::move(next);
    runs = std::move(merged);
  }
  return {};
}

// The last merge: each thread merges one key range of every run into its
// place in the output, records cut back to their lines.
FileStatus mergeInto(const OpenFile& output, const Plan& plan, const Keying& keying,
                     const RunStore& store, std::span<const Run> runs) {
  std::size_t parts = runs.empty() ? 1 : runs[0].bounds.size() + 1;
  std::vector<std::vector<Segment>> segments(parts);
  std::vector<std::uint64_t> offsets(parts + 1, 0);
  for (std::size_t part = 0; part < parts; ++part) {
    offsets[part + 1] = offsets[part];
    for (const Run& run : runs) {
      segments[part].push_back({run.partBegin(part), run.partEnd(part)});
      offsets[part + 1] += segments[part].back().size() - run.heads[part];
    }
  }
  const MergeOutput form = keying.records() ? MergeOutput::kAfterHead : MergeOutput::kWhole;
  const WriteAt write = [fd = output.fd](std::uint64_t at, std::span<const std::uint8_t> bytes) {
    return writeAll(fd, at, bytes);
  };
  std::vector<MergeResult> results(parts);
  const std::size_t buffer = mergeBufferFor(plan, runs.size());
  runJobs(static_cast<unsigned>(parts), [&](unsigned part) {
    results[part] =
        mergeSegments(store, segments[part], keying.skip, buffer, write, offsets[part], form);
  });
  for (const MergeResult& result : results) {
    if (result.readError != 0) return runsFailure(store, FileAction::kRead, result.readError);
    if (result.writeError != 0) {
      return FileError{FileAction::kWrite, std::string(output.name), result.writeError};
    }
  }
  return {};
}

// Sorts with the plan and the keying: the cuts sampled, the runs formed, then
// merged down and into the output.
FileStatus sortWith(const OpenFile& input, std::uint64_t size, Keying& keying,
                    const OpenFile& output, const SortLimits& limits) {
  if (size == 0) return {};
  const Plan plan = makePlan(size, keying.records(), limits);
  while (keying.records() && keying.keys.size() < plan.threads) {
    keying.keys.push_back((*keying.maker)());
  }
  std::vector<std::string> cuts;
  LineKeys* sampleKeys = keying.records() ? keying.keys.front().get() : nullptr;
  if (int error = sampleCuts(input.fd, size, keying.skip, sampleKeys, plan.threads, cuts)) {
    return FileError{FileAction::kRead, std::string(input.name), error};
  }
  auto store = std::make_unique<RunStore>();
  if (plan.inMemory) {
    store->holdInMemory(size + 1);
  } else if (int error = store->createFile()) {
    return runsFailure(*store, FileAction::kCreate, error);
  }
  std::vector<Run> runs;
  if (FileStatus formed = formRuns(input, size, keying, plan, cuts, *store, runs); !formed) {
    return formed;
  }
  if (FileStatus merged = mergeDown(plan, keying.skip, store, runs); !merged) return merged;
  return mergeInto(output, plan, keying, *store, runs);
}
}  // namespace

FileStatus sortLines(const OpenFile& input, std::uint64_t size, std::size_t skip,
                     const OpenFile& output, const SortLimits& limits) {
  Keying keying;
  keying.skip = skip;
  return sortWith(input, size, keying, output, limits);
}

FileStatus sortLinesByKey(const OpenFile& input, std::uint64_t size, const LineKeysMaker& keys,
                          const OpenFile& output, const SortLimits& limits) {
  Keying keying;
  keying.maker = &keys;
  return sortWith(input, size, keying, output, limits);
}
