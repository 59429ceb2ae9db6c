// The batch run: the whole run without a terminal, for scripts and cron.
#pragma once

#include <ostream>
#include <string>

#include "driver/run_sequence.h"
#include "options/settings_overrides.h"

// The options from quorvel.cfg with the overrides on top, the program's own
// sort, and quorvel.cfg left as it is.
RunSteps batchSteps(const SettingsOverrides& overrides);

// Runs the phases over a console that writes the screen's lines to screenLines
// (quiet: only the message a failed run stops on), every page beginning with
// pageHead's lines, the titles ordered and filed by the alphabet of the
// locales (empty: byte order, A to Z), and returns the exit status.
int runBatch(const SettingsOverrides& overrides, std::ostream& screenLines, bool quiet = false,
             const PageHead& pageHead = {}, const std::string& alphabet = {});
