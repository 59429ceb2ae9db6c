#include "workfile/batch_sort.h"

#include <algorithm>
#include <cstring>

#include "core/file_slots.h"
#include "workfile/sort_handoff.h"
#include "workfile/work_file.h"

Command sortCommand(int sortColumn) {
  return {{"sort", "-s", "-k1." + std::to_string(std::max(sortColumn, 1)), "-o", kSortOutputName,
           kWorkFileName},
          {"LC_ALL=C"}};
}

std::string commandLineText(const Command& command) {
  std::string text;
  for (const std::string& part : command.environment) text.append(part).append(" ");
  for (const std::string& part : command.arguments) text.append(part).append(" ");
  if (!text.empty()) text.pop_back();
  return text;
}

PhaseResult runBatchSort(RunContext& ctx, const CommandRunner& run) {
  using namespace batch_sort;
  TextScreen& screen = ctx.screen;
  screen.printText(sort_handoff::kSortColumn);
  screen.printNumber(static_cast<std::uint16_t>(ctx.state.sortColumn));
  screen.newLine();
  const Command command = sortCommand(ctx.state.sortColumn);
  screen.printText(kSorting);
  screen.printLine(commandLineText(command));
  // An earlier wrk.wrk sorts the work file this run has replaced, and the
  // final phase would refuse it as older than the new one. It gives its name
  // up before sort writes the new one, so that sort's truncating it does not
  // wait for its blocks to be freed: they are freed after the run, like the
  // pages the run replaces (and a hard-linked copy keeps its bytes).
  giveUpName(ctx.state, kSortOutputName);
  const CommandResult result = run(command);
  ctx.state.lastError = result.startError;
  if (result.succeeded()) return std::nullopt;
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
