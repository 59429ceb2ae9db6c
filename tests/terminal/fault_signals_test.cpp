// The fault handlers, each case in a child process of its own: which signals
// run the fault hook, that the process then dies of the signal itself, and
// that a fault in the hook or a stack that ran out cannot stop that end.
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "terminal/signals.h"

namespace {
// What the child's hooks and handlers note, read by the test.
int gNotes = -1;

void note(char what) noexcept {
  [[maybe_unused]] ssize_t n = ::write(gNotes, &what, 1);
}

void noteHook() noexcept {
  note('H');
}

// A runtime's own fault handler, as a sanitizer installs before main.
void noteRuntime(int) {
  note('R');
}

void setDisposition(int sig, void (*handler)(int)) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  ::sigaction(sig, &action, nullptr);
}

// A write the kernel refuses: a fault of the instruction, not a sent signal.
void writeToProtectedPage() {
  void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile char*>(page) = 1;
}

volatile int gNever = -1;
int recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth == gNever) return 0;
  return recurse(depth + 1) + frame[0];
}

void runOutOfStack() {
  rlimit small{256 * 1024, 256 * 1024};
  ::setrlimit(RLIMIT_STACK, &small);
  recurse(0);
}

struct Death {
  int signal = 0;  // 0: it did not die of a signal
  std::string notes;
};

// Runs body in a child with the program's handlers and a fault hook that
// notes 'H'; setUp runs before they are installed.
Death dieIn(void (*setUp)(), void (*body)(), ExitHook hook = noteHook) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    gNotes = pipeEnds[1];
    if (setUp != nullptr) setUp();
    installSignalHandlers();
    setFaultHook(hook);
    body();
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  Death death;
  char byte = 0;
  while (::read(pipeEnds[0], &byte, 1) == 1) death.notes += byte;
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) death.signal = WTERMSIG(status);
  return death;
}

template <int Sig>
void send() {
  ::kill(::getpid(), Sig);
}

void withRuntimeHandler() {
  setDisposition(SIGSEGV, noteRuntime);
}
void withSegvIgnored() {
  setDisposition(SIGSEGV, SIG_IGN);
}
// A sanitizer build has a handler of its own in place: none here.
void withSegvDefault() {
  setDisposition(SIGSEGV, SIG_DFL);
}

struct FaultCase {
  const char* what;
  void (*setUp)();
  void (*body)();
  int diesOf;
  const char* notes;
};

TEST(FaultSignals, RunTheHookThenKillTheProcessWithTheSignal) {
  const FaultCase cases[] = {
      {"SIGSEGV sent", nullptr, send<SIGSEGV>, SIGSEGV, "H"},
      {"SIGBUS sent", nullptr, send<SIGBUS>, SIGBUS, "H"},
      {"SIGFPE sent", nullptr, send<SIGFPE>, SIGFPE, "H"},
      {"SIGILL sent", nullptr, send<SIGILL>, SIGILL, "H"},
      {"SIGABRT sent", nullptr, send<SIGABRT>, SIGABRT, "H"},
      {"abort()", nullptr, [] { std::abort(); }, SIGABRT, "H"},
      {"SIGSEGV ignored at start, sent", withSegvIgnored, send<SIGSEGV>, SIGSEGV, "H"},
      {"a write to a protected page", withSegvDefault, writeToProtectedPage, SIGSEGV, "H"},
      {"the stack runs out", withSegvDefault, runOutOfStack, SIGSEGV, "H"},
      // A fault of an instruction is the runtime's to report, after the hook;
      // a sent one is not.
      {"a protected page, a runtime's handler", withRuntimeHandler, writeToProtectedPage, SIGSEGV,
       "HR"},
      {"the stack runs out, a runtime's handler", withRuntimeHandler, runOutOfStack, SIGSEGV, "HR"},
      {"SIGSEGV sent, a runtime's handler", withRuntimeHandler, send<SIGSEGV>, SIGSEGV, "H"},
      // A debugger's and a filter's signals are left at their default.
      {"SIGTRAP sent", nullptr, send<SIGTRAP>, SIGTRAP, ""},
      {"SIGSYS sent", nullptr, send<SIGSYS>, SIGSYS, ""},
  };
  for (const FaultCase& c : cases) {
    Death death = dieIn(c.setUp, c.body);
    EXPECT_EQ(death.signal, c.diesOf) << c.what;
    EXPECT_EQ(death.notes, c.notes) << c.what;
  }
}

// A hook that faults in its turn: the second fault ends the process at once,
// of its own signal, and the hook does not run again.
void hookThatSendsBus() noexcept {
  note('H');
  ::kill(::getpid(), SIGBUS);
  note('!');
}
void hookThatSendsSegv() noexcept {
  note('H');
  ::kill(::getpid(), SIGSEGV);
  note('!');
}
void hookThatFaults() noexcept {
  note('H');
  writeToProtectedPage();
  note('!');
}

TEST(FaultSignals, AFaultInTheHookEndsTheProcess) {
  struct {
    const char* what;
    void (*body)();
    ExitHook hook;
    int diesOf;
  } const cases[] = {
      {"SIGBUS while SIGSEGV's hook runs", send<SIGSEGV>, hookThatSendsBus, SIGBUS},
      {"SIGSEGV while SIGSEGV's hook runs", send<SIGSEGV>, hookThatSendsSegv, SIGSEGV},
      {"a protected page while SIGABRT's hook runs", send<SIGABRT>, hookThatFaults, SIGSEGV},
  };
  for (const auto& c : cases) {
    Death death = dieIn(withSegvDefault, c.body, c.hook);
    EXPECT_EQ(death.signal, c.diesOf) << c.what;
    EXPECT_EQ(death.notes, "H") << c.what;
  }
}
}  // namespace
