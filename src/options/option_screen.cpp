/*
 * Shows the run's options and lets the user change them by key until Escape quits or F10 starts
 * the run. run draws the screen once, then passes each other key to handle, which changes the
 * caller's settings directly and redraws only the field concerned. The target's length is the
 * exception: it lives in length_ and reaches the settings only on F10.
 */
#include "options/option_screen.h"

#include "console/text_screen.h"
#include "core/screen_rows.h"

namespace {
using namespace option_screen;

constexpr int kSelectorRowIndex = 7;
constexpr int kSelectorColumn = 17;
constexpr int kSelectorCells = 3;
constexpr int kTargetRowIndex = 8;
constexpr int kTargetColumn = 14;
constexpr int kOptionRowIndex = 9;
constexpr int kCompressColumn = 14;
constexpr int kFileTypeColumn = 33;
constexpr int kBarModeEraseColumn = 45;
constexpr int kBarModeColumn = 50;

// Zero counts as one digit, as it is printed; 10 gives 2.
int digitCount(std::uint16_t value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

class OptionScreen {
 public:
  explicit OptionScreen(RunContext& ctx)
      : screen_(ctx.screen), settings_(ctx.settings), length_(ctx.settings.targetLength) {}

  PhaseResult run() {
    drawAll();
    for (;;) {
      KeyCode key = screen_.pollKey();
      if (key == keys::kNone) {
        // pollKey returns at once when no key is there, so waiting here keeps the loop from
        // spinning.
        screen_.waitForInput();
        continue;
      }
      if (key == keys::kEscape) {
        screen_.setCursor(kShellRow, 0);
        screen_.printLine(kQuitLine);
        return RunOutcome::kQuit;
      }
      if (key == keys::kF10) {
        // linkTarget is edited in place, but its new length counts only from here; Escape leaves
        // targetLength as it was.
        settings_.targetLength = static_cast<std::uint16_t>(length_);
        screen_.printLine(kGoLine);
        return std::nullopt;
      }
      handle(key);
    }
  }

 private:
  void drawAll() {
    screen_.clearScreen();
    screen_.printLine(kTitle);
    // The fixed row indexes above count on the number of lines printed here. A longer or shorter
    // notice would put the values on the wrong rows.
    for (std::string_view line : kNotice) screen_.printLine(line);
    screen_.printLine("");
    screen_.printLine(kSelectorRow);
    screen_.printLine(kTargetRow);
    screen_.printLine(kOptionRow);
    // The values are written over the row texts, so those must be on the screen first.
    drawSelector();
    drawCompress();
    drawFileType();
    if (length_ > 0) {
      screen_.setPrintPosition(kTargetRowIndex, kTargetColumn);
      for (std::size_t i = 0; i < length_; ++i) screen_.putChar(settings_.linkTarget[i]);
    }
    placeCursor();
  }

  void drawSelector() {
    screen_.setPrintPosition(kSelectorRowIndex, kSelectorColumn);
    screen_.printNumber(settings_.bottomSelector);
    // Blanks cover what a longer number left behind: going from 10 to 9 prints the 9 and two
    // blanks.
    for (int i = digitCount(settings_.bottomSelector); i < kSelectorCells; ++i)
      screen_.putChar(' ');
    screen_.newLine();
  }

  void drawCompress() {
    screen_.setPrintPosition(kOptionRowIndex, kCompressColumn);
    screen_.printLine(settings_.dropsLineEnds() ? kCompressYes : kCompressNo);
  }

  void drawFileType() {
    screen_.setPrintPosition(kOptionRowIndex, kFileTypeColumn);
    if (settings_.letterPages()) {
      screen_.printLine(kLetterPages);
      // The large-file branch erases the bar mode, so switching back to letter pages has to draw
      // it again.
      drawBarMode();
    } else {
      screen_.printLine(kLargeFile);
      screen_.setPrintPosition(kOptionRowIndex, kBarModeEraseColumn);
      screen_.printLine(kBarModeErase);
    }
  }

  void drawBarMode() {
    // A value that is neither mode shows nothing, and F5 leaves it unchanged as well.
    if (!isKnown(settings_.barMode)) return;
    screen_.setPrintPosition(kOptionRowIndex, kBarModeColumn);
    screen_.printLine(settings_.fullBar() ? kBarFull : kBarAsIs);
  }

  void placeCursor() {
    // The cell after the last character: three characters put the cursor in column 17.
    screen_.setCursor(kTargetRowIndex, kTargetColumn + static_cast<int>(length_));
  }

  void handle(KeyCode key) {
    switch (key) {
      case keys::kF1:
        // A value outside the known ones is kept as it stands; toggling would replace it with one
        // the user did not choose.
        if (isKnown(settings_.compress)) {
          settings_.compress =
              settings_.dropsLineEnds() ? Compress::kWhole : Compress::kLineEndsOff;
          drawCompress();
        }
        return;
      case keys::kF3:
        if (isKnown(settings_.fileType)) {
          settings_.fileType =
              settings_.letterPages() ? FileType::kLargeFile : FileType::kLetterPages;
          drawFileType();
        }
        return;
      case keys::kF5:
        // In large-file mode the bar mode is not on the screen, so the key does nothing rather
        // than change it unseen.
        if (settings_.letterPages() && isKnown(settings_.barMode)) {
          settings_.barMode = settings_.fullBar() ? BarMode::kAsIs : BarMode::kFull;
          drawBarMode();
        }
        return;
      case keys::kF8:
        if (settings_.bottomSelector > kLowestBottomSelector) {
          --settings_.bottomSelector;
          drawSelector();
        }
        return;
      case keys::kF9:
        if (settings_.bottomSelector < kHighestBottomSelector) {
          ++settings_.bottomSelector;
          drawSelector();
        }
        return;
      case keys::kBackspace:
        // length_ is unsigned and would wrap below zero without this test. It is lowered first, so
        // it then indexes the character to remove: from 3, index 2 and column 16.
        if (length_ > 0) {
          --length_;
          settings_.linkTarget[length_] = 0;
          screen_.setPrintPosition(kTargetRowIndex, kTargetColumn + static_cast<int>(length_));
          screen_.printLine(kTargetErase);
          placeCursor();
        }
        return;
      default:
        break;
    }
    auto character = static_cast<std::uint8_t>(key & 0xFF);
    // Reached by keys without a case above. Only the low byte is looked at; control codes below
    // the limit and characters beyond kLinkTargetPlaces are dropped, which keeps the write inside
    // linkTarget.
    if (character >= kLowestTargetCharacter && length_ < kLinkTargetPlaces) {
      int column = kTargetColumn + static_cast<int>(length_);
      screen_.setPrintPosition(kTargetRowIndex, column);
      screen_.setCursor(kTargetRowIndex, column + 1);
      screen_.putChar(character);
      screen_.newLine();
      settings_.linkTarget[length_] = character;
      ++length_;
    }
  }

  TextScreen& screen_;
  Settings& settings_;
  std::size_t length_;
};
}  // namespace

// Does not return until Escape or F10 is pressed; nullopt lets the run go on with the edited
// settings.
PhaseResult runOptionScreen(RunContext& ctx) {
  return OptionScreen(ctx).run();
}
