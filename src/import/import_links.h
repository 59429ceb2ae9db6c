// A data file made from any HTML file with links: one line per link in
// document order, and a count of the links left out, by reason.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "import/link_line.h"

inline constexpr std::size_t kSkipReasons = 4;

struct ImportResult {
  std::string dataFile;  // the lines, each ended by LF
  std::size_t imported = 0;
  std::array<std::size_t, kSkipReasons> skipped{};  // indexed by SkipReason

  std::size_t skippedFor(SkipReason reason) const {
    return skipped[static_cast<std::size_t>(reason)];
  }
};

ImportResult importLinks(std::string_view html, const LinkLineOptions& options);

// The one line that tells how the import went: how many links were imported,
// and how many were left out for which reason.
std::string importSummary(const ImportResult& result, std::string_view fileName);
