// The console operations the phases call: writes go to the grid (and to the
// device's transcript), and each line end, key poll, bell and wait shows the
// grid through the device.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/console_device.h"
#include "console/key_code.h"
#include "console/text_grid.h"

class TextScreen {
 public:
  static constexpr int kColumns = TextGrid::kColumns;
  static constexpr int kRows = TextGrid::kRows;
  static constexpr int kCells = TextGrid::kCells;

  explicit TextScreen(ConsoleDevice& device) : device_(device) {}

  void setPrintPosition(int row, int column);
  void putChar(std::uint8_t character);
  void printText(std::string_view text);
  void printLine(std::string_view text);
  void printNumber(std::uint16_t value);
  void newLine();
  void clearScreen();
  void setCursor(int row, int column) { grid_.setCursor(row, column); }
  void setPromptCursor(CursorPosition position) { grid_.setPromptCursor(position); }
  KeyCode pollKey();
  void beep();
  // The text that follows is the message the run stops on.
  void beginStopMessage() { device_.beginStopMessage(); }
  void hint(std::string_view text) { device_.hint(text); }

  // Shows the grid now (progress during long phases).
  void present() { device_.present(grid_); }
  // Sleeps on the terminal until a key may be waiting; pollKey still decides.
  void waitForInput();
  // Runs the user's shell below what is shown, with environment entries added.
  ShellRun runShell(std::span<const std::string> environment) {
    return device_.runShell(grid_, environment);
  }
  // Gives the terminal back with the grid showing; the run is over.
  void release() { device_.release(grid_); }

  const TextGrid& grid() const { return grid_; }
  int printPosition() const { return grid_.printPosition(); }
  CursorPosition cursor() const { return grid_.cursor(); }

 private:
  ConsoleDevice& device_;
  TextGrid grid_;
};
