// The files the run only reads are followed through a symbolic link only
// when the link is the running user's or root's: one planted by another user
// who can write the folder is refused before a byte is read. CI runs as
// root, so another user's links are made by giving them to nobody.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "core/failure_reason.h"
#include "core/file_slots.h"
#include "support/in_temp_dir.h"

namespace {
constexpr uid_t kNobody = 65534;
constexpr uid_t kStranger = 4321;

void linkAs(const char* target, const std::string& name, uid_t owner) {
  ASSERT_EQ(::symlink(target, name.c_str()), 0);
  if (owner != ::geteuid()) {
    ASSERT_EQ(::lchown(name.c_str(), owner, owner), 0);
  }
}

struct LinkCase {
  const char* name;
  bool needsRoot;
  void (*prepare)(const std::string& input);
  int error;  // 0: the secret is read
};

class InputLinks : public InTempDir,
                   public ::testing::WithParamInterface<std::tuple<LinkCase, const char*>> {
 protected:
  RunState state;
};

TEST_P(InputLinks, AreFollowedOnlyWhenNobodyElseCanHavePlantedThem) {
  const auto& [link, input] = GetParam();
  if (link.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "links of another user need root";
  writeFile("secret", "<secret bytes\n");
  ASSERT_EQ(::mkdir("sub", 0755), 0);
  link.prepare(input);
  FileSlot slot;
  FileStatus opened = openFile(slot, input);
  EXPECT_EQ(opened.error(), link.error);
  std::uint8_t bytes[32];
  EXPECT_EQ(*readBytes(slot, bytes), link.error == 0 ? 14U : 0U);
  closeRead(slot);
}

void ownLink(const std::string& input) {
  linkAs("secret", input, ::geteuid());
}
void rootsLink(const std::string& input) {
  linkAs("secret", input, 0);
}
void nobodysLink(const std::string& input) {
  linkAs("secret", input, kNobody);
}
void nobodysDanglingLink(const std::string& input) {
  linkAs("gone", input, kNobody);
}
// The user's own link leads to one that someone else put there.
void ownLinkToNobodysLink(const std::string& input) {
  linkAs("sub/planted", input, ::geteuid());
  linkAs("../secret", "sub/planted", kNobody);
}
// Relative targets count from the folder of the link they are in.
void chainOfOwnLinks(const std::string& input) {
  linkAs("sub/next", input, ::geteuid());
  linkAs("../secret", "sub/next", ::geteuid());
}
void ownDanglingLink(const std::string& input) {
  linkAs("gone", input, ::geteuid());
}

const LinkCase kLinkCases[] = {
    {"OwnLink", false, ownLink, 0},
    {"RootsLink", true, rootsLink, 0},
    {"NobodysLink", true, nobodysLink, kLinkOfAnotherUser},
    {"NobodysDanglingLink", true, nobodysDanglingLink, kLinkOfAnotherUser},
    {"OwnLinkToNobodysLink", true, ownLinkToNobodysLink, kLinkOfAnotherUser},
    {"ChainOfOwnLinks", false, chainOfOwnLinks, 0},
    {"OwnDanglingLink", false, ownDanglingLink, ENOENT},
};

INSTANTIATE_TEST_SUITE_P(Table, InputLinks,
                         ::testing::Combine(::testing::ValuesIn(kLinkCases),
                                            ::testing::Values("quorvel.cfg", "quorvel.htl",
                                                              "wrk.wrk")),
                         [](const auto& info) {
                           std::string input = std::get<1>(info.param);
                           input[input.find('.')] = '_';
                           return std::string(std::get<0>(info.param).name) + "_" + input;
                         });

// For a user other than root: their own link and root's are followed, a
// third user's is refused.
class InputLinksOfAUser : public InTempDir {};

TEST_F(InputLinksOfAUser, OwnAndRootsAreFollowedAStrangersIsNot) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as nobody";
  ASSERT_EQ(::chmod(".", 0755), 0);
  writeFile("secret", "<secret bytes\n");
  ASSERT_EQ(::chmod("secret", 0644), 0);
  linkAs("secret", "quorvel.cfg", kNobody);
  linkAs("secret", "quorvel.htl", 0);
  linkAs("secret", "wrk.wrk", kStranger);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
    FileSlot slot;
    bool own = openFile(slot, "quorvel.cfg").ok();
    closeRead(slot);
    bool roots = openFile(slot, "quorvel.htl").ok();
    closeRead(slot);
    int strangers = openFile(slot, "wrk.wrk").error();
    ::_exit(own && roots && strangers == kLinkOfAnotherUser ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(FailureReason, SaysWhyALinkIsRefusedAndTheSystemsWordOtherwise) {
  EXPECT_EQ(failureReason(kLinkOfAnotherUser), "Symbolic link owned by another user");
  EXPECT_EQ(failureReason(ENOENT), "No such file or directory");
}
}  // namespace
