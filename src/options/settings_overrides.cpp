/*
 * Lays a batch run's command-line choices over the loaded settings in ctx.settings, without
 * writing them to a file.
 */
#include "options/settings_overrides.h"

#include <algorithm>

#include "options/option_screen.h"

// The cast matters where char is signed: E9h would otherwise compare as negative and be refused.
// An empty text passes.
bool isLinkTarget(std::string_view text) {
  return text.size() <= kLinkTargetPlaces && std::all_of(text.begin(), text.end(), [](char c) {
           return static_cast<std::uint8_t>(c) >= kLowestTargetCharacter;
         });
}

Settings overridden(Settings settings, const SettingsOverrides& overrides) {
  // An absent override keeps the loaded value, while a present false is itself a choice, here the
  // large file.
  if (overrides.letterPages) {
    settings.fileType = *overrides.letterPages ? FileType::kLetterPages : FileType::kLargeFile;
  }
  if (overrides.fullBar) settings.barMode = *overrides.fullBar ? BarMode::kFull : BarMode::kAsIs;
  if (overrides.compress) {
    settings.compress = *overrides.compress ? Compress::kLineEndsOff : Compress::kWhole;
  }
  if (overrides.bottomSelector) settings.bottomSelector = *overrides.bottomSelector;
  if (overrides.target) {
    // Clears the old characters first, so a shorter target leaves no remains of a longer one
    // behind it.
    settings.linkTarget.fill(0);
    std::size_t length = std::min(overrides.target->size(), kLinkTargetPlaces);
    std::copy_n(overrides.target->begin(), length, settings.linkTarget.begin());
    settings.targetLength = static_cast<std::uint16_t>(length);
  }
  return settings;
}

PhaseResult applySettingsOverrides(RunContext& ctx, const SettingsOverrides& overrides) {
  ctx.settings = overridden(ctx.settings, overrides);
  ctx.screen.printLine(option_screen::kGoLine);
  return std::nullopt;
}
