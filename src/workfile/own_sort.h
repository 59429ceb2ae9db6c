// The sort step done by the program itself (a batch run's, where no shell is
// handed over): it sorts quorvel.wrk into wrk.wrk as LC_ALL=C sort -s -k1.N
// would, N the sort column.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/output_names.h"
#include "core/run_context.h"
#include "core/run_outcome.h"
#include "sort/external_sort.h"

namespace own_sort {
// Followed by the column the keys start at.
inline constexpr std::string_view kSorting = "Sorting quorvel.wrk into wrk.wrk from column ";
}  // namespace own_sort

// The column the sort's keys start at: the sort column, or 1 when no line
// has entries (the work file is then empty).
int sortStartColumn(int sortColumn);

// Prints the sort column and what the sort does, and sorts quorvel.wrk into
// a temporary file that becomes wrk.wrk when it is complete, in at most
// sortMemory bytes and on the threads the run's parallelism gives for the
// work file's size. A failed or stopped sort leaves no cut wrk.wrk and no
// temporary file. An earlier wrk.wrk gives its name up first (its blocks are
// freed after the run). A file that cannot be created, read or written ends
// the run with its name and the reason.
PhaseResult runOwnSort(RunContext& ctx, std::size_t sortMemory = kSortMemory);
