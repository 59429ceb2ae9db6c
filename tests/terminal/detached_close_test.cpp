#include "terminal/detached_close.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>

#include "support/file_helpers.h"
#include "support/scratch_dir.h"

namespace {
struct Pipe {
  int read = -1;
  int write = -1;
  explicit Pipe(int flags) {
    int ends[2];
    EXPECT_EQ(::pipe2(ends, flags), 0);
    read = ends[0];
    write = ends[1];
  }
  ~Pipe() {
    ::close(read);
    if (write >= 0) ::close(write);
  }
};

// Whether every write end of the pipe is closed: its read end, made
// non-blocking, reads the end of the data rather than "nothing yet".
bool allWriteEndsClosed(const Pipe& pipe) {
  ::fcntl(pipe.read, F_SETFL, O_NONBLOCK);
  char byte = 0;
  return ::read(pipe.read, &byte, 1) == 0;
}

// Whether, once the call has returned, the detached process holds nothing
// but what it was given: the other descriptor (at a number below the given
// one, or far above it) is closed there, and the given one is closed soon.
bool holdsOnlyWhatItWasGiven(bool otherFarAbove) {
  Pipe other(O_CLOEXEC);
  Pipe given(O_CLOEXEC);
  if (otherFarAbove) {
    if (::dup3(other.write, 700, O_CLOEXEC) != 700) return false;
    ::close(other.write);
    other.write = 700;
  }
  closeInDetachedProcess({given.write});
  bool ownCopyClosed = ::fcntl(given.write, F_GETFD) == -1 && errno == EBADF;
  given.write = -1;
  ::close(other.write);
  other.write = -1;
  bool otherClosed = allWriteEndsClosed(other);
  pollfd wait{given.read, POLLIN, 0};
  bool givenClosed = ::poll(&wait, 1, 10'000) == 1 && allWriteEndsClosed(given);
  return ownCopyClosed && otherClosed && givenClosed;
}

// The descriptors a run still has when it ends (the folder lock, the
// terminal) must not live on in the process that frees the earlier pages.
class DetachedClose : public ::testing::TestWithParam<bool> {};

TEST_P(DetachedClose, ClosesTheGivenFilesAndHoldsNothingElse) {
  EXPECT_TRUE(holdsOnlyWhatItWasGiven(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(OtherDescriptor, DetachedClose, ::testing::Bool(), [](const auto& info) {
  return info.param ? std::string("FarAbove") : std::string("Below");
});

// Where the kernel refuses close_range (older kernels, some sandboxes), the
// other descriptors are closed one by one. A child refuses it to itself with
// a seccomp filter and reports through its exit status.
TEST(DetachedCloseWithoutCloseRange, HoldsNothingElseAllTheSame) {
#if defined(__x86_64__) && defined(__NR_close_range)
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_close_range, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
      ::_exit(3);
    }
    if (::syscall(__NR_close_range, 900U, 900U, 0) == 0 || errno != ENOSYS) ::_exit(4);
    ::_exit(holdsOnlyWhatItWasGiven(false) && holdsOnlyWhatItWasGiven(true) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "no seccomp here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
#else
  GTEST_SKIP() << "the filter is written for x86-64";
#endif
}

// The last close of a file frees it, so it must be the detached process's:
// the run's copies are closed first. fanotify names the process that closed a
// file; it needs root, as CI has.
TEST(DetachedCloseOrder, TheLastCloseIsTheDetachedProcesss) {
  int notify = ::fanotify_init(FAN_CLASS_NOTIF | FAN_CLOEXEC, O_RDONLY);
  if (notify < 0) GTEST_SKIP() << "fanotify needs root: " << std::strerror(errno);
  ScratchDir dir;
  writeFile("held", "earlier page");
  ASSERT_EQ(::fanotify_mark(notify, FAN_MARK_ADD, FAN_CLOSE_NOWRITE, AT_FDCWD, "held"), 0);
  int held = ::open("held", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  closeInDetachedProcess({held});
  pollfd wait{notify, POLLIN, 0};
  ASSERT_EQ(::poll(&wait, 1, 10'000), 1) << "the file was never closed";
  alignas(fanotify_event_metadata) char events[4096];
  ssize_t n = ::read(notify, events, sizeof events);
  ASSERT_GE(n, static_cast<ssize_t>(sizeof(fanotify_event_metadata)));
  const auto* event = reinterpret_cast<const fanotify_event_metadata*>(events);
  EXPECT_NE(event->pid, ::getpid()) << "this process freed the file";
  if (event->fd >= 0) ::close(event->fd);
  ::close(notify);
}
}  // namespace
