// The controlling terminal: draws the grid on /dev/tty in the normal screen
// (no alternate screen, left visible after exit), decodes keys, rings the
// bell, runs the user's shell, gives the terminal back on a stop and takes it
// again on continue, and restores it on every way out. The only code that
// touches /dev/tty, termios and terminfo.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "console/console_device.h"
#include "console/key_decoder.h"
#include "console/screen_painter.h"
#include "console/text_grid.h"
#include "terminal/exit_cursor.h"
#include "terminal/terminal_description.h"

class Terminal final : public ConsoleDevice {
 public:
  static constexpr int kLeastColumns = 80;
  static constexpr int kLeastRows = 24;

  // Opens the terminal and takes it over, or says why it cannot.
  static std::variant<std::unique_ptr<Terminal>, TerminalRefusal> open();
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void present(const TextGrid& grid) override;
  KeyCode pollKey() override;
  void waitForInput() override;
  void beep() override;
  ShellRun runShell(const TextGrid& grid, std::span<const std::string> environment) override;
  void release(const TextGrid& grid) override;

  // For the exit hook, in this order; async-signal-safe, never stopped by
  // SIGTTOU. Ends the user's shell if it runs on the terminal (and what it
  // runs), and takes the terminal's foreground back.
  static void endShell() noexcept;
  // Puts the terminal back in the mode it had when the program started; the
  // screen stays as it is.
  static void restoreMode() noexcept;

 private:
  explicit Terminal(int fd);
  // Each nullopt, or why the terminal cannot show the screen.
  std::optional<TerminalRefusal> setUp();
  std::optional<TerminalRefusal> loadCapabilities();
  void enterRawMode();
  void leaveRawMode();
  void querySize();
  void readInput();
  void handleSignals();
  void send(const std::string& bytes);

  int rows_ = TextGrid::kRows;
  int columns_ = TextGrid::kColumns;
  int describedRows_ = 0;
  int describedColumns_ = 0;
  std::string bell_ = "\a";
  KeyDecoder decoder_;
  ScreenPainter painter_{TerminalSequences{}};
  // The painter's cursor move, for the bytes a fault ending writes.
  MoveCursor moveTo_ = TerminalSequences::ansiMoveTo;
  const TextGrid* lastGrid_ = nullptr;
};
