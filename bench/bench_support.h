// What the benchmarks share: a console that shows nothing, a scratch folder,
// and generated data files of realistic link lines.
#pragma once

#include <string>

#include "console/text_screen.h"
#include "driver/run_state.h"
#include "support/silent_console.h"

struct BenchRun {
  SilentConsole console;
  TextScreen screen{console};
  RunContext ctx{Settings{}, RunState{}, screen, console};
};

// Makes and enters a scratch folder for the life of the object.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();

 private:
  std::string previous_;
  std::string dir_;
};

// A data file of `entries` link lines with varied titles, CR LF ended.
std::string makeDataFile(long entries);
// The work file those lines give, sorted by their text as the user's sort would.
std::string makeSortedFile(long entries, int keyColumn);
void writeWholeFile(const std::string& name, const std::string& bytes);
