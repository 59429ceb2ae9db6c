#include "driver/batch_run.h"

#include "batch/batch_console.h"
#include "core/output_names.h"
#include "core/parallelism.h"
#include "driver/end_run.h"
#include "driver/option_table.h"
#include "workfile/own_sort.h"

RunSteps batchSteps(const SettingsOverrides& overrides) {
  return {[overrides](RunContext& ctx) { return applySettingsOverrides(ctx, overrides); },
          [](RunContext& ctx) { return runOwnSort(ctx); }, false};
}

int runBatch(const SettingsOverrides& overrides, std::ostream& screenLines, bool quiet,
             const PageHead& pageHead, const std::string& alphabet) {
  BatchConsole console(screenLines,
                       quiet ? BatchConsole::Lines::kStopOnly : BatchConsole::Lines::kEvery);
  TextScreen screen(console);
  RunContext ctx{Settings{}, RunState{}, screen, pageHead, alphabet};
  if (auto forced = parallelismFromEnvironment()) ctx.state.parallelism = *forced;
  const RunOutcome outcome = runQuorvel(ctx, batchSteps(overrides));
  const int status = endRun(ctx, outcome);
  // A file the scan refuses is often an HTML file that is not a data file
  // yet: said after the stop message, with what makes one from it.
  if (!console.hint().empty() &&
      (outcome == RunOutcome::kNotDataFile || outcome == RunOutcome::kLineTooLong)) {
    screenLines << "quorvel: " << console.hint() << "; to make one from an HTML file: quorvel "
                << longName(OptionId::kImport) << " FILE "
                << shortName(optionRow(OptionId::kOutput)) << " " << kDataFileName << "\n";
  }
  return status;
}
