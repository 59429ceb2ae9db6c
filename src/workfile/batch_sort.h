// The sort step of a batch run: quorvel.wrk sorted into wrk.wrk by running
// sort itself, as the argument list the user would type, without a shell.
#pragma once

#include <string>
#include <string_view>

#include "core/command.h"
#include "core/run_context.h"
#include "core/run_outcome.h"

// The sorted file the final phase reads.
inline constexpr const char* kSortOutputName = "wrk.wrk";

namespace batch_sort {
// Followed by the command as one line.
inline constexpr std::string_view kSorting = "Sorting: ";
// Followed by the system's reason.
inline constexpr std::string_view kCouldNotStart = "Could not start sort: ";
// Followed by the exit status or the signal's number.
inline constexpr std::string_view kSortFailed = "sort failed with exit status ";
inline constexpr std::string_view kSortKilled = "sort was ended by signal ";
}  // namespace batch_sort

// LC_ALL=C sort -s -k1.N quorvel.wrk, N the sort column (1 when no line has
// entries: the work file is then empty, and sort refuses a column 0); its
// standard output is wrk.wrk.
Command sortCommand(int sortColumn);

// The command as a user would type it in a shell, with "> wrk.wrk" when it
// writes the sorted file.
std::string commandLineText(const Command& command);

// Prints the sort column and the command, and runs it with its output under a
// temporary name that becomes wrk.wrk when sort succeeds: a failed or stopped
// sort leaves no cut wrk.wrk. An earlier wrk.wrk gives its name up first (its
// blocks are freed after the run). Ends the run when the file cannot be made
// or sort could not start or did not succeed.
PhaseResult runBatchSort(RunContext& ctx, const CommandRunner& run);
