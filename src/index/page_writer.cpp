#include "index/pages.h"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <string>
#include <vector>

#include "core/file_failure.h"
#include "core/file_slots.h"
#include "core/letters.h"
#include "core/output_block.h"
#include "core/parallelism.h"
#include "core/thread_slot.h"
#include "index/entry_writer.h"
#include "index/sorted_lines.h"
#include "markup/byte_sink.h"
#include "markup/fragments.h"
#include "markup/page_head.h"

namespace {
using namespace page_writer;

// What one thread writes with: a reader of the sorted file of its own. The
// run's context, the plan and the open files it only reads.
class PageThread {
 public:
  PageThread(const RunContext& ctx, const PagePlan& plan)
      : ctx_(ctx), plan_(plan), sorted_(threadSlot(ctx.state.inputFile)), lines_(sorted_) {}

  // The entries of the lines in range into file, from offset on. A letter
  // page is framed, with its column breaks, and closed once written: the
  // header with its letter, the top bar, the table, the bottom bar when half
  // the page's closing count passes the bottom-bar setting, the footer.
  FileStatus write(LineRange range, FileSlot& file, std::uint64_t offset, const PlannedPage* page) {
    OutputBlock out(file, offset);
    BlockSink sink(out);
    if (offset == 0) {  // a file's first bytes
      out.append(pageHead(ctx_.pageHead, page != nullptr ? page->shown : std::string_view()));
    }
    if (page != nullptr) {
      out.append(pageHeaderFor(ctx_.settings, page->shown));
      out.append(fragments::kBarOpen);
      writeBar(ctx_.settings, plan_.tally, plan_.bar, page->letter, page->indexLetter, sink);
      out.append(fragments::kBarClose);
      out.append(fragments::kEntriesOpen);
    }
    std::uint32_t count = page != nullptr ? page->firstCount : 0;
    std::vector<LineRange> parts{range};
    if (page != nullptr) parts.insert(parts.end(), page->more.begin(), page->more.end());
    for (const LineRange& part : parts) {
      lines_.startRange(part.begin, part.end);
      for (;; ++count) {
        SortedLines::Result result = lines_.readLine();
        if (result == SortedLines::Result::kReadError) return lines_.failure();
        if (result == SortedLines::Result::kEnd) break;
        // A page of an alphabet holds its own letter's entries alone.
        if (page != nullptr &&
            (!plan_.bar.empty()
                 ? count == page->entries / 2
                 : breaksColumn(plan_.tally, keyCharacter(lines_.head(), ctx_.state.keyColumn),
                                count))) {
          out.append(fragments::kColumnBreak);
        }
        writeEntry(lines_, ctx_.state.keyColumn, ctx_.settings.dropsLineEnds(), out);
        if (out.failed()) return writeStatus(file);
      }
    }
    if (page != nullptr) {
      out.append(fragments::kEntriesClose);
      if (page->closingCount / 2 > ctx_.settings.bottomSelector) {
        out.append(fragments::kBarOpen);
        writeBar(ctx_.settings, plan_.tally, plan_.bar, page->letter, page->indexLetter, sink);
      }
      out.append(fragments::kPageFooter);
    }
    out.writeOut();
    if (page == nullptr) return writeStatus(file);
    startWriteOut(file);
    return closeFile(file);
  }

 private:
  const RunContext& ctx_;
  const PagePlan& plan_;
  FileSlot sorted_;  // the sorted file's descriptor, read at offsets
  SortedLines lines_;
};

void showLetter(RunContext& ctx, const PlannedPage& page) {
  ctx.screen.printText(page.shown);
  ctx.screen.present();
}

PhaseResult writeLetterPages(RunContext& ctx, const PagePlan& plan) {
  RunState& state = ctx.state;
  const std::vector<PlannedPage>& pages = plan.pages;
  std::vector<FileSlot> slots(pages.size());
  // Pages begun and not put in place are removed: a stopped run leaves the
  // earlier pages as they were.
  auto stop = [&](const FileStatus& failed) {
    RunOutcome end = reportFileFailure(ctx, failed.failure());
    for (FileSlot& slot : slots) discardFile(slot);
    return end;
  };
  // The files are made here, in page order, as far as the first that cannot
  // be (a name that cannot take the page stops the run before any page is in
  // place); the threads only write into them.
  std::vector<FileStatus> failures(pages.size());
  std::size_t made = 0;
  for (; made < pages.size(); ++made) {
    failures[made] = createExactFile(slots[made], pages[made].fileName);
    const std::string& second = pages[made].secondName;
    if (failures[made] && !second.empty()) failures[made] = checkNewName(second);
    if (!failures[made]) break;
  }
  // On one thread each letter shows as its page opens; on several, in page
  // order once all are written, the largest pages taken first. The failure
  // reported is the first in page order: the one that writing the pages one
  // after the other meets.
  const auto threads = static_cast<unsigned>(std::min(plan.ranges.size(), made));
  std::vector<std::size_t> order(made);
  std::iota(order.begin(), order.end(), std::size_t{0});
  auto size = [&](std::size_t page) { return pages[page].bytes(); };
  std::stable_sort(order.begin(), order.end(),
                   [&](auto a, auto b) { return threads > 1 && size(a) > size(b); });
  std::atomic<std::size_t> next{0};
  runJobs(std::max(threads, 1U), [&](unsigned) {
    PageThread writer(ctx, plan);
    for (std::size_t i = next++; i < made; i = next++) {
      const PlannedPage& page = pages[order[i]];
      if (threads < 2) showLetter(ctx, page);
      FileStatus& failed = failures[order[i]];
      failed = writer.write({page.begin, page.end}, slots[order[i]], 0, &page);
      if (threads < 2 && !failed) return;
    }
  });
  for (std::size_t page = 0; page < pages.size(); ++page) {
    if (threads > 1 && page < made) showLetter(ctx, pages[page]);
    if (!failures[page]) return stop(failures[page]);
  }
  closeRead(state.inputFile);
  std::vector<FinishedFile> finished;
  // Each page also under its lower-case name, which the letter bars link.
  for (std::size_t page = 0; page < pages.size(); ++page) {
    finished.push_back(finishedFile(slots[page], pages[page].secondName));
  }
  if (FileStatus placed = putInPlace(state, finished); !placed) {
    return reportFileFailure(ctx, placed.failure());
  }
  for (std::string_view line : {std::string_view{}, std::string_view{}, kLetterPagesDone}) {
    ctx.screen.printLine(line);
  }
  return std::nullopt;
}

PhaseResult writeLargeFile(RunContext& ctx, const PagePlan& plan) {
  RunState& state = ctx.state;
  FileSlot& file = state.outputFile;
  if (FileStatus created = createFile(file, kLargeFileName); !created) {
    return reportFileFailure(ctx, created.failure());
  }
  ctx.screen.printLine(kLargeFileHeading);
  ctx.screen.printLine("");
  std::vector<FileStatus> failures(plan.ranges.size());
  const std::size_t headSize = pageHead(ctx.pageHead).size();  // before the first range
  runJobs(static_cast<unsigned>(failures.size()), [&](unsigned range) {
    FileSlot shared = threadSlot(file);
    failures[range] = PageThread(ctx, plan).write(
        plan.ranges[range], shared, plan.offsets[range] + (range > 0 ? headSize : 0), nullptr);
  });
  for (const FileStatus& failed : failures) {
    if (failed) continue;
    RunOutcome end = reportFileFailure(ctx, failed.failure());
    discardFile(file);
    return end;
  }
  closeRead(state.inputFile);
  if (FileStatus placed = closeIntoPlace(state, file, EarlierFile::kHeld); !placed) {
    return reportFileFailure(ctx, placed.failure());
  }
  ctx.screen.printLine(kLargeFileDone);
  return std::nullopt;
}
}  // namespace

PhaseResult writePages(RunContext& ctx, const PagePlan& plan) {
  return ctx.settings.letterPages() ? writeLetterPages(ctx, plan) : writeLargeFile(ctx, plan);
}
