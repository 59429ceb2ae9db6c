// What the benchmarks share: a console that shows nothing, a scratch folder,
// and generated data files of realistic link lines.
#pragma once

#include <string>

#include "console/console_device.h"
#include "console/text_screen.h"
#include "driver/run_state.h"

class SilentConsole final : public ConsoleDevice, public CommandShell {
 public:
  void present(const TextScreen&) override {}
  KeyCode pollKey() override { return keys::kF10; }
  void waitForInput() override {}
  void beep() override {}
  void release(const TextScreen&) override {}
  int run(const TextScreen&) override { return 0; }
};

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
