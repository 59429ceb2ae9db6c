// The controlling terminal: draws the grid on /dev/tty in the normal screen
// (no alternate screen, left visible after exit), decodes keys, rings the
// bell, runs the user's shell, and restores the terminal on every way out.
#pragma once

#include <termios.h>

#include <cstdint>
#include <memory>
#include <string>

#include "console/console_device.h"
#include "console/key_decoder.h"
#include "console/screen_painter.h"
#include "console/text_screen.h"

class Terminal final : public ConsoleDevice, public CommandShell {
 public:
  static constexpr int kLeastColumns = 80;
  static constexpr int kLeastRows = 24;

  // Opens the terminal and takes it over, or says in error why it cannot.
  static std::unique_ptr<Terminal> open(std::string& error);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void present(const TextScreen& screen) override;
  KeyCode pollKey() override;
  void waitForInput() override;
  void beep() override;
  void release(const TextScreen& screen) override;
  int run(const TextScreen& screen) override;

 private:
  explicit Terminal(int fd);
  bool setUp(std::string& error);
  void loadCapabilities();
  void enterRawMode();
  void leaveRawMode();
  void querySize();
  void readInput();
  void handleSignals();
  void send(const std::string& bytes);

  int fd_;
  termios saved_{};
  bool raw_ = false;
  int rows_ = TextScreen::kRows;
  int columns_ = TextScreen::kColumns;
  std::string bell_ = "\a";
  KeyDecoder decoder_;
  ScreenPainter painter_{TerminalSequences{}};
  const TextScreen* lastScreen_ = nullptr;
};
