// What the phases need of the terminal and the system around the grid:
// showing it, the keyboard, the bell and the user's shell. The real terminal
// implements it; tests, benchmarks and fuzz targets script it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "console/key_code.h"
#include "console/text_grid.h"

// How starting the user's shell went.
struct ShellRun {
  std::string program;  // the shell that was tried
  int error = 0;        // 0, or the system's error code when it could not be started
};

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  // Makes the terminal show the grid and the hardware cursor as they are now.
  virtual void present(const TextGrid& grid) = 0;
  // A waiting key, or keys::kNone at once when there is none.
  virtual KeyCode pollKey() = 0;
  // Sleeps until a key may be waiting (or a partly typed key sequence is due).
  virtual void waitForInput() = 0;
  virtual void beep() = 0;
  // Runs the user's interactive shell on the terminal, the grid left showing,
  // with the "NAME=value" entries added to the program's environment, and
  // waits for it to end. Keys typed before it starts are dropped.
  virtual ShellRun runShell(const TextGrid& grid, std::span<const std::string> environment) = 0;
  // Shows the grid a last time and gives the terminal back in its normal mode,
  // leaving the screen as it is and the cursor where the grid has it (on row
  // kRows: on a fresh line under the grid). Called once, as the run ends.
  virtual void release(const TextGrid& grid) = 0;

  // The text as the phases print it, and where its lines break (a line end, a
  // jump of the print position, a cleared screen): for a device that keeps a
  // transcript of the run rather than showing the grid. A terminal ignores them.
  virtual void transcribe(std::string_view /*text*/) {}
  virtual void breakLine() {}
  // What is transcribed from here on is the message the run stops on: a
  // transcript can tell it from the run's other lines.
  virtual void beginStopMessage() {}
  // What the phase knows of why the run stops beyond the screen's fixed words
  // (the line, the limit), for a device that can say more than the screen
  // has room for. A terminal ignores it.
  virtual void hint(std::string_view /*text*/) {}
};
