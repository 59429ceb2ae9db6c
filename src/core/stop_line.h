// The message a run stops on, printed in one place for every ending: the
// screen shows it where the run's step puts it, and a transcript (a batch
// run's standard error) can tell it from the run's other lines.
#pragma once

#include <initializer_list>
#include <string_view>

#include "console/text_screen.h"

// Where the message stands.
enum class StopPlacement {
  kOwnLine,     // after the bell, on a line of its own, the cursor under it
  kMessageRow,  // after the bell, from the message row (the data file refused)
  kInPlace,     // printed on where the run has got to, no bell
};

void printStopMessage(TextScreen& screen, StopPlacement placement,
                      std::initializer_list<std::string_view> lines);

// A fault the program found: printStopMessage on a line of its own.
void printStopLine(TextScreen& screen, std::string_view line);
