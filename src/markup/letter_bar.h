// The A-Z navigation bar of a letter page: a link to every letter's page, the
// page's own letter shown unlinked.
#pragma once

#include "core/letters.h"
#include "core/settings.h"
#include "markup/byte_sink.h"

// Writes the bar entries (nothing in large-file mode); pageLetter is 'A' to 'Z'.
void LetterBar(const Settings& settings, const LetterTally& tally, char pageLetter, ByteSink& out);
