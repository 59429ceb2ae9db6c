#include "workfile/own_sort.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "core/file_failure.h"
#include "core/file_slots.h"
#include "core/parallelism.h"
#include "workfile/collated_sort.h"
#include "workfile/sort_handoff.h"
#include "workfile/work_file.h"

int sortStartColumn(int sortColumn) {
  return std::max(sortColumn, 1);
}

PhaseResult runOwnSort(RunContext& ctx, std::size_t sortMemory) {
  TextScreen& screen = ctx.screen;
  RunState& state = ctx.state;
  const int column = sortStartColumn(state.sortColumn);
  screen.printText(sort_handoff::kSortColumn);
  screen.printNumber(static_cast<std::uint16_t>(state.sortColumn));
  screen.newLine();
  // An earlier wrk.wrk is the sorted copy of the work file this run has
  // replaced, which the final phase would refuse as older than the new one.
  // It gives its name up rather than being replaced, and its blocks are freed
  // on a thread of their own while the sort runs, so that nothing waits for
  // them (a hard-linked copy keeps its bytes). The new file is made first,
  // so that it takes the earlier one's mode.
  if (FileStatus created = createExactFile(state.outputFile, kSortedFileName); !created) {
    return reportFileFailure(ctx, created.failure());
  }
  giveUpName(state, kSortedFileName);
  state.earlierFiles.freeHeld();
  screen.printText(own_sort::kSorting);
  screen.printNumber(static_cast<std::uint16_t>(column));
  screen.newLine();
  if (FileStatus opened = openFile(state.inputFile, kWorkFileName); !opened) {
    discardFile(state.outputFile);
    // The work file's own name, whatever case-variant the search found.
    return reportFileFailure(ctx, {FileAction::kOpen, kWorkFileName, opened.error()});
  }
  struct stat input {};
  FileStatus sorted;
  if (::fstat(state.inputFile.fd, &input) != 0) {
    sorted = FileError{FileAction::kRead, kWorkFileName, errno};
  } else {
    const auto size = static_cast<std::uint64_t>(input.st_size);
    const SortLimits limits{sortMemory, threadsFor(state.parallelism, size)};
    const OpenFile work{state.inputFile.fd, kWorkFileName};
    const OpenFile sortedFile{state.outputFile.fd, kSortedFileName};
    sorted = ctx.alphabet.empty()
                 ? sortLines(work, size, static_cast<std::size_t>(column - 1), sortedFile, limits)
                 : sortCollated(work, size, column - 1, ctx.alphabet, sortedFile, limits);
  }
  closeRead(state.inputFile);
  if (!sorted) {
    discardFile(state.outputFile);
    return reportFileFailure(ctx, sorted.failure());
  }
  if (FileStatus placed = closeIntoPlace(state, state.outputFile); !placed) {
    return reportFileFailure(ctx, placed.failure());
  }
  return std::nullopt;
}
