/*
 * Starts real programs through runCommand and checks both directions: how an exit status, a signal
 * and a failed start are told apart in the result, and which arguments, output descriptor,
 * variables and signal settings reach the program. Where the result can't show an effect, the
 * program leaves it in a file.
 */
#include "batch/command_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "support/file_helpers.h"
#include "support/in_temp_dir.h"

namespace {
class CommandProcess : public InTempDir {};

TEST_F(CommandProcess, ReportsTheExitStatus) {
  CommandResult ok = runCommand({{"true"}, {}});
  EXPECT_TRUE(ok.succeeded());
  CommandResult failed = runCommand({{"sh", "-c", "exit 3"}, {}});
  EXPECT_FALSE(failed.succeeded());
  // The shell itself did start, so the 3 must show up as its exit status and not as a start error.
  EXPECT_EQ(failed.startError, 0);
  EXPECT_EQ(failed.exitCode, 3);
}

TEST_F(CommandProcess, ReportsTheSignalThatEndedIt) {
  // $$ is the shell's own process id, so the started program itself dies by the signal.
  CommandResult r = runCommand({{"sh", "-c", "kill -KILL $$"}, {}});
  EXPECT_FALSE(r.succeeded());
  EXPECT_EQ(r.signal, SIGKILL);
}

TEST_F(CommandProcess, AProgramThatIsNotThereCannotStart) {
  CommandResult r = runCommand({{"no-such-program-anywhere"}, {}});
  EXPECT_FALSE(r.succeeded());
  EXPECT_EQ(r.startError, ENOENT);
}

TEST_F(CommandProcess, ArgumentsReachTheProgramAsTheyAreWithoutAShell) {
  // A shell would take the semicolon as the start of a second command, creating c, and would
  // expand $HOME.
  ASSERT_TRUE(runCommand({{"touch", "a b; touch c", "$HOME"}, {}}).succeeded());
  EXPECT_TRUE(fileExists("a b; touch c"));
  EXPECT_TRUE(fileExists("$HOME"));
  EXPECT_FALSE(fileExists("c"));
}

// An open file given as its output takes what the program writes to standard
// output; the program does not open or truncate it itself.
TEST_F(CommandProcess, WritesItsOutputIntoTheFileGiven) {
  int fd = ::open("out", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  // These 7 bytes move the descriptor's offset, so the program's output must follow them;
  // truncating the file would lose them.
  ASSERT_EQ(::write(fd, "before\n", 7), 7);
  EXPECT_TRUE(runCommand({{"sh", "-c", "echo sorted"}, {}, fd}).succeeded());
  ::close(fd);
  EXPECT_EQ(readFile("out"), "before\nsorted\n");
}

TEST_F(CommandProcess, TheCommandsVariablesReplaceOurs) {
  ::setenv("LC_ALL", "en_US.UTF-8", 1);
  ::setenv("QUORVEL_TEST_KEPT", "kept", 1);
  // The shell lists its own environment, one entry a line, and counts those for LC_ALL: a count of
  // 1 shows that our value was replaced, not joined by a second entry.
  CommandResult r = runCommand({{"sh", "-c",
                                 "echo \"$LC_ALL $QUORVEL_TEST_KEPT\" > seen; "
                                 "tr '\\0' '\\n' < /proc/$$/environ | grep -c ^LC_ALL= >> seen"},
                                {"LC_ALL=C"}});
  ::unsetenv("LC_ALL");
  ::unsetenv("QUORVEL_TEST_KEPT");
  ASSERT_TRUE(r.succeeded());
  EXPECT_EQ(readFile("seen"), "C kept\n1\n");
}

TEST_F(CommandProcess, SignalsWeIgnoreAreNotIgnoredByTheProgram) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old {};
  ::sigaction(SIGPIPE, &ignore, &old);
  // An ignored signal stays ignored across exec, so a shell that inherited the setting would
  // survive the kill and exit with 0.
  CommandResult r = runCommand({{"sh", "-c", "kill -PIPE $$; exit 0"}, {}});
  ::sigaction(SIGPIPE, &old, nullptr);
  EXPECT_EQ(r.signal, SIGPIPE);
}
}  // namespace
