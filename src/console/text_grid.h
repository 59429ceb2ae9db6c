// The 80x25 character grid as a plain value: its cells, the print position,
// the hardware cursor, and the line-end and scroll rules.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

struct CursorPosition {
  int row = 0;
  int column = 0;
  bool operator==(const CursorPosition&) const = default;
};

class TextGrid {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kCells = kColumns * kRows;
  static constexpr std::uint8_t kBlank = 0x20;

  TextGrid() { cells_.fill(kBlank); }

  void setPrintPosition(int row, int column);
  void putChar(std::uint8_t character);
  void printText(std::string_view text);
  void printNumber(std::uint16_t value);
  void newLine();
  void clearScreen() { cells_.fill(kBlank); }
  void setCursor(int row, int column);
  // As the program ends: the cursor where the shell's prompt is to start. Its
  // row may be kRows, a fresh line under the grid, made by scrolling.
  void setPromptCursor(CursorPosition position);

  int printPosition() const { return printPosition_; }
  // The row the print position is in, or the last row when it is one past the end.
  int printRow() const { return std::min(printPosition_, kCells - 1) / kColumns; }
  CursorPosition cursor() const { return cursor_; }
  std::uint8_t cell(int row, int column) const { return cells_[row * kColumns + column]; }
  std::span<const std::uint8_t, kColumns> rowCells(int row) const {
    return std::span<const std::uint8_t, kColumns>(
        cells_.data() + static_cast<std::ptrdiff_t>(row) * kColumns, kColumns);
  }
  std::string_view rowText(int row) const {
    return {reinterpret_cast<const char*>(rowCells(row).data()), kColumns};
  }

 private:
  void scrollUp();

  std::array<std::uint8_t, kCells> cells_{};
  // Row * 80 + column of the next character; one past the last cell is kCells.
  int printPosition_ = 0;
  CursorPosition cursor_;
};

// Whether each line fits one row: a line of 80 characters would leave the row
// after it empty, and a longer one would take two.
constexpr bool fitsOneRow(std::span<const std::string_view> lines) {
  return std::all_of(lines.begin(), lines.end(),
                     [](std::string_view line) { return line.size() < TextGrid::kColumns; });
}
