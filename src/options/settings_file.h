// quorvel.cfg: five little-endian 16-bit words (bottom selector, compress,
// file type, bar mode, target length), then the link target's characters.
//
// A damaged file is read as far as it goes: each word read whole is kept and
// the words the file does not hold take their defaults; the target takes at
// most 16 characters and never more than the file holds. Values outside their
// sets are kept as read: the option screen shows them and lets the user mend
// them, and the page writer treats them as the nearest valid meaning.
#pragma once

#include <cstdint>
#include <span>

#include "core/run_context.h"
#include "core/settings.h"

inline constexpr const char* kSettingsFileName = "quorvel.cfg";

// Settings from the bytes of a settings file, by the policy above.
Settings decodeSettings(std::span<const std::uint8_t> bytes);

void loadSettings(RunContext& ctx);
// Writes the file; a failure stays silent (the run still completes).
void saveSettings(RunContext& ctx);
