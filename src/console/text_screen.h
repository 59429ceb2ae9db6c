// The 80x25 character grid: print position, line ends, scrolling and the
// hardware cursor, kept apart from any terminal.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/console_device.h"
#include "console/key_code.h"

struct CursorPosition {
  int row = 0;
  int column = 0;
  bool operator==(const CursorPosition&) const = default;
};

class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kCells = kColumns * kRows;
  static constexpr std::uint8_t kBlank = 0x20;

  explicit TextScreen(ConsoleDevice& device);

  void setPrintPosition(int row, int column);
  void putChar(std::uint8_t character);
  void printText(std::string_view text);
  void printLine(std::string_view text);
  void printNumber(std::uint16_t value);
  void newLine();
  void clearScreen();
  void setCursor(int row, int column);
  KeyCode pollKey();
  void beep();

  // Sleeps on the terminal until a key may be waiting; pollKey still decides.
  void waitForKey();
  // Shows the grid now (progress during long phases).
  void flush();

  int printPosition() const { return printPosition_; }
  CursorPosition cursor() const { return cursor_; }
  std::uint8_t cell(int row, int column) const { return cells_[row * kColumns + column]; }
  std::string_view rowText(int row) const {
    return {
        reinterpret_cast<const char*>(cells_.data()) + static_cast<std::ptrdiff_t>(row) * kColumns,
        kColumns};
  }
  ConsoleDevice& device() { return device_; }

 private:
  void scrollUp();

  ConsoleDevice& device_;
  std::array<std::uint8_t, kCells> cells_;
  // Row * 80 + column of the next character; one past the last cell is kCells.
  int printPosition_ = 0;
  CursorPosition cursor_;
};

// Whether each line fits one row: a line of 80 characters would leave the row
// after it empty, and a longer one would take two.
constexpr bool fitsOneRow(std::span<const std::string_view> lines) {
  return std::all_of(lines.begin(), lines.end(),
                     [](std::string_view line) { return line.size() < TextScreen::kColumns; });
}
