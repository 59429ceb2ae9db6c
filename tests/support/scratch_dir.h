// A fresh empty folder, made and entered for the life of the object and
// removed with everything in it afterwards.
#pragma once

#include <string>

class ScratchDir {
 public:
  explicit ScratchDir(const char* prefix = "quorvel-test");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return dir_; }

 private:
  std::string previous_;
  std::string dir_;
};
