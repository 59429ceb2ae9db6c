// The hand-off to the user's sort: the sort column and command line, then the
// user's shell until they leave it.
#pragma once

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
}  // namespace sort_handoff

// Prints the instructions, runs the shell and records how it went in
// lastError; the run goes on whatever the shell did.
void runSortHandOff(RunContext& ctx);
