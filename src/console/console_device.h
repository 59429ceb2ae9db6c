// What the phases need of the terminal and the system around the text grid:
// showing it, the keyboard, the bell and the user's shell. The terminal
// implements these; tests replace them with scripted ones.
#pragma once

#include "console/key_code.h"

class TextScreen;

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  // Makes the terminal show the grid and the hardware cursor as they are now.
  virtual void present(const TextScreen& screen) = 0;
  // A waiting key, or keys::kNone at once when there is none.
  virtual KeyCode pollKey() = 0;
  // Sleeps until a key may be waiting (or a partly typed key sequence is due).
  virtual void waitForInput() = 0;
  virtual void beep() = 0;
  // Shows the grid a last time and gives the terminal back in its normal mode,
  // leaving the screen as it is. Called once, as the run ends.
  virtual void release(const TextScreen& screen) = 0;
};

class CommandShell {
 public:
  virtual ~CommandShell() = default;
  // Runs the user's interactive shell on the terminal and waits for it to end.
  // Returns 0, or the system's error code when the shell could not be started.
  virtual int run(const TextScreen& screen) = 0;
};
