#include "index/page_writer.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "core/file_failure.h"
#include "core/file_slots.h"
#include "core/letters.h"
#include "core/output_block.h"
#include "core/parallelism.h"
#include "index/entry_writer.h"
#include "index/sorted_lines.h"
#include "markup/byte_sink.h"
#include "markup/fragments.h"
#include "markup/letter_bar.h"

namespace {
using namespace page_writer;

// The first failure met writing a page or a range; error 0: none.
struct Failure {
  FileAction action = FileAction::kWrite;
  std::string name;
  int error = 0;
};

// The letter bars go through the same block as the entries.
class BlockSink final : public ByteSink {
 public:
  explicit BlockSink(OutputBlock& out) : out_(out) {}
  void write(std::string_view bytes) override { out_.append(bytes); }

 private:
  OutputBlock& out_;
};

// What one thread writes with: a reader of the sorted file and an error value
// of its own (the file services report into a RunState). The settings, the
// plan and the open files it only reads.
class PageThread {
 public:
  PageThread(const RunContext& ctx, const PagePlan& plan)
      : settings_(ctx.settings), plan_(plan), keyColumn_(ctx.state.keyColumn), lines_(own_, sorted_) {
    sorted_.fd = ctx.state.inputFile.fd;
    sorted_.name = ctx.state.inputFile.name;
  }

  // A letter page into its file, closed once it is written: the header with
  // its letter, the top bar, the table, the bottom bar when half the page's
  // closing count passes the bottom-bar setting, the footer.
  Failure letterPage(const PlannedPage& page, FileSlot& slot) {
    OutputBlock out(own_, slot);
    BlockSink sink(out);
    std::array<char, fragments::kPageHeader.size()> header{};
    fragments::kPageHeader.copy(header.data(), header.size());
    header[fragments::kPageHeaderLetter] = page.letter;
    out.append(std::string_view(
        header.data(), settings_.compress == 2 ? fragments::kPageHeaderCompressed : header.size()));
    out.append(fragments::kBarOpen);
    LetterBar(settings_, plan_.tally, page.letter, sink);
    out.append(fragments::kBarClose);
    out.append(fragments::kEntriesOpen);
    if (Failure failed = entries({page.begin, page.end}, out, slot.name, &page); failed.error != 0) {
      return failed;
    }
    out.append(fragments::kEntriesClose);
    if (page.closingCount / 2 > settings_.bottomSelector) {
      out.append(fragments::kBarOpen);
      LetterBar(settings_, plan_.tally, page.letter, sink);
    }
    out.append(fragments::kPageFooter);
    out.writeOut();
    startWriteOut(own_, slot);
    closeFile(own_, slot);
    return {FileAction::kWrite, slot.name, slot.writeError};
  }

  // A range of the sorted file into the large file, from the range's offset on.
  Failure largeFileRange(std::size_t range, const FileSlot& file) {
    FileSlot shared;  // the same open file, with a failure of this thread's own
    shared.fd = file.fd;
    shared.writeOutAsWritten = file.writeOutAsWritten;
    OutputBlock out(own_, shared, plan_.offsets[range]);
    if (Failure failed = entries(plan_.ranges[range], out, file.name, nullptr); failed.error != 0) {
      return failed;
    }
    out.writeOut();
    return {FileAction::kWrite, file.name, shared.writeError};
  }

 private:
  // The entries of the lines in range, with a letter page's column breaks.
  Failure entries(LineRange range, OutputBlock& out, const std::string& outName,
                  const PlannedPage* page) {
    lines_.startRange(range.begin, range.end);
    for (std::uint32_t count = page != nullptr ? page->firstCount : 0;; ++count) {
      SortedLines::Result result = lines_.readLine();
      if (result == SortedLines::Result::kReadError) {
        return {FileAction::kRead, sorted_.name, own_.lastError};
      }
      if (result == SortedLines::Result::kEnd) return {};
      if (page != nullptr &&
          breaksColumn(plan_.tally, keyCharacter(lines_.head(), keyColumn_), count)) {
        out.append(fragments::kColumnBreak);
      }
      writeEntry(lines_, keyColumn_, settings_.compress == 2, out);
      if (out.failed()) return {FileAction::kWrite, outName, out.writeError()};
    }
  }

  const Settings& settings_;
  const PagePlan& plan_;
  const int keyColumn_;
  RunState own_;
  FileSlot sorted_;  // the sorted file's descriptor, read at offsets
  SortedLines lines_;
};

std::string pageName(char letter) {
  std::string name = kFirstPageName;
  name[0] = letter;
  return name;
}

// The letter bars link the lower-case name.
std::string secondName(std::string name) {
  name[0] = lowerAscii(name[0]);
  return name;
}

void showLetter(RunContext& ctx, char letter) {
  ctx.screen.putChar(static_cast<std::uint8_t>(letter));
  ctx.screen.present();
}

// The first `count` pages shared out among the threads, the largest first to
// the thread with the least so far; each thread takes its pages in order.
std::vector<std::vector<std::size_t>> shareOut(const std::vector<PlannedPage>& pages,
                                               std::size_t count, unsigned threads) {
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  auto size = [&](std::size_t i) { return pages[i].end - pages[i].begin; };
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return size(a) > size(b); });
  std::vector<std::vector<std::size_t>> shares(threads);
  std::vector<std::uint64_t> load(threads, 0);
  for (std::size_t page : order) {
    auto least = static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
    shares[least].push_back(page);
    load[least] += size(page) + 1;
  }
  for (std::vector<std::size_t>& share : shares) std::sort(share.begin(), share.end());
  return shares;
}

PhaseResult writeLetterPages(RunContext& ctx, const PagePlan& plan) {
  RunState& state = ctx.state;
  const std::vector<PlannedPage>& pages = plan.pages;
  std::vector<FileSlot> slots(pages.size());
  // Pages begun and not put in place are removed: a stopped run leaves the
  // earlier pages as they were.
  auto stop = [&](const Failure& failed) {
    RunOutcome end = reportFileFailure(ctx, failed.action, failed.name, failed.error);
    for (FileSlot& slot : slots) discardFile(state, slot);
    return end;
  };
  // The files are made here, in page order, as far as the first that cannot
  // be (a name that cannot take the page stops the run before any page is in
  // place); the threads only write into them.
  Failure refused;
  std::size_t made = 0;
  for (; made < pages.size(); ++made) {
    std::string name = pageName(pages[made].letter);
    refused = createExactFile(state, slots[made], name)
                  ? Failure{FileAction::kCreate, secondName(name), refusesFile(secondName(name))}
                  : Failure{FileAction::kCreate, name, state.lastError};
    if (refused.error != 0) break;
  }
  // On one thread each letter shows as its page opens; on several, in page
  // order once all are written. The failure reported is the first in page
  // order: the one that writing the pages one after the other meets.
  const auto threads = static_cast<unsigned>(std::min(plan.ranges.size(), made));
  std::vector<Failure> failures(made);
  std::vector<std::vector<std::size_t>> shares = shareOut(pages, made, std::max(threads, 1U));
  runJobs(static_cast<unsigned>(shares.size()), [&](unsigned thread) {
    PageThread writer(ctx, plan);
    for (std::size_t page : shares[thread]) {
      if (threads < 2) showLetter(ctx, pages[page].letter);
      failures[page] = writer.letterPage(pages[page], slots[page]);
      if (threads < 2 && failures[page].error != 0) return;
    }
  });
  for (std::size_t page = 0; page < made; ++page) {
    if (threads > 1) showLetter(ctx, pages[page].letter);
    if (failures[page].error != 0) return stop(failures[page]);
  }
  if (refused.error != 0) return stop(refused);
  closeFile(state, state.inputFile);
  std::vector<FinishedFile> finished;
  for (FileSlot& slot : slots) finished.push_back(finishedFile(slot, secondName(slot.name)));
  std::string failedName;
  if (!putInPlace(state, finished, failedName)) {
    return reportFileFailure(ctx, FileAction::kCreate, failedName, state.lastError);
  }
  for (std::string_view line : {std::string_view{}, std::string_view{}, kLetterPagesDone}) {
    ctx.screen.printLine(line);
  }
  return std::nullopt;
}

PhaseResult writeLargeFile(RunContext& ctx, const PagePlan& plan) {
  RunState& state = ctx.state;
  FileSlot& file = state.outputFile;
  if (!createFile(state, file, kLargeFileName)) {
    return reportFileFailure(ctx, FileAction::kCreate, file.name, state.lastError);
  }
  ctx.screen.printLine(kLargeFileHeading);
  ctx.screen.printLine("");
  std::vector<Failure> failures(plan.ranges.size());
  runJobs(static_cast<unsigned>(failures.size()), [&](unsigned range) {
    failures[range] = PageThread(ctx, plan).largeFileRange(range, file);
  });
  for (const Failure& failed : failures) {
    if (failed.error == 0) continue;
    RunOutcome end = reportFileFailure(ctx, failed.action, failed.name, failed.error);
    discardFile(state, file);
    return end;
  }
  closeFile(state, state.inputFile);
  if (!closeIntoPlace(state, file, EarlierFile::kHeld)) {
    return reportFileFailure(ctx, FileAction::kWrite, file.name, file.writeError);
  }
  ctx.screen.printLine(kLargeFileDone);
  return std::nullopt;
}
}  // namespace

PhaseResult writePages(RunContext& ctx, const PagePlan& plan) {
  return ctx.settings.letterPages() ? writeLetterPages(ctx, plan) : writeLargeFile(ctx, plan);
}
