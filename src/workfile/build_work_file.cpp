/*
 * Chains the steps in order, handing back the first outcome that ends the run.
 */
#include "workfile/build_work_file.h"

#include "workfile/data_scan.h"
#include "workfile/work_file.h"

PhaseResult buildWorkFile(RunContext& ctx) {
  ScanState scan;
  if (auto end = surveyDataFile(ctx, scan)) return end;
  if (auto end = startSecondPass(ctx)) return end;
  // Needs the scan state the survey filled.
  if (auto end = writeWorkLines(ctx, scan)) return end;
  return finishWorkFile(ctx);
}
