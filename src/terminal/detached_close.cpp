#include "terminal/detached_close.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <exception>

namespace {
void closeEach(const std::vector<int>& fds) noexcept {
  for (int fd : fds) ::close(fd);
}

// Reads from the pipe until every write end of it is closed.
void waitForEnd(int pipe) noexcept {
  char byte = 0;
  ssize_t n = 0;
  do {
    n = ::read(pipe, &byte, 1);
  } while (n > 0 || (n < 0 && errno == EINTR));
}

// Closes descriptors from to last, with one call where the kernel has it
// (older kernels and some sandboxes refuse it: then one by one).
void closeRange(unsigned from, unsigned last, unsigned limit) noexcept {
  if (from > last) return;
  if (::close_range(from, last, 0) == 0) return;
  for (unsigned fd = from; fd <= last && fd < limit; ++fd) ::close(static_cast<int>(fd));
}

// Closes every descriptor except those in sorted, which is in ascending
// order; limit is one past the highest descriptor there can be.
void closeAllBut(const std::vector<int>& sorted, unsigned limit) noexcept {
  unsigned from = 0;
  for (int fd : sorted) {
    auto keep = static_cast<unsigned>(fd);
    if (keep > from) closeRange(from, keep - 1, limit);
    from = keep + 1;
  }
  closeRange(from, ~0U, limit);
}

// One past the highest descriptor this process can have.
unsigned descriptorLimit() noexcept {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
      limit.rlim_cur > (1U << 20)) {
    return 1U << 20;
  }
  return static_cast<unsigned>(limit.rlim_cur);
}

// In the grandchild, which starts with every signal blocked: only calls that
// are safe after a fork, and none that allocates.
// Closing ready, the last write end of that pipe, tells the parent that
// nothing of the run is held here any more but fds (not the folder lock, not
// the terminal, not the folder); the end of go tells it that the parent has
// closed its copies of fds, so that the closes here are the last, and free.
[[noreturn]] void closeAndExit(std::vector<int>& fds, int ready, int go, unsigned limit) noexcept {
  // Out of the terminal's session, and out of the folder, which may be
  // removed or unmounted at once.
  ::setsid();
  [[maybe_unused]] int ignored = ::chdir("/");
  for (int end : {ready, go}) fds.insert(std::upper_bound(fds.begin(), fds.end(), end), end);
  closeAllBut(fds, limit);
  ::close(ready);
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &defaults, nullptr);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // Told apart from the run in a process list.
  ::prctl(PR_SET_NAME, "quorvel-free", 0, 0, 0);
  waitForEnd(go);
  for (int fd : fds) {
    if (fd != ready && fd != go) ::close(fd);
  }
  ::_exit(0);
}
}  // namespace

void closeInDetachedProcess(std::vector<int> fds) noexcept {
  if (fds.empty()) return;
  std::sort(fds.begin(), fds.end());
  int ready[2];
  bool reserved = true;
  try {
    fds.reserve(fds.size() + 2);  // no allocation after the fork
  } catch (const std::exception&) {
    reserved = false;
  }
  if (reserved && ::pipe2(ready, O_CLOEXEC) == 0) {
    int go[2];
    if (::pipe2(go, O_CLOEXEC) == 0) {
      const unsigned limit = descriptorLimit();
      // No handler of the run's may run in a child.
      sigset_t all;
      sigset_t before;
      ::sigfillset(&all);
      ::pthread_sigmask(SIG_SETMASK, &all, &before);
      // Two forks: the child ends at once and is waited for here, so the
      // grandchild that does the work belongs to no one who must wait for it.
      pid_t child = ::fork();
      if (child == 0) {
        ::close(ready[0]);
        ::close(go[1]);
        if (::fork() != 0) ::_exit(0);  // whether the grandchild started or not
        closeAndExit(fds, ready[1], go[0], limit);
      }
      ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
      ::close(ready[1]);
      ::close(go[0]);
      if (child > 0) {
        // Until every other copy of the write end is closed: the
        // grandchild's, once it holds nothing but fds, or the child's, when
        // it ends.
        waitForEnd(ready[0]);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
      }
      // Where the grandchild holds them, these closes free nothing; where no
      // child started, they free the files here.
      closeEach(fds);
      ::close(go[1]);
      ::close(ready[0]);
      return;
    }
    ::close(ready[0]);
    ::close(ready[1]);
  }
  closeEach(fds);
}
