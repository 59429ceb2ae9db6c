#include "index/pages_on_threads.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/file_failure.h"
#include "core/file_slots.h"
#include "core/letters.h"
#include "core/output_block.h"
#include "core/parallelism.h"
#include "core/thread_state.h"
#include "index/column_split.h"
#include "index/page_parts.h"
#include "index/page_writer.h"
#include "index/sorted_lines.h"

namespace {
// One letter page from its first line to its last, as the one-thread writer
// writes it. False on a read or write failure.
bool writeLetterPage(const RunContext& ctx, const PlannedPage& page, FileSlot& slot) {
  RunState own = threadState(ctx.state);
  SortedLines lines(own);
  lines.startRange(page.begin, page.end);
  OutputBlock out(own, slot);
  BlockSink sink(out);
  writePageOpening(ctx.settings, own.letterTally, page.letter, sink);
  // A.htm counts its first entry 1; a later page counts its first 0, the
  // letter change having taken the count back after counting that entry.
  own.pageEntryCount = page.first ? 0 : ~std::uint32_t{0};
  for (;;) {
    SortedLines::Result result = lines.readLine();
    if (result == SortedLines::Result::kReadError) return false;
    if (result == SortedLines::Result::kEnd) break;
    ++own.pageEntryCount;
    splitColumn(own, keyCharacter(lines.head(), own.keyColumn), sink);
    writePageEntry(own, ctx.settings, lines, out, sink);
    if (out.failed()) return false;
  }
  // A page closed by a letter change has counted that change's line too.
  std::uint32_t count = page.last ? own.pageEntryCount : own.pageEntryCount + 1;
  writePageClosing(ctx.settings, own.letterTally, page.letter, count, sink);
  out.writeOut();
  if (!out.failed()) startWriteOut(own, slot);
  return !out.failed();
}

// The pages shared out among the threads, the largest first, each to the
// thread with the least so far.
std::vector<std::vector<std::size_t>> shareOut(const std::vector<PlannedPage>& pages,
                                               unsigned threads) {
  std::vector<std::size_t> order(pages.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto size = [&](std::size_t i) { return pages[i].end - pages[i].begin; };
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return size(a) > size(b); });
  std::vector<std::vector<std::size_t>> shares(threads);
  std::vector<std::uint64_t> load(threads, 0);
  for (std::size_t page : order) {
    std::size_t least =
        static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
    shares[least].push_back(page);
    load[least] += size(page) + 1;
  }
  return shares;
}

std::string pageName(char letter) {
  std::string name = page_writer::kFirstPageName;
  name[0] = letter;
  return name;
}

std::string secondNameOf(const std::string& name) {
  std::string second = name;
  second[0] = lowerAscii(second[0]);
  return second;
}

// Removes the pages the attempt began: none takes a real name.
void discardPages(RunState& state, std::vector<FileSlot>& slots) {
  for (FileSlot& slot : slots) discardFile(state, slot);
}

// nullopt: the attempt is undone, for the one-thread writer.
std::optional<PhaseResult> writeLetterPages(RunContext& ctx, const PagePlan& plan) {
  RunState& state = ctx.state;
  const std::vector<PlannedPage>& pages = plan.pages;
  // Files are made and put in place on this thread, in the order the
  // one-thread writer makes them; the threads only write into them.
  std::vector<FileSlot> slots(pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    std::string name = pageName(pages[i].letter);
    if (!createExactFile(state, slots[i], name) || refusesFile(secondNameOf(name)) != 0) {
      discardPages(state, slots);
      return std::nullopt;
    }
  }
  unsigned threads = std::min<unsigned>(threadsFor(state.parallelism, plan.ranges.back().end),
                                        static_cast<unsigned>(pages.size()));
  std::vector<std::vector<std::size_t>> shares = shareOut(pages, threads);
  std::vector<char> written(pages.size(), 0);
  runJobs(threads, [&](unsigned thread) {
    for (std::size_t page : shares[thread]) {
      written[page] = writeLetterPage(ctx, pages[page], slots[page]) ? 1 : 0;
    }
  });
  bool complete = std::all_of(written.begin(), written.end(), [](char w) { return w != 0; });
  for (FileSlot& slot : slots) {
    closeFile(state, slot);
    if (slot.writeError != 0) complete = false;
  }
  if (!complete) {
    discardPages(state, slots);
    return std::nullopt;
  }
  // From here on as the one-thread writer ends: the letters as each page
  // opens, then every page put in place, which can still fail.
  for (const PlannedPage& page : pages) {
    ctx.screen.putChar(static_cast<std::uint8_t>(page.letter));
    ctx.screen.present();
  }
  std::vector<FinishedFile> finished(slots.size());
  std::transform(slots.begin(), slots.end(), finished.begin(),
                 [](FileSlot& slot) { return finishedFile(slot, secondNameOf(slot.name)); });
  std::string failedName;
  if (!putInPlace(state, finished, failedName)) {
    return reportFileFailure(ctx, FileAction::kCreate, failedName, state.lastError);
  }
  ctx.screen.printLine("");
  ctx.screen.printLine("");
  ctx.screen.printLine(page_writer::kLetterPagesDone);
  return PhaseResult{};
}

// One range of the sorted file written at its offset in the large file.
bool writeLargeFileRange(const RunContext& ctx, LineRange range, std::uint64_t offset) {
  RunState own = threadState(ctx.state);
  SortedLines lines(own);
  lines.startRange(range.begin, range.end);
  OutputBlock out(own, own.outputFile, offset);
  BlockSink sink(out);
  for (;;) {
    SortedLines::Result result = lines.readLine();
    if (result == SortedLines::Result::kReadError) return false;
    if (result == SortedLines::Result::kEnd) break;
    writePageEntry(own, ctx.settings, lines, out, sink);
    if (out.failed()) return false;
  }
  out.writeOut();
  return !out.failed();
}

std::optional<PhaseResult> writeLargeFile(RunContext& ctx, const PagePlan& plan) {
  RunState& state = ctx.state;
  if (!createFile(state, state.outputFile, kLargeFileName)) return std::nullopt;
  std::vector<char> written(plan.ranges.size(), 0);
  runJobs(static_cast<unsigned>(plan.ranges.size()), [&](unsigned i) {
    written[i] = writeLargeFileRange(ctx, plan.ranges[i], plan.offsets[i]) ? 1 : 0;
  });
  if (!std::all_of(written.begin(), written.end(), [](char w) { return w != 0; })) {
    discardFile(state, state.outputFile);
    return std::nullopt;
  }
  ctx.screen.printLine(page_writer::kLargeFileHeading);
  ctx.screen.printLine("");
  if (!closeIntoPlace(state, state.outputFile, EarlierFile::kHeld)) {
    return reportFileFailure(ctx, FileAction::kWrite, state.outputFile.name,
                             state.outputFile.writeError);
  }
  ctx.screen.printLine(page_writer::kLargeFileDone);
  return PhaseResult{};
}
}  // namespace

std::optional<PhaseResult> writePagesOnThreads(RunContext& ctx, const PagePlan& plan) {
  // The sorted file is read to its end either way, as the one-thread writer reads it.
  std::optional<PhaseResult> end =
      ctx.settings.letterPages() ? writeLetterPages(ctx, plan) : writeLargeFile(ctx, plan);
  if (end) closeFile(ctx.state, ctx.state.inputFile);
  return end;
}
