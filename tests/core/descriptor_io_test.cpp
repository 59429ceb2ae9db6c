/*
 * Checks readAll, writeAll and readSome against real descriptors: files, a folder, a socket pair
 * and pipes. Each call takes an optional offset; without one it works at the descriptor's own
 * position. readAll and writeAll give 0 or an errno value, while the readSome calls here give a
 * count of bytes. One fixture closes the descriptors handed to it, and a second, built on it, adds
 * a pipe and a signal handler to interrupt calls that block.
 */
#include "core/descriptor_io.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/in_temp_dir.h"

namespace {
// A view, not a copy: the text must outlive the span. The literals passed here last for the whole
// run.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string textOf(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Owns the descriptors passed to keep. A test must not close one of these itself, or TearDown
// would close the same number a second time.
class DescriptorIo : public InTempDir {
 protected:
  // Descriptors are closed before the base class tears down its part.
  void TearDown() override {
    for (int fd : fds_) ::close(fd);
    InTempDir::TearDown();
  }
  int keep(int fd) {
    // A failed open is reported here with its reason but does not stop the test; the -1 is
    // recorded too, and closing it later merely fails.
    EXPECT_GE(fd, 0) << std::strerror(errno);
    fds_.push_back(fd);
    return fd;
  }
  int openRw(const char* name) { return keep(::open(name, O_RDWR | O_CREAT | O_TRUNC, 0600)); }

 private:
  std::vector<int> fds_;
};

TEST_F(DescriptorIo, AnOffsetLeavesTheFilePositionWhereItWas) {
  int fd = openRw("file");
  // Moves the position to 5. The write at offset 1 must leave it there, so that "!" lands at 5 and
  // makes "hXYlo!"; had the position followed the offset, "!" would overwrite the "l" at 3.
  ASSERT_EQ(writeAll(fd, std::nullopt, bytesOf("hello")), 0);
  ASSERT_EQ(writeAll(fd, 1, bytesOf("XY")), 0);
  ASSERT_EQ(writeAll(fd, std::nullopt, bytesOf("!")), 0);
  EXPECT_EQ(readFile("file"), "hXYlo!");

  std::vector<std::uint8_t> two(2);
  ASSERT_EQ(readAll(fd, 1, two), 0);
  EXPECT_EQ(textOf(two), "XY");
  // Sets a known position that differs from both offsets used. The read at 0 must not disturb it,
  // so the read after that starts at 2 and gets "Ylo".
  ASSERT_EQ(::lseek(fd, 2, SEEK_SET), 2);
  std::vector<std::uint8_t> three(3);
  ASSERT_EQ(readAll(fd, 0, three), 0);
  EXPECT_EQ(textOf(three), "hXY");
  ASSERT_EQ(readAll(fd, std::nullopt, three), 0);
  EXPECT_EQ(textOf(three), "Ylo");
}

TEST_F(DescriptorIo, AFileThatEndsFirstIsEioToReadAllAndTheEndToReadSome) {
  writeFile("short", "0123456789");
  int fd = keep(::open("short", O_RDONLY));
  std::vector<std::uint8_t> bytes(8);
  // Eight bytes from 4 would need 12, and the file has 10. From 2 they end exactly at its end,
  // which is no error.
  EXPECT_EQ(readAll(fd, 4, bytes), EIO);
  EXPECT_EQ(readAll(fd, 2, bytes), 0);
  EXPECT_EQ(textOf(bytes), "23456789");
  // At the end readSome gives 0, and from 6 it gives the 4 bytes left of the 8 asked for.
  EXPECT_EQ(readSome(fd, 10, bytes), 0);
  EXPECT_EQ(readSome(fd, 6, bytes), 4);
  // Nothing asked for is success, even at the end of the file.
  EXPECT_EQ(readAll(fd, 10, std::span(bytes).first(0)), 0);
}

// A packet socket gives one packet a read: the loop must go on to the rest.
TEST_F(DescriptorIo, ReadAllGoesOnThroughShortReads) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair), 0);
  keep(pair[0]);
  keep(pair[1]);
  for (std::string_view packet : {"ab", "cde", "f"}) {
    ASSERT_EQ(writeAll(pair[0], std::nullopt, bytesOf(packet)), 0);
  }
  std::vector<std::uint8_t> first(6);
  // Room for six bytes, yet only the first packet, "ab", arrives.
  EXPECT_EQ(readSome(pair[1], std::nullopt, first), 2);
  // "cde" and "f" leave four bytes waiting; these two make up the six readAll asks for. With fewer
  // it would block, as the other end stays open.
  ASSERT_EQ(writeAll(pair[0], std::nullopt, bytesOf("ab")), 0);
  std::vector<std::uint8_t> all(6);
  ASSERT_EQ(readAll(pair[1], std::nullopt, all), 0);
  EXPECT_EQ(textOf(all), "cdefab");
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The call is run in the test's body, not when the table is built, so files it makes
// go to that test's scratch folder.
struct FailureCase {
  const char* name;
  std::function<int()> call;
  int error;
};

class DescriptorIoFailures : public DescriptorIo,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DescriptorIoFailures, GiveTheSystemsReason) {
  EXPECT_EQ(GetParam().call(), GetParam().error);
}

// Global so that the lambdas can use it without a capture, and not empty, so that there are bytes
// to ask for.
std::vector<std::uint8_t> gBuffer(4);

INSTANTIATE_TEST_SUITE_P(
    Calls, DescriptorIoFailures,
    ::testing::Values(FailureCase{"ReadOfAClosedDescriptor",
                                  [] { return readAll(-1, std::nullopt, gBuffer); }, EBADF},
                      FailureCase{"WriteOfAClosedDescriptor",
                                  [] { return writeAll(-1, 0, bytesOf("x")); }, EBADF},
                      // Refused by the descriptor's mode, so root is refused as well.
                      FailureCase{"WriteToAReadOnlyDescriptor",
                                  [] {
                                    writeFile("read-only", "abcd");
                                    int fd = ::open("read-only", O_RDONLY);
                                    int error = writeAll(fd, std::nullopt, bytesOf("x"));
                                    ::close(fd);
                                    return error;
                                  },
                                  EBADF},
                      FailureCase{"ReadOfAFolder",
                                  [] {
                                    int fd = ::open(".", O_RDONLY | O_DIRECTORY);
                                    int error = readAll(fd, 0, gBuffer);
                                    ::close(fd);
                                    return error;
                                  },
                                  EISDIR},
                      FailureCase{"OffsetOnAPipe",
                                  [] {
                                    int pipe[2];
                                    // The :: is needed because the local array hides the function
                                    // of the same name.
                                    if (::pipe(pipe) != 0) return errno;
                                    int error = writeAll(pipe[1], 0, bytesOf("x"));
                                    ::close(pipe[0]);
                                    ::close(pipe[1]);
                                    return error;
                                  },
                                  ESPIPE}),
    [](const auto& info) { return std::string(info.param.name); });

// A signal handled without SA_RESTART interrupts a blocked call: one that
// has moved nothing yet fails with EINTR, one that has moved some bytes
// returns short. Both loops must carry on.
class Interrupted : public DescriptorIo {
 protected:
  void SetUp() override {
    DescriptorIo::SetUp();
    // Zeroed, so sa_flags lacks SA_RESTART and the kernel does not resume the interrupted call by
    // itself.
    struct sigaction action {};
    // The handler does nothing but must exist: by default SIGUSR1 ends the process, and an ignored
    // signal would interrupt nothing.
    action.sa_handler = [](int) {};
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous_), 0);
    ASSERT_EQ(::pipe(pipe_), 0);
  }
  void TearDown() override {
    for (int fd : pipe_) {
      // An end the test has closed itself is marked -1 and skipped.
      if (fd >= 0) ::close(fd);
    }
    ::sigaction(SIGUSR1, &previous_, nullptr);
    DescriptorIo::TearDown();
  }
  // Runs call on a thread of its own, interrupts it once it blocks, then
  // lets it finish through unblock.
  int interruptOnce(const std::function<int()>& call, const std::function<void()>& unblock) {
    int result = -1;
    std::thread blocked([&] { result = call(); });
    // Gives the thread time to start and block in the call before the signal is sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::pthread_kill(blocked.native_handle(), SIGUSR1);
    // Leaves the call time to carry on and block again, so that unblock does not come before the
    // interruption has been dealt with.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Has to come before join, which would otherwise wait for a call that cannot end. The result
    // is read only after join, when the thread can no longer write it.
    unblock();
    blocked.join();
    return result;
  }

  int pipe_[2] = {-1, -1};

 private:
  struct sigaction previous_ {};
};

TEST_F(Interrupted, ReadAllWaitsOnForItsBytes) {
  std::vector<std::uint8_t> bytes(3);
  int result = interruptOnce([&] { return readAll(pipe_[0], std::nullopt, bytes); },
                             [&] { ASSERT_EQ(::write(pipe_[1], "abc", 3), 3); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(textOf(bytes), "abc");
}

// With the pipe already full the interrupted write has moved nothing
// (EINTR); with it empty it has moved what the pipe holds (a short write).
class InterruptedWrite : public Interrupted, public ::testing::WithParamInterface<bool> {};

// The text sent is 1,048,576 bytes. Where a pipe holds 65,536, an empty one takes that many before
// the write blocks, and the signal then makes it return short; the loop must send the rest from
// there.
TEST_P(InterruptedWrite, WritesEveryByte) {
  const bool full = GetParam();
  std::string filled;
  if (full) {
    // Without blocking, the filling loop ends when a write finds no room. The flag is cleared
    // afterwards, since the write under test has to block.
    ASSERT_EQ(::fcntl(pipe_[1], F_SETFL, O_NONBLOCK), 0);
    while (::write(pipe_[1], "f", 1) == 1) filled += 'f';
    ASSERT_EQ(::fcntl(pipe_[1], F_SETFL, 0), 0);
  }
  // More than the pipe holds, so that the write blocks part way.
  const std::string sent(std::size_t{1} << 20, 'w');
  std::string received;
  int result = interruptOnce(
      [&] {
        int error = writeAll(pipe_[1], std::nullopt, bytesOf(sent));
        ::close(pipe_[1]);
        // Keeps TearDown from closing the number again. The close itself is what lets the reading
        // loop see the end.
        pipe_[1] = -1;
        return error;
      },
      [&] {
        // Read to the end (the writer's close), so that a write that
        // stopped early shows as missing bytes, not as a hang.
        char block[4096];
        for (ssize_t n; (n = ::read(pipe_[0], block, sizeof block)) > 0;) {
          received.append(block, static_cast<std::size_t>(n));
        }
      });
  EXPECT_EQ(result, 0);
  // A pipe keeps its order, so the filling comes out first. Comparing the whole text shows bytes
  // sent twice as well as bytes lost.
  EXPECT_EQ(received, filled + sent);
}

INSTANTIATE_TEST_SUITE_P(PipeFullOrEmpty, InterruptedWrite, ::testing::Bool());
}  // namespace
