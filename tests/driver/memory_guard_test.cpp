// Out of memory is a failure said in one line, with nothing left behind.
#include "driver/memory_guard.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "core/temp_files.h"
#include "support/file_helpers.h"
#include "support/in_temp_dir.h"

namespace {
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

class MemoryGuard : public InTempDir {};

TEST_F(MemoryGuard, AFailedAllocationIsSaidAndItsFilesRemoved) {
  writeFile(".quorvel.htl.1-0.tmp", "half an import");
  // The guard can remove only what has been recorded, so the file is both written and recorded
  // before the allocation fails.
  ASSERT_TRUE(recordTempFile(".quorvel.htl.1-0.tmp"));
  CaptureStderr();
  // The return type is spelled out because a body that only throws would be deduced as void.
  int status = withMemoryGuard("importing places.sqlite", []() -> int { throw std::bad_alloc(); });
  EXPECT_EQ(GetCapturedStderr(), "quorvel: out of memory while importing places.sqlite\n");
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(fileExists(".quorvel.htl.1-0.tmp"));
}

TEST_F(MemoryGuard, AnyOtherEndingIsTheCommandsOwn) {
  CaptureStderr();
  // 2 differs from the 1 given for a lack of memory, so it can only be the command's own result
  // passed through.
  EXPECT_EQ(withMemoryGuard("making the index pages", [] { return 2; }), 2);
  EXPECT_EQ(GetCapturedStderr(), "");
}
}  // namespace
