// The final phase: its screen, and the pages written from the sorted file:
// letter pages A.htm onward, or the one large file quorvel.htm.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/text_screen.h"
#include "driver/run_end.h"
#include "driver/run_state.h"
#include "index/sorted_reader.h"
#include "markup/byte_sink.h"

inline constexpr const char* kLargeFileName = "quorvel.htm";

namespace final_screen {
inline constexpr std::string_view kNotice[6] = {
    "Makes the index pages from wrk.wrk, the sorted copy of quorvel.wrk.",
    "Letter pages: A.htm for A and the digits and signs, then one page for each",
    "further letter with entries, each page also under its lower-case name.",
    "Large file: quorvel.htm with the entry lines alone.",
    "Pages from an earlier run are replaced.",
    "",
};
static_assert(fitsOneRow(kNotice), "a notice line of 80 or more characters takes two rows");
}  // namespace final_screen

void showFinalScreen(RunContext& ctx);

// Reads the sorted file to its end and writes the pages; closes both files.
std::optional<RunEnd> writePages(RunContext& ctx, SortedLines& lines);

// Writes an entry line without its alignment spaces: the HTML before the text,
// one space where there were spaces, the text; with compress 2 without its
// line end. The line is the whole line, or the head of a long one.
void writeEntry(const RunState& state, const Settings& settings, SortedLines& lines, ByteSink& out);

// writeEntry for a line held whole (n bytes, its LF last); dropLineEnd leaves
// off exactly the line end, CR LF or a bare LF.
void writeEntryLine(std::span<const std::uint8_t> line, int keyColumn, bool dropLineEnd,
                    ByteSink& out);
