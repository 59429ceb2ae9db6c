#include "terminal/terminal_description.h"

#include <algorithm>
#include <cstdlib>

#include <term.h>

namespace {
// tputs hands its bytes one at a time to a plain function with no room for
// a context: they are collected in this string. Used on the main path only.
std::string* gTputsOut = nullptr;

int collectByte(int byte) {
  gTputsOut->push_back(static_cast<char>(byte));
  return byte;
}

// What the terminal is sent for a terminfo string, its padding applied for
// affectedLines lines.
std::string throughTputs(const char* value, int affectedLines) {
  std::string out;
  gTputsOut = &out;
  ::tputs(value, affectedLines, collectByte);
  gTputsOut = nullptr;
  return out;
}

// tigetstr answers (char*)-1 for a name that is not a string capability.
bool isString(const char* value) {
  return value != nullptr &&
         value != reinterpret_cast<char*>(-1);  // NOLINT(performance-no-int-to-ptr)
}

const char* stringCapability(const char* name) {
  const char* value = ::tigetstr(const_cast<char*>(name));
  return isString(value) ? value : nullptr;
}

bool flag(const char* name) {
  return ::tigetflag(const_cast<char*>(name)) > 0;
}

struct KeyCapability {
  const char* name;
  KeyCode key;
};
constexpr KeyCapability kKeyCapabilities[] = {
    {"kf1", keys::kF1},       {"kf2", keys::kF2},       {"kf3", keys::kF3},
    {"kf4", keys::kF4},       {"kf5", keys::kF5},       {"kf6", keys::kF6},
    {"kf7", keys::kF7},       {"kf8", keys::kF8},       {"kf9", keys::kF9},
    {"kf10", keys::kF10},     {"kf11", keys::kF11},     {"kf12", keys::kF12},
    {"kcuu1", keys::kUp},     {"kcud1", keys::kDown},   {"kcub1", keys::kLeft},
    {"kcuf1", keys::kRight},  {"khome", keys::kHome},   {"kend", keys::kEnd},
    {"kich1", keys::kInsert}, {"kdch1", keys::kDelete}, {"kpp", keys::kPageUp},
    {"knp", keys::kPageDown},
};
}  // namespace

std::variant<TerminalDescription, TerminalRefusal> describeTerminal(const char* term, int fd) {
  TerminalDescription description;
  if (cur_term != nullptr) ::del_curterm(cur_term);
  int status = 0;
  bool found = ::setupterm(term, fd, &status) == 0;
  // setupterm turns a hardcopy terminal away (status 1); any other failure
  // means no entry (0) or no terminfo database (-1): the ANSI sequences.
  if (!found && status != 1) return description;

  const char* cursorAddress = found ? stringCapability("cup") : nullptr;
  if (cursorAddress == nullptr) {
    const char* name = term != nullptr ? term : std::getenv("TERM");
    return TerminalRefusal{std::string("needs a terminal that can move its cursor; TERM=") +
                           (name != nullptr ? name : "") + " cannot"};
  }
  TerminalSequences& sequences = description.sequences;
  std::string address(cursorAddress);
  sequences.moveTo = [address](int row, int column) {
    const char* move = ::tiparm(address.c_str(), row, column);
    return move != nullptr ? throughTputs(move, 1) : TerminalSequences::ansiMoveTo(row, column);
  };
  if (const char* clear = stringCapability("clear")) {
    sequences.clear = throughTputs(clear, TextGrid::kRows);
  }
  if (const char* clearToEnd = stringCapability("el")) {
    sequences.clearToEnd = throughTputs(clearToEnd, 1);
  }
  if (const char* bellCap = stringCapability("bel"))
    description.bellSequence = throughTputs(bellCap, 1);
  sequences.skipLastCell = flag("am") && !flag("xenl");
  for (const KeyCapability& cap : kKeyCapabilities) {
    if (const char* value = stringCapability(cap.name))
      description.keys.emplace_back(value, cap.key);
  }
  description.statedColumns = std::max(0, ::tigetnum(const_cast<char*>("cols")));
  description.statedRows = std::max(0, ::tigetnum(const_cast<char*>("lines")));
  return description;
}
