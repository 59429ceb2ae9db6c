// Each test that touches files runs in a fresh empty folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  std::string previous_;
  std::string dir_;
};

void writeFile(const std::string& name, std::string_view bytes);
std::string readFile(const std::string& name);
bool fileExists(const std::string& name);
