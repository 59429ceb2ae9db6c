// The work file quorvel.wrk: every entry with its visible text moved to the
// common key column and its first letter upper-cased, ready for a sort by column.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/run_context.h"
#include "core/run_outcome.h"

inline constexpr const char* kWorkFileName = "quorvel.wrk";
inline constexpr std::string_view kWorkFileCreated = "Created QUORVEL.WRK.";

// Ends pass 1: fixes keyColumn, clears the scan's counters, creates the work file.
PhaseResult startSecondPass(RunContext& ctx);

// Writes one entry's work-file line. May upper-case the byte at textStart.
// Returns false when the work file could not be written.
bool writeWorkLine(RunContext& ctx, std::span<std::uint8_t> line, std::size_t textStart);

// Closes the complete work file, puts it in place, records when it was
// completed and reports it.
PhaseResult finishWorkFile(RunContext& ctx);

// The one place a work file being written is given up: it is closed and
// removed, so that no partial quorvel.wrk is left for a sort (an earlier one
// stays as it was).
void discardWorkFile(RunContext& ctx);
