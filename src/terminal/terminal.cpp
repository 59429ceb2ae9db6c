#include "terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include "process/start_signals.h"
#include "terminal/shell_process.h"
#include "terminal/signals.h"
#include "terminal/terminal_description.h"

namespace {
// The terminal's state that signal handlers and the exit hook must reach,
// kept here alone: the class reads these and has no copy of its own.
// The terminal: a stop, a continue and the way out set its mode.
int gTtyFd = -1;
// Its mode at start, given back on a stop and on every way out.
termios gSavedMode{};
volatile sig_atomic_t gModeSaved = 0;
// Our raw mode, taken again on a continue, and whether it is on.
termios gRawMode{};
volatile sig_atomic_t gRawActive = 0;
// What the resize and continue handlers noted, and the pipe through which
// they wake the key wait.
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gRepaint = 0;
int gWakePipe[2] = {-1, -1};

// The terminal is gone: end as its hang-up would.
[[noreturn]] void terminalLost() {
  exitNow(128 + SIGHUP);
}

void wakeKeyWait() {
  [[maybe_unused]] ssize_t full = ::write(gWakePipe[1], "", 1);  // full: a wake is pending
}

void noteResize(int) {
  int saved = errno;
  gResized = 1;
  wakeKeyWait();
  errno = saved;
}

// SIGTSTP: the terminal goes back to its normal mode, then the process stops.
// While the shell runs, the terminal and its stops are the shell's.
void stopHere(int) {
  int saved = errno;
  if (!shellIsRunning()) {
    if (gRawActive) ::tcsetattr(gTtyFd, TCSANOW, &gSavedMode);
    // SIGSTOP, not SIGTSTP at its default: in an orphaned process group (a
    // program started by a script in a terminal window) that would be
    // discarded and nothing would stop.
    ::raise(SIGSTOP);
  }
  errno = saved;
}

// SIGCONT: the terminal is ours again, in raw mode, and its screen unknown.
// Continued in the background, setting the mode stops us until brought to
// the foreground, as a full-screen program should.
void takeBack(int) {
  int saved = errno;
  if (gRawActive && !shellIsRunning()) {
    ::tcsetattr(gTtyFd, TCSANOW, &gRawMode);
    gRepaint = 1;
    wakeKeyWait();
  }
  errno = saved;
}

std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

std::variant<std::unique_ptr<Terminal>, TerminalRefusal> Terminal::open() {
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return TerminalRefusal{
        std::string("needs a terminal, and /dev/tty cannot be opened: ") + std::strerror(errno),
        true};
  }
  std::unique_ptr<Terminal> terminal(new Terminal(fd));
  if (std::optional<TerminalRefusal> refused = terminal->setUp()) return *refused;
  return terminal;
}

Terminal::Terminal(int fd) {
  gTtyFd = fd;
}

Terminal::~Terminal() {
  forgetScreen();
  leaveRawMode();
  gModeSaved = 0;
  ::close(gTtyFd);
  gTtyFd = -1;
}

std::optional<TerminalRefusal> Terminal::setUp() {
  if (::tcgetattr(gTtyFd, &gSavedMode) != 0) {
    return TerminalRefusal{std::string("needs a terminal: ") + std::strerror(errno), true};
  }
  if (std::optional<TerminalRefusal> refused = loadCapabilities()) return refused;
  querySize();
  if (columns_ < kLeastColumns || rows_ < kLeastRows) {
    return TerminalRefusal{"needs a terminal of at least 80 columns and 24 rows; this one has " +
                           std::to_string(columns_) + " columns and " + std::to_string(rows_) +
                           " rows"};
  }
  if (::pipe2(gWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    return TerminalRefusal{std::string("cannot set up the terminal: ") + std::strerror(errno)};
  }
  gModeSaved = 1;
  handleSignal(SIGWINCH, noteResize);
  // Started with stops ignored (no job control around us): they stay so.
  if (!ignoredAtStart(SIGTSTP)) {
    handleSignal(SIGTSTP, stopHere);
    handleSignal(SIGCONT, takeBack);
  }
  enterRawMode();
  return std::nullopt;
}

std::optional<TerminalRefusal> Terminal::loadCapabilities() {
  auto described = describeTerminal(nullptr, gTtyFd);
  if (auto* refused = std::get_if<TerminalRefusal>(&described)) return *refused;
  auto* description = &std::get<TerminalDescription>(described);
  TerminalSequences sequences = std::move(description->sequences);
  moveTo_ = sequences.moveTo;
  const char* codeset = ::nl_langinfo(CODESET);
  sequences.utf8 = codeset != nullptr &&
                   (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  painter_ = ScreenPainter(std::move(sequences));
  bell_ = description->bellSequence;
  for (const auto& [bytes, key] : description->keys) decoder_.addSequence(bytes, key);
  describedColumns_ = description->statedColumns;
  describedRows_ = description->statedRows;
  return std::nullopt;
}

void Terminal::querySize() {
  winsize size{};
  if (::ioctl(gTtyFd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
    return;
  }
  columns_ = describedColumns_ > 0 ? describedColumns_ : TextGrid::kColumns;
  rows_ = describedRows_ > 0 ? describedRows_ : TextGrid::kRows;
}

void Terminal::enterRawMode() {
  termios raw = gSavedMode;
  // Input bytes arrive as typed: no flow control (IXON, IXOFF: Ctrl-S and
  // Ctrl-Q are keys), no CR/LF translation (ICRNL, INLCR, IGNCR: Enter stays
  // CR, as the option screen expects), all eight bits (ISTRIP), no break or
  // parity handling (BRKINT, PARMRK, INPCK).
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT |
                                        PARMRK | INPCK);
  // No line editing or echo (ICANON, ECHO, ECHONL), no signals from keys
  // (ISIG: Ctrl-C is a key the option screen ignores), no Ctrl-V literal-next
  // (IEXTEN).
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  raw.c_cflag |= CS8;
  // read() returns at once with what is there: pollKey never waits.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  gRawMode = raw;
  // On before the mode is set: a stop that comes between gives it back.
  gRawActive = 1;
  ::tcsetattr(gTtyFd, TCSANOW, &raw);
}

void Terminal::leaveRawMode() {
  if (!gRawActive) return;
  gRawActive = 0;
  ::tcsetattr(gTtyFd, TCSANOW, &gSavedMode);
}

void Terminal::send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(gTtyFd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      terminalLost();
    }
    done += static_cast<std::size_t>(n);
  }
}

void Terminal::handleSignals() {
  char drain[64];
  while (::read(gWakePipe[0], drain, sizeof drain) > 0) {
  }
  if (gResized) {
    gResized = 0;
    querySize();
    painter_.invalidate();
  }
  if (gRepaint) {
    gRepaint = 0;
    painter_.invalidate();  // whatever was drawn while we were stopped
  }
}

void Terminal::endShell() noexcept {
  if (gTtyFd < 0) return;
  TerminalStopsBlocked stops;
  hangUpShell(gTtyFd);
}

void Terminal::restoreMode() noexcept {
  TerminalStopsBlocked stops;
  if (gModeSaved) ::tcsetattr(gTtyFd, TCSANOW, &gSavedMode);
  gRawActive = 0;
}

void Terminal::present(const TextGrid& grid) {
  lastGrid_ = &grid;
  if (gResized || gRepaint) handleSignals();
  std::string out = painter_.paint(grid, rows_, columns_);
  if (out.empty()) return;
  send(out);
  noteScreenShown(gTtyFd, grid, rows_, moveTo_);
}

void Terminal::readInput() {
  std::uint8_t bytes[256];
  for (;;) {
    pollfd watch{gTtyFd, POLLIN, 0};
    if (::poll(&watch, 1, 0) <= 0) return;
    if ((watch.revents & POLLIN) == 0) {
      if (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) terminalLost();
      return;
    }
    ssize_t n = ::read(gTtyFd, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) terminalLost();  // readable yet nothing: the terminal hung up
    decoder_.feed(std::span(bytes, static_cast<std::size_t>(n)), nowMs());
    if (static_cast<std::size_t>(n) < sizeof bytes) return;
  }
}

KeyCode Terminal::pollKey() {
  readInput();
  return decoder_.next(nowMs());
}

void Terminal::waitForInput() {
  if (!decoder_.empty() && !decoder_.deadline()) return;  // complete keys are waiting
  int timeout = -1;
  if (auto due = decoder_.deadline())
    timeout = static_cast<int>(std::max<std::int64_t>(0, *due - nowMs()));
  pollfd watch[2] = {{gTtyFd, POLLIN, 0}, {gWakePipe[0], POLLIN, 0}};
  int ready = ::poll(watch, 2, timeout);
  if (ready > 0 && (watch[1].revents & POLLIN)) {
    handleSignals();
    if (lastGrid_ != nullptr) present(*lastGrid_);
  }
}

void Terminal::beep() {
  send(bell_);
}

void Terminal::release(const TextGrid& grid) {
  if (gResized || gRepaint) handleSignals();
  std::string out = painter_.paintLast(grid, rows_, columns_);
  if (!out.empty()) send(out);
  forgetScreen();
  leaveRawMode();
  gModeSaved = 0;
}

ShellRun Terminal::runShell(const TextGrid& grid, std::span<const std::string> environment) {
  present(grid);
  noteShellScreen(gTtyFd, grid);
  leaveRawMode();
  // Keys typed while the program was working would land at the shell's prompt.
  ::tcflush(gTtyFd, TCIFLUSH);
  ShellRun run{userShell(), 0};
  run.error = runInteractiveShell(gTtyFd, run.program, environment);
  enterRawMode();
  painter_.invalidate();  // the shell wrote over the screen
  return run;
}
