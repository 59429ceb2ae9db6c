// The pages of a plan written on threads: every letter page a file of its
// own, the large file in ranges at their offsets.
#pragma once

#include <optional>

#include "core/run_context.h"
#include "core/run_outcome.h"
#include "index/sorted_ranges.h"

// The phase's ending once every page is written: in place, or stopped where
// the one-thread writer stops when they cannot be put in place, with the same
// screen. nullopt when writing failed: then nothing of the attempt is left on
// the screen or on disk, and the one-thread writer is to write the pages
// again and report what it meets, as it alone would.
std::optional<PhaseResult> writePagesOnThreads(RunContext& ctx, const PagePlan& plan);
