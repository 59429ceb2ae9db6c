#include "workfile/batch_sort.h"

#include <algorithm>
#include <cstring>

#include "core/file_failure.h"
#include "core/file_slots.h"
#include "workfile/sort_handoff.h"
#include "workfile/work_file.h"

Command sortCommand(int sortColumn) {
  return {{"sort", "-s", "-k1." + std::to_string(std::max(sortColumn, 1)), kWorkFileName},
          {"LC_ALL=C"}};
}

std::string commandLineText(const Command& command) {
  std::string text;
  for (const std::string& part : command.environment) text.append(part).append(" ");
  for (const std::string& part : command.arguments) text.append(part).append(" ");
  if (!text.empty()) text.pop_back();
  if (command.output >= 0) text.append(" > ").append(kSortOutputName);
  return text;
}

PhaseResult runBatchSort(RunContext& ctx, const CommandRunner& run) {
  using namespace batch_sort;
  TextScreen& screen = ctx.screen;
  RunState& state = ctx.state;
  screen.printText(sort_handoff::kSortColumn);
  screen.printNumber(static_cast<std::uint16_t>(state.sortColumn));
  screen.newLine();
  // An earlier wrk.wrk is the sorted copy of the work file this run has
  // replaced, which the final phase would refuse as older than the new one.
  // It gives its name up rather than being replaced, so that nothing waits
  // for its blocks to be freed: they are freed after the run, like the pages
  // the run replaces (and a hard-linked copy keeps its bytes).
  giveUpName(state, kSortOutputName);
  // sort writes to a file of ours rather than opening wrk.wrk itself: it
  // would truncate it, which makes the file system write the whole file out
  // when sort closes it.
  if (!createExactFile(state, state.outputFile, kSortOutputName)) {
    return reportFileFailure(ctx, FileAction::kCreate, kSortOutputName, state.lastError);
  }
  Command command = sortCommand(state.sortColumn);
  command.output = state.outputFile.fd;
  screen.printText(kSorting);
  screen.printLine(commandLineText(command));
  const CommandResult result = run(command);
  if (result.succeeded()) {
    if (!closeIntoPlace(state, state.outputFile)) {
      return reportFileFailure(ctx, FileAction::kWrite, kSortOutputName,
                               state.outputFile.writeError);
    }
    return std::nullopt;
  }
  discardFile(state, state.outputFile);
  state.lastError = result.startError;
  screen.beep();
  if (result.startError != 0) {
    screen.printText(kCouldNotStart);
    screen.printLine(std::strerror(result.startError));
  } else if (result.signal != 0) {
    screen.printText(kSortKilled);
    screen.printNumber(static_cast<std::uint16_t>(result.signal));
    screen.newLine();
  } else {
    screen.printText(kSortFailed);
    screen.printNumber(static_cast<std::uint16_t>(result.exitCode));
    screen.newLine();
  }
  return RunOutcome::kSortFailed;
}
