#include "driver/usage_errors.h"

#include <algorithm>
#include <vector>

#include "driver/option_table.h"

namespace {
constexpr std::size_t kNearEnough = 2;

// Edits that turn a into b, a swap of two neighbours counting one.
std::size_t editDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the number of edits from the first i characters of a to the first j of b. The first
  // row and column are pure insertions and deletions.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // The last two characters are the same pair crossed over. For "ab" and "ba" the plain edits
      // give 2, but d[0][0] + 1 makes it 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}
}  // namespace

std::string nearestOption(std::string_view unknown, std::span<const std::string_view> known) {
  // An option name cut short (a lone "--" begins them all).
  if (unknown.size() > 2) {
    std::vector<std::string_view> begun;
    std::copy_if(known.begin(), known.end(), std::back_inserter(begun),
                 [&](std::string_view name) { return name.starts_with(unknown); });
    // Tried before distance because a cut name is far away by edits: --letter is six short of
    // --letter-pages. Several matches decide nothing here and fall through to the distances.
    if (begun.size() == 1) return std::string(begun.front());
  }
  std::string_view best;
  // One more than the limit, so only a distance of 0 to 2 can set best.
  std::size_t bestDistance = kNearEnough + 1;
  bool tied = false;
  for (std::string_view name : known) {
    std::size_t distance = editDistance(unknown, name);
    if (distance < bestDistance) {
      best = name;
      bestDistance = distance;
      // A strictly nearer name clears a tie between farther ones.
      tied = false;
    } else if (distance == bestDistance) {
      tied = true;
    }
  }
  if (best.empty() || tied) return {};
  return std::string(best);
}

std::string unknownOptionMessage(std::string_view unknown,
                                 std::span<const std::string_view> known) {
  std::string message = "unknown option " + std::string(unknown);
  std::string nearest = nearestOption(unknown, known);
  if (!nearest.empty()) message += "; did you mean " + nearest + "?";
  return message;
}

std::string unknownOptionMessage(std::string_view unknown) {
  std::span<const OptionRow> table = optionTable();
  std::vector<std::string_view> known;
  std::transform(table.begin(), table.end(), std::back_inserter(known),
                 [](const OptionRow& row) { return longName(row); });
  return unknownOptionMessage(unknown, known);
}
