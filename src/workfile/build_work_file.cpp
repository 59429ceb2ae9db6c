#include "workfile/build_work_file.h"

#include "workfile/data_scan.h"
#include "workfile/work_file.h"

PhaseResult buildWorkFile(RunContext& ctx) {
  if (auto end = scanDataFile(ctx)) return end;
  if (auto end = startSecondPass(ctx)) return end;
  if (auto end = scanDataFile(ctx)) return end;
  return finishWorkFile(ctx);
}
