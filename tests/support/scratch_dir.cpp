#include "support/scratch_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/temp_files.h"

ScratchDir::ScratchDir(const char* prefix) {
  previous_ = std::filesystem::current_path();
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  dir_ = pattern;
  std::filesystem::current_path(dir_);
}

ScratchDir::~ScratchDir() {
  // The run's record of temporary files is process-wide: a test that stopped
  // half-way must not leave its names to the next one.
  removeTempFiles();
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(dir_, ignored);
}
