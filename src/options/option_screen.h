// The option screen: shows the settings, lets the user change them with the
// function keys and type the link target; F10 goes on, Esc quits.
#pragma once

#include <optional>
#include <string_view>

#include "console/text_grid.h"
#include "core/run_context.h"
#include "core/run_outcome.h"

namespace option_screen {
inline constexpr std::string_view kTitle =
    "QUORVEL.EXE Vs 1.1. Only for use on VARN appended HTL file. update Jan2000.";
inline constexpr std::string_view kNotice[5] = {
    "Reads quorvel.htl in this directory and writes the work file quorvel.wrk.",
    "F10 then opens your shell with the SORT column in QUORVEL_SORT_COLUMN. Sort:",
    "    LC_ALL=C sort -s -k1.$QUORVEL_SORT_COLUMN quorvel.wrk > wrk.wrk",
    "and type exit. The pages A.htm..Z.htm (also as a.htm..z.htm) or quorvel.htm",
    "are made from wrk.wrk, and the options are kept in quorvel.cfg.",
};
static_assert(fitsOneRow(kNotice), "a notice line of 80 or more characters takes two rows");
inline constexpr std::string_view kSelectorRow =
    "Bottom Selector: 10 (F8/F9).    Escape = QUIT (No action taken).";
inline constexpr std::string_view kTargetRow =
    "Link TARGET :                  (Leave BLANK for current page).";
inline constexpr std::string_view kOptionRow =
    " [F1]Compress=No   [F3]File Type=Large File                 [F10]Do it!";
inline constexpr std::string_view kQuitLine = "QUIT requested.... No action taken.";
inline constexpr std::string_view kGoLine =
    "working out longest line and formatting ready for sort.";

// The values shown in the fields of the selector and option rows.
inline constexpr std::string_view kCompressYes = "Yes";
inline constexpr std::string_view kCompressNo = "No ";
inline constexpr std::string_view kLetterPages = "Alpha(a-z)  [F5]";
inline constexpr std::string_view kLargeFile = "Large File";
// Blanks over the bar-mode field when large-file mode hides it.
inline constexpr std::string_view kBarModeErase = "          ";
inline constexpr std::string_view kBarAsIs = "as-is";
inline constexpr std::string_view kBarFull = ":FULL";
// Erases the last character of the link target.
inline constexpr std::string_view kTargetErase = " ";
}  // namespace option_screen

// Runs the screen until F10 (nullopt: go on) or Esc (RunOutcome::kQuit).
PhaseResult runOptionScreen(RunContext& ctx);
