/*
 * Checks how a terminfo entry becomes the sequences, keys and size the painter works with. The
 * fixture describes a terminal by name, either from the system's entries or from one compiled into
 * the test's folder, and then paints one line through ScreenPainter, so the tests judge the bytes
 * a terminal would receive. A refused terminal gives no description and leaves its reason in
 * error.
 */
#include "terminal/terminal_description.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/screen_painter.h"
#include "console/text_grid.h"
#include "support/file_helpers.h"
#include "support/in_temp_dir.h"

namespace {
// Terminal descriptions read from the system's terminfo, or from entries the
// test compiles, sized on /dev/null (no terminal is needed).
class TerminalDescriptionTest : public InTempDir {
 protected:
  void SetUp() override {
    // The base goes first: it enters the empty folder that compileEntry writes into.
    InTempDir::SetUp();
    fd_ = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  }
  void TearDown() override {
    ::close(fd_);
    ::unsetenv("TERMINFO");
    // Runs after TERMINFO is unset, so that later lookups do not point into a folder that belonged
    // to this test.
    InTempDir::TearDown();
  }

  std::optional<TerminalDescription> describe(const char* term) {
    // Cleared first, so that a reason left by an earlier describe in the same test cannot pass for
    // this one's.
    error.clear();
    auto described = describeTerminal(term, fd_);
    if (auto* refused = std::get_if<TerminalRefusal>(&described)) {
      error = refused->why;
      return std::nullopt;
    }
    return std::get<TerminalDescription>(std::move(described));
  }

  // Compiles a terminfo entry into this folder and makes it the one looked up.
  void compileEntry(const std::string& source) {
    writeFile("entry.src", source);
    if (std::system("tic -o terminfo entry.src 2>/dev/null") != 0) GTEST_SKIP() << "no tic";
    // An absolute path, so that the lookup does not depend on the current folder.
    std::string dir = (std::filesystem::current_path() / "terminfo").string();
    ::setenv("TERMINFO", dir.c_str(), 1);
  }

  // What the painter sends for one line of text with the cursor after it.
  static std::string paintOneLine(TerminalSequences sequences) {
    TextGrid grid;
    grid.printText("one");
    // Grid positions count from 0 and the terminal's from 1, so row 8, column 14 is sent as
    // "\033[9;15H".
    grid.setCursor(8, 14);
    return ScreenPainter(std::move(sequences)).paint(grid, 25, 80);
  }

  std::string error;

 private:
  int fd_ = -1;
};

struct DrawCase {
  const char* term;
  const char* bytes;  // the painted line: clear, move, text, move
};

TEST_F(TerminalDescriptionTest, StringsArePaddedByTputsNeverShownAsText) {
  // vt100 and vt102 pad clear, el and cup ("$<50>", "$<3>", "$<5>").
  const DrawCase cases[] = {
      {"vt100", "\033[H\033[J\033[1;1Hone\033[9;15H"},
      {"vt102", "\033[H\033[J\033[1;1Hone\033[9;15H"},
      {"xterm", "\033[H\033[2J\033[1;1Hone\033[9;15H"},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.term);
    std::optional<TerminalDescription> description = describe(c.term);
    ASSERT_TRUE(description) << error;
    EXPECT_EQ(paintOneLine(description->sequences), c.bytes);
    EXPECT_EQ(description->sequences.clearToEnd, "\033[K");
    EXPECT_EQ(description->bellSequence, "\a");
  }
}

TEST_F(TerminalDescriptionTest, EntryKeysAndSizeAreTaken) {
  std::optional<TerminalDescription> description = describe("vt100");
  ASSERT_TRUE(description) << error;
  EXPECT_NE(std::find(description->keys.begin(), description->keys.end(),
                      std::pair<std::string, KeyCode>("\033OP", keys::kF1)),
            description->keys.end());
  // /dev/null has no window size to report, so 80 by 24 can only be what the entry states.
  EXPECT_EQ(description->statedColumns, 80);
  EXPECT_EQ(description->statedRows, 24);
  EXPECT_FALSE(description->sequences.skipLastCell);  // vt100 has xenl
}

TEST_F(TerminalDescriptionTest, NoEntryGivesTheCommonAnsiSequences) {
  std::optional<TerminalDescription> description = describe("no-such-terminal-here");
  ASSERT_TRUE(description) << error;
  // Compared with default-made sequences painted the same way, so the test holds whatever those
  // defaults are.
  EXPECT_EQ(paintOneLine(description->sequences), paintOneLine(TerminalSequences{}));
  EXPECT_TRUE(description->keys.empty());
}

TEST_F(TerminalDescriptionTest, TerminalThatCannotMoveItsCursorIsRefused) {
  EXPECT_FALSE(describe("dumb"));
  EXPECT_EQ(error, "needs a terminal that can move its cursor; TERM=dumb cannot");
  // Unlike dumb, this entry has a cup string; hc (hardcopy) alone must be enough for the refusal.
  compileEntry(
      "printer|hardcopy terminal with an address, hc, cols#80, lines#25,\n"
      "\tcup=\\E[%i%p1%d;%p2%dH,\n");
  EXPECT_FALSE(describe("printer"));
  EXPECT_EQ(error, "needs a terminal that can move its cursor; TERM=printer cannot");
}

TEST_F(TerminalDescriptionTest, MandatoryPaddingIsNeverShown) {
  // The "/" in "$<50/>" marks padding as mandatory. tputs has to interpret it; sent as it stands,
  // it would appear on the screen as text.
  compileEntry(
      "padded|terminal that must be padded, am, cols#80, lines#25,\n"
      "\tclear=\\E[H\\E[J$<50/>, el=\\E[K$<3/>, cup=\\E[%i%p1%d;%p2%dH$<5/>,\n");
  std::optional<TerminalDescription> description = describe("padded");
  ASSERT_TRUE(description) << error;
  std::string bytes = paintOneLine(description->sequences);
  EXPECT_EQ(bytes.find("$<"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("one"), std::string::npos);
  // Without xenl, a character in the bottom right cell wraps at once and can scroll the screen.
  EXPECT_TRUE(description->sequences.skipLastCell);  // am without xenl
}
}  // namespace
