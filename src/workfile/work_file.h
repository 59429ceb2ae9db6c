// The work file quorvel.wrk: every entry with its visible text moved to the
// common key column and its first letter upper-cased, ready for a sort by column.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "core/letters.h"
#include "core/output_block.h"
#include "core/output_names.h"
#include "core/run_context.h"
#include "core/run_outcome.h"

inline constexpr std::string_view kWorkFileCreated = "Created QUORVEL.WRK.";

// Ends pass 1: fixes keyColumn from the sort column and creates the work file.
PhaseResult startSecondPass(RunContext& ctx);

// Appends one entry's work-file line to a block of the work file: the HTML
// before the text, spaces up to keyColumn (an offset, counted from 0), the
// text with its first byte upper-cased (ASCII only) unless keepCase (a run
// that orders and files titles by a language's alphabet writes them as they
// stand). The data line itself is left as it is.
inline void appendWorkLine(OutputBlock& out, std::span<const std::uint8_t> line,
                           std::size_t textStart, std::int16_t keyColumn, bool keepCase = false) {
  const std::size_t gap = static_cast<std::int64_t>(textStart) < keyColumn
                              ? static_cast<std::size_t>(keyColumn) - textStart
                              : 0;
  const std::size_t length = line.size() + gap;
  std::uint8_t* to = out.room(length);
  std::memcpy(to, line.data(), textStart);
  std::memset(to + textStart, ' ', gap);
  to[textStart + gap] = keepCase ? line[textStart] : upperAscii(line[textStart]);
  std::memcpy(to + textStart + gap + 1, line.data() + textStart + 1, line.size() - textStart - 1);
  out.commit(length);
}

// Closes the complete work file, puts it in place, records when it was
// completed and reports it.
PhaseResult finishWorkFile(RunContext& ctx);

// The one place a work file being written is given up: it is closed and
// removed, so that no partial quorvel.wrk is left for a sort (an earlier one
// stays as it was).
void discardWorkFile(RunContext& ctx);
