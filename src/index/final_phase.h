// The second half of a run: the final screen, the sorted file opened, checked
// and surveyed into a plan, and the pages of the plan written.
#pragma once

#include <string_view>

#include "console/text_grid.h"
#include "core/run_context.h"
#include "core/run_outcome.h"

namespace final_screen {
// Shown from row 0 while the pages are written: the banner, the notice, the
// progress lines.
inline constexpr std::string_view kTitle = "Utility QUORVEL.EXE";
inline constexpr std::string_view kNotice[6] = {
    "Makes the index pages from wrk.wrk, the sorted copy of quorvel.wrk.",
    "Letter pages: A.htm for A and the digits and signs, then one page for each",
    "further letter with entries, each page also under its lower-case name.",
    "Large file: quorvel.htm with the entry lines alone.",
    "Pages from an earlier run are replaced.",
    "",
};
static_assert(fitsOneRow(kNotice), "a notice line of 80 or more characters takes two rows");
inline constexpr std::string_view kAppendedFiles = "To be used on APPENDED files created by VARN.";
inline constexpr std::string_view kCreating = "Creating Final operational HTML file/s.....";
inline constexpr std::string_view kPleaseWait =
    "Now putting things together...Takes awhile...Please wait !";
inline constexpr std::string_view kLetterPages = "Creating HTML INDEX FILES....";
inline constexpr std::string_view kLargeFile = "Creating one large file called QUORVEL.HTM.";
}  // namespace final_screen

// nullopt when every page is written and both files are closed.
PhaseResult runFinalPhase(RunContext& ctx);
