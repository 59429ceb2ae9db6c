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

#include "core/output_names.h"
#include "core/run_context.h"
#include "core/run_outcome.h"
#include "core/settings.h"

// Settings from the bytes of a settings file, by the policy above.
Settings decodeSettings(std::span<const std::uint8_t> bytes);

// Reads the file into ctx.settings; no file gives the defaults. A file that
// exists but cannot be opened or read ends the run with its failure line, so
// the user's settings are never replaced by defaults.
PhaseResult loadSettings(RunContext& ctx);

// Writes the file under a temporary name and puts it in place; a failure ends
// the run with its line and leaves the earlier file as it was.
PhaseResult saveSettings(RunContext& ctx);
