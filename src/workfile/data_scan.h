// The data file quorvel.htl: its validation, its split into lines, and the
// text start of every entry line, from which the sort column follows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/run_context.h"
#include "core/run_outcome.h"
#include "workfile/data_format.h"
#include "workfile/scan_state.h"

namespace data_scan {
// The scan reads the data file in blocks of this size; a line that straddles
// two blocks is carried over whole into the next.
inline constexpr std::size_t kReadBlock = std::size_t{256} * 1024;
inline constexpr std::string_view kNotPresent = "QUORVEL.HTL file not present in this directory !";
inline constexpr std::string_view kNotDataFile[2] = {
    "QUORVEL.HTL is not an VARN created HTML Data File.",
    "You need VARN to create a normal HTML file."};
// A line too long for a data file: the screen calls such a file compressed.
inline constexpr std::string_view kLineTooLong[2] = {
    "QUORVEL.HTL is a compressed file...You need uncompressed !",
    "Save it some where and create an un-compressed version !"};
// Pass 2 found the file another size, changed at another time, replaced, or
// with another sort column than pass 1 did.
inline constexpr std::string_view kChangedDuringScan =
    "quorvel.htl changed during the scan: quorvel.wrk not kept. Please run again.";
static_assert(kChangedDuringScan.size() < 80, "the line takes one row");
}  // namespace data_scan

// Where the visible text of a complete line starts: after its first `">` and
// the tags directly following it; nullopt when the line has no `">`. A tag
// left open at the line's end is taken as the start of the text.
std::optional<std::size_t> findTextStart(std::span<const std::uint8_t> line);

// Where the text starts after the `">` whose quote stands at `pair`: past the
// tags that follow directly.
std::optional<std::size_t> textAfterPair(std::span<const std::uint8_t> line, std::size_t pair);

// The two passes over quorvel.htl. nullopt: the pass ended normally;
// otherwise the message is printed and the run ends.
// Pass 1 finds the sort column (state.sortColumn) and records in scan the
// file's stamp and the ranges it scanned on threads.
PhaseResult surveyDataFile(RunContext& ctx, ScanState& scan);
// Pass 2 writes every entry's work line into the work file startSecondPass
// created. It stops, and discards the work file, when it finds another stamp
// at its open or its end, a range that pass 1 counted otherwise, or another
// sort column at its end.
PhaseResult writeWorkLines(RunContext& ctx, const ScanState& scan);
