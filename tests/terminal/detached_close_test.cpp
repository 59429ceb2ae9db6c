#include "terminal/detached_close.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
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

// The descriptors a run still has when it ends (the folder lock, the
// terminal) must not live on in the process that frees the earlier pages: by
// the time the call returns, it holds nothing but what it was given.
class DetachedClose : public ::testing::TestWithParam<int> {};

TEST_P(DetachedClose, ClosesTheGivenFilesAndHoldsNothingElse) {
  Pipe given(O_CLOEXEC);
  Pipe other(GetParam());
  closeInDetachedProcess({given.write});
  EXPECT_EQ(::fcntl(given.write, F_GETFD), -1) << "this process's copy stays open";
  EXPECT_EQ(errno, EBADF);
  given.write = -1;
  ::close(other.write);
  other.write = -1;
  EXPECT_TRUE(allWriteEndsClosed(other));
  // The given file is closed there too, soon after.
  pollfd wait{given.read, POLLIN, 0};
  ASSERT_EQ(::poll(&wait, 1, 10'000), 1);
  EXPECT_TRUE(allWriteEndsClosed(given));
}

INSTANTIATE_TEST_SUITE_P(Descriptors, DetachedClose, ::testing::Values(0, O_CLOEXEC),
                         [](const auto& info) {
                           return info.param == 0 ? std::string("Inherited")
                                                  : std::string("CloseOnExec");
                         });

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
