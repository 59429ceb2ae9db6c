// A test fixture for tests that touch files: each runs in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "support/file_helpers.h"
#include "support/scratch_dir.h"

class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = std::make_unique<ScratchDir>(); }
  void TearDown() override { dir_.reset(); }

 private:
  std::unique_ptr<ScratchDir> dir_;
};
