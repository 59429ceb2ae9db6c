#include "process/child_process.h"

#include <fcntl.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "process/start_signals.h"
#include "support/file_helpers.h"
#include "support/in_temp_dir.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX leaves it to us

namespace {
class ChildProcess : public InTempDir {};

ChildProgram shellCommand(const std::string& script) {
  ChildProgram program;
  program.path = "sh";
  program.searchPath = true;
  program.arguments = {"sh", "-c", script};
  return program;
}

// Starts the program and waits for it; the raw wait status, or -1.
int runToEnd(const ChildProgram& program) {
  volatile pid_t child = 0;
  if (startChild(program, child) != 0 || child <= 0) return -1;
  ChildWait wait = waitForChild(child);
  return wait.ok() ? wait.status : -1;
}

// Runs body in a child of the test, so that what it records or ignores stays
// there; true when it exited 0.
template <typename Body>
bool inForkedTest(Body body) {
  pid_t tester = ::fork();
  if (tester == 0) ::_exit(body() ? 0 : 1);
  int status = 0;
  return tester > 0 && ::waitpid(tester, &status, 0) == tester && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

TEST(ChildEnvironment, AdditionsReplaceEntriesOfTheirNameAndComeLast) {
  ::setenv("QUORVEL_TEST_A", "ours", 1);
  ::setenv("QUORVEL_TEST_AB", "kept", 1);
  std::vector<std::string> entries = childEnvironment({"QUORVEL_TEST_A=theirs", "NEW=1"});
  ::unsetenv("QUORVEL_TEST_A");
  ::unsetenv("QUORVEL_TEST_AB");
  ASSERT_GE(entries.size(), 3U);
  EXPECT_EQ(entries[entries.size() - 2], "QUORVEL_TEST_A=theirs");
  EXPECT_EQ(entries.back(), "NEW=1");
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "QUORVEL_TEST_AB=kept"), 1);
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                          [](const std::string& e) { return e.rfind("QUORVEL_TEST_A=", 0) == 0; }),
            1);
}

// A program started with no environment at all (environ is null) gives its
// children the additions alone.
TEST(ChildEnvironment, NoEnvironmentAtAll) {
  EXPECT_TRUE(inForkedTest([] {
    environ = nullptr;
    return childEnvironment({"A=1"}) == std::vector<std::string>{"A=1"};
  }));
}

// A signal ignored when the program started stays ignored in its children
// (nohup's hang-up); one the program ignored itself since is back at its
// default, as is the signal mask.
TEST_F(ChildProcess, SignalsAreAsTheProgramStartedWithNothingBlocked) {
  EXPECT_TRUE(inForkedTest([] {
    std::signal(SIGUSR1, SIG_IGN);
    recordStartSignals();
    std::signal(SIGUSR2, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
    int status = runToEnd(shellCommand(
        "kill -USR1 $$; echo USR1 ignored > seen; kill -TERM $$; echo TERM blocked >> seen"));
    int usr2 = runToEnd(shellCommand("kill -USR2 $$; exit 0"));
    int pipe = runToEnd(shellCommand("kill -PIPE $$; exit 0"));
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM &&
           readFile("seen") == "USR1 ignored\n" && WIFSIGNALED(usr2) && WTERMSIG(usr2) == SIGUSR2 &&
           WIFSIGNALED(pipe) && WTERMSIG(pipe) == SIGPIPE;
  }));
}

// Descriptors are copied where asked, one onto itself included: the child
// keeps it although this process opened it close-on-exec.
TEST_F(ChildProcess, DescriptorsAreCopiedWhereAsked) {
  int out = ::open("out", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  int kept = ::open("kept", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(out, 0);
  ASSERT_GE(kept, 0);
  // bash, as sh may take single-digit descriptors only.
  ChildProgram program =
      shellCommand("echo to standard output; echo to its own number >&" + std::to_string(kept));
  program.path = "bash";
  program.arguments[0] = "bash";
  program.descriptors = {{out, STDOUT_FILENO}, {kept, kept}};
  int status = runToEnd(program);
  ::close(out);
  ::close(kept);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readFile("out"), "to standard output\n");
  EXPECT_EQ(readFile("kept"), "to its own number\n");
}

// What cannot be started says why, and leaves no child to reach: not found
// (in PATH, or at an exact path, which is not looked up), not executable.
TEST_F(ChildProcess, WhatCannotStartSaysWhy) {
  writeFile("not-executable", "#!/bin/sh\n");
  struct Case {
    const char* path;
    bool searchPath;
    int error;
  } cases[] = {
      {"no-such-program-anywhere", true, ENOENT},
      {"sh", false, ENOENT},  // "sh" in this folder, which has none
      {"./not-executable", false, EACCES},
  };
  for (const Case& c : cases) {
    ChildProgram program;
    program.path = c.path;
    program.searchPath = c.searchPath;
    program.arguments = {c.path};
    volatile pid_t child = -5;
    EXPECT_EQ(startChild(program, child), c.error) << c.path;
    EXPECT_EQ(child, 0) << c.path;
  }
  ChildProgram nothing;
  volatile pid_t child = 0;
  EXPECT_EQ(startChild(nothing, child), EINVAL);
}

// Signals that interrupt the wait do not end it.
TEST_F(ChildProcess, TheWaitGoesOnThroughSignals) {
  struct sigaction tick {};
  tick.sa_handler = [](int) {};  // no SA_RESTART: each one interrupts waitpid
  struct sigaction before {};
  ::sigaction(SIGALRM, &tick, &before);
  itimerval often{{0, 5000}, {0, 5000}};
  itimerval off{};
  ::setitimer(ITIMER_REAL, &often, nullptr);
  int status = runToEnd(shellCommand("sleep 0.2; exit 7"));
  ::setitimer(ITIMER_REAL, &off, nullptr);
  ::sigaction(SIGALRM, &before, nullptr);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

// A child that ignores the polite signal is killed, and reaped either way:
// nothing is left of it.
TEST_F(ChildProcess, StopChildEndsAndReapsEvenAChildThatIgnoresTheSignal) {
  for (const char* script :
       {": > ready; exec sleep 30", "trap '' TERM; : > ready; exec sleep 30"}) {
    ::unlink("ready");
    volatile pid_t child = 0;
    ASSERT_EQ(startChild(shellCommand(script), child), 0);
    pid_t started = child;
    while (!fileExists("ready")) ::usleep(1000);
    stopChild(started, SIGTERM, false);
    int status = 0;
    EXPECT_EQ(::waitpid(started, &status, WNOHANG), -1) << script;
    EXPECT_EQ(errno, ECHILD) << script;
  }
}
}  // namespace
