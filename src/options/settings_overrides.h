// The options a batch run takes from its command line over those of
// quorvel.cfg, for that run only: the option screen's choices made without it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/run_context.h"
#include "core/run_outcome.h"
#include "core/settings.h"

struct SettingsOverrides {
  std::optional<bool> letterPages{};  // letter pages, or one large file
  std::optional<bool> fullBar{};      // all 26 letters, or those with entries
  std::optional<bool> compress{};
  std::optional<std::string> target{};            // isLinkTarget holds
  std::optional<std::uint16_t> bottomSelector{};  // kLowestBottomSelector to kHighestBottomSelector
  bool operator==(const SettingsOverrides&) const = default;
};

// Whether text can be typed as the link target on the option screen: at most
// kLinkTargetPlaces characters, none below kLowestTargetCharacter. An empty
// text clears the target.
bool isLinkTarget(std::string_view text);

// The settings with the overrides put in place of what they name.
Settings overridden(Settings settings, const SettingsOverrides& overrides);

// The batch run's option step: the overrides applied, and the line F10 prints.
PhaseResult applySettingsOverrides(RunContext& ctx, const SettingsOverrides& overrides);
