// The pages of a plan written on threads: every letter page a file of its
// own, the large file in ranges at their offsets.
#pragma once

#include "core/run_context.h"
#include "index/sorted_ranges.h"

// True when every page is written and in place, the sorted file closed and
// the screen as the one-thread writer leaves it. False when anything failed:
// then nothing of the attempt is left on the screen or on disk, and the
// one-thread writer is to write the pages again and report what it meets, as
// it alone would.
bool writePagesOnThreads(RunContext& ctx, const PagePlan& plan);
