// The line that ends a run on a fault it found: said with the bell on a line
// of its own, the cursor under it.
#pragma once

#include <string_view>

#include "console/text_screen.h"

// Beeps, starts a new line unless the print position is at a row's start,
// prints line and puts the cursor at column 0 of the row under it.
void printStopLine(TextScreen& screen, std::string_view line);
