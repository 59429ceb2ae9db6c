// The hand-off to the user's sort: the sort column and command line, then the
// user's shell until they leave it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/run_context.h"

namespace sort_handoff {
// Followed by the sort column.
inline constexpr std::string_view kSortColumn = "SORT Character position = ";
inline constexpr std::string_view kUseYourSort =
    "Now Use your SORT routine with output file named WRK.WRK.";
// The DOS command line, around the sort column.
inline constexpr std::string_view kDosSortOpen = "WINDOWS/DOS SORT is: SORT /+";
inline constexpr std::string_view kDosSortClose = " QUORVEL.WRK > WRK.WRK";
inline constexpr std::string_view kTypeExit =
    "When finished...type EXIT and press ENTER to continue.";
// The shell finds the sort column in this variable: the notice's sort command
// names it, so the user need not type the number.
inline constexpr std::string_view kSortColumnVariable = "QUORVEL_SORT_COLUMN";
}  // namespace sort_handoff

// The entry the shell's environment gets: the sort column, at least 1 (with
// no entries the work file is empty and any column sorts it, but sort
// refuses column 0).
std::string sortColumnEntry(std::int16_t sortColumn);

// Prints the instructions and runs the shell; a shell that could not start
// leaves its failure in shellFailure.
// The run goes on whatever the shell did.
void runSortHandOff(RunContext& ctx);
