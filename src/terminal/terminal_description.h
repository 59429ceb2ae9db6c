// What the terminal's terminfo entry says about drawing and keys. Every
// string that is sent goes through tputs, so padding such as vt100's "$<5>"
// is honoured and never shown; a TERM without an entry gets the ANSI
// sequences that terminals in use today understand.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "console/key_code.h"
#include "console/screen_painter.h"

struct TerminalDescription {
  TerminalSequences sequences;
  std::string bellSequence = "\a";
  // The sequences the entry gives for the keys we name.
  std::vector<std::pair<std::string, KeyCode>> keys;
  // The size the entry states, 0 where it states none.
  int statedColumns = 0;
  int statedRows = 0;
};

// Why the program cannot run on a terminal, as the line that says so.
struct TerminalRefusal {
  std::string why;
  bool noTerminal = false;  // there is none at all: a run without one may help
};

// Reads the entry for term (nullptr: $TERM), sizing on fd as terminfo does.
// A terminal that cannot move its cursor (no cursor addressing, or a
// hardcopy terminal) cannot show the screen: refused, with why.
// Replaces the description read before: the process draws on one terminal.
std::variant<TerminalDescription, TerminalRefusal> describeTerminal(const char* term, int fd);
