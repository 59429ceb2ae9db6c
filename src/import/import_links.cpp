#include "import/import_links.h"

#include <variant>

#include "import/html_links.h"

namespace {
// How the summary names each reason, for one link and for several.
struct ReasonWords {
  SkipReason reason;
  std::string_view one;
  std::string_view several;
};
constexpr ReasonWords kReasonWords[] = {
    {SkipReason::kNoAddress, "without an address", "without an address"},
    {SkipReason::kPlaceQuery, "place: query", "place: queries"},
    {SkipReason::kScript, "script link (kept with --keep-script-links)",
     "script links (kept with --keep-script-links)"},
    {SkipReason::kTooLong, "too long for a line of 949 bytes", "too long for a line of 949 bytes"},
};
static_assert(std::size(kReasonWords) == kSkipReasons);

std::string count(std::size_t n, std::string_view one, std::string_view several) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : several);
}
}  // namespace

ImportResult importLinks(std::string_view html, const LinkLineOptions& options) {
  ImportResult result;
  for (const HtmlLink& link : findLinks(html)) {
    auto line = linkLine(link.href, link.text, options);
    if (const auto* reason = std::get_if<SkipReason>(&line)) {
      ++result.skipped[static_cast<std::size_t>(*reason)];
      continue;
    }
    result.dataFile.append(std::get<std::string>(line)).push_back('\n');
    ++result.imported;
  }
  return result;
}

std::string importSummary(const ImportResult& result, std::string_view fileName) {
  std::string summary = result.imported == 0
                            ? "no link imported from "
                            : count(result.imported, "link", "links") + " imported from ";
  summary.append(fileName);
  std::string reasons;
  for (const ReasonWords& words : kReasonWords) {
    std::size_t n = result.skippedFor(words.reason);
    if (n == 0) continue;
    reasons.append(reasons.empty() ? "" : ", ").append(count(n, words.one, words.several));
  }
  if (!reasons.empty()) summary.append("; skipped ").append(reasons);
  return summary;
}
