/*
 * Prints a failure as the stop line and returns the matching outcome.
 */
#include "core/file_failure.h"

#include "core/stop_line.h"

RunOutcome reportFileFailure(RunContext& ctx, const FileError& failure) {
  printStopLine(ctx.screen, failureLine(failure));
  return RunOutcome::kFileFailure;
}
