#include "core/earlier_files.h"

#include <unistd.h>

#include <system_error>
#include <utility>

#include "core/temp_files.h"

EarlierFiles::EarlierFiles(EarlierFiles&& other) noexcept
    : name_(std::move(other.name_)), remover_(std::move(other.remover_)) {}

EarlierFiles::~EarlierFiles() {
  finish();
}

void EarlierFiles::remove(std::string tempName) noexcept {
  finish();
  name_ = std::move(tempName);
  // The thread leaves the record alone: it belongs to this thread, which a
  // signal handler may interrupt to remove what is recorded.
  try {
    remover_ = std::thread([name = name_] { ::unlink(name.c_str()); });
  } catch (const std::exception&) {
    ::unlink(name_.c_str());
  }
}

void EarlierFiles::finish() noexcept {
  if (remover_.joinable()) remover_.join();
  if (name_.empty()) return;
  forgetTempFile(name_.c_str());
  name_.clear();
}
