// The data file quorvel.htl: its validation, its split into lines, and the
// text start of every entry line, from which the sort column follows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/run_context.h"
#include "core/run_outcome.h"
#include "workfile/data_format.h"

namespace data_scan {
inline constexpr std::string_view kNotPresent = "QUORVEL.HTL file not present in this directory !";
inline constexpr std::string_view kNotDataFile[2] = {
    "QUORVEL.HTL is not an VARN created HTML Data File.",
    "You need VARN to create a normal HTML file."};
inline constexpr std::string_view kCompressed[2] = {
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

// One pass over quorvel.htl, pass 1 or 2 by secondPass. nullopt: the pass
// ended normally; otherwise the message is printed and the run ends. Pass 1
// records the file's stamp; pass 2 stops, and discards the work file, when it
// finds another stamp at its open or its end or ends with another sort column.
PhaseResult scanDataFile(RunContext& ctx);
