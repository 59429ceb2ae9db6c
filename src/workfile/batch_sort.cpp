#include "workfile/batch_sort.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "core/file_failure.h"
#include "core/file_slots.h"
#include "core/parallelism.h"
#include "workfile/sort_handoff.h"
#include "workfile/work_file.h"

int sortStartColumn(int sortColumn) {
  return std::max(sortColumn, 1);
}

PhaseResult runBatchSort(RunContext& ctx, std::size_t sortMemory) {
  TextScreen& screen = ctx.screen;
  RunState& state = ctx.state;
  const int column = sortStartColumn(state.sortColumn);
  screen.printText(sort_handoff::kSortColumn);
  screen.printNumber(static_cast<std::uint16_t>(state.sortColumn));
  screen.newLine();
  // An earlier wrk.wrk is the sorted copy of the work file this run has
  // replaced, which the final phase would refuse as older than the new one.
  // It gives its name up rather than being replaced, so that nothing waits
  // for its blocks to be freed: they are freed after the run, like the pages
  // the run replaces (and a hard-linked copy keeps its bytes).
  // The new file is made first, so that it takes the earlier one's mode.
  if (!createExactFile(state, state.outputFile, kSortOutputName)) {
    return reportFileFailure(ctx, FileAction::kCreate, kSortOutputName, state.lastError);
  }
  giveUpName(state, kSortOutputName);
  screen.printText(batch_sort::kSorting);
  screen.printNumber(static_cast<std::uint16_t>(column));
  screen.newLine();
  if (!openFile(state, state.inputFile, kWorkFileName)) {
    int error = state.lastError;
    discardFile(state, state.outputFile);
    return reportFileFailure(ctx, FileAction::kOpen, kWorkFileName, error);
  }
  struct stat input {};
  std::optional<SortFailure> failure;
  if (::fstat(state.inputFile.fd, &input) != 0) {
    failure = SortFailure{SortFile::kInput, FileAction::kRead, errno, {}};
  } else {
    const auto size = static_cast<std::uint64_t>(input.st_size);
    const SortLimits limits{sortMemory, threadsFor(state.parallelism, size)};
    failure = sortLines(state.inputFile.fd, size, static_cast<std::size_t>(column - 1),
                        state.outputFile.fd, limits);
  }
  closeFile(state, state.inputFile);
  if (failure) {
    discardFile(state, state.outputFile);
    std::string name = failure->file == SortFile::kInput    ? kWorkFileName
                       : failure->file == SortFile::kOutput ? kSortOutputName
                                                            : failure->runsName;
    return reportFileFailure(ctx, failure->action, name, failure->error);
  }
  if (!closeIntoPlace(state, state.outputFile)) {
    return reportFileFailure(ctx, FileAction::kWrite, kSortOutputName, state.outputFile.writeError);
  }
  return std::nullopt;
}
