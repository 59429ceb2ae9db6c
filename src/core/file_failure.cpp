#include "core/file_failure.h"

#include <string>

#include "core/failure_reason.h"
#include "core/stop_line.h"

RunOutcome reportFileFailure(RunContext& ctx, FileAction action, std::string_view name, int error) {
  std::string line(kCouldNotText);
  line.append(actionWord(action))
      .append(" ")
      .append(name)
      .append(": ")
      .append(failureReason(error));
  printStopLine(ctx.screen, line);
  return RunOutcome::kFileFailure;
}
