// The one shape of a failed file or program call (what was being done, to
// which name, the system's reason) and the result a call that can fail returns.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// What was being done, as the failure line says it.
enum class FileAction {
  kOpen,
  kCreate,
  kRead,
  kWrite,
  kPutInPlace,  // a complete file taking its name
  kStartShell,
  kMakeTempFolder,
};
constexpr std::string_view actionWord(FileAction action) {
  switch (action) {
    case FileAction::kOpen:
      return "open";
    case FileAction::kCreate:
      return "create";
    case FileAction::kRead:
      return "read";
    case FileAction::kWrite:
      return "write";
    case FileAction::kPutInPlace:
      return "put";
    case FileAction::kStartShell:
      return "start the shell";
    case FileAction::kMakeTempFolder:
      return "make a temporary folder in";
  }
  return {};
}

struct FileError {
  FileAction action = FileAction::kOpen;
  std::string name;  // the file, or the program
  int error = 0;     // errno, or a reason of core/failure_reason.h
};

// "Could not <action> <name>: <reason>"; "Could not put <name> in place: <reason>".
std::string failureLine(const FileError& failure);
// The same beginning "could not", as a message after the program's name on
// standard error reads.
std::string failureText(const FileError& failure);

// A value, or the failure that kept the call from giving one.
template <class T>
class [[nodiscard]] FileResult {
 public:
  // Implicit, so that a call returns its value or its failure as it is.
  // cppcheck-suppress noExplicitConstructor
  FileResult(T value) : value_(std::move(value)) {}
  // cppcheck-suppress noExplicitConstructor
  FileResult(FileError failure) : failure_(std::move(failure)) {}
  bool ok() const { return !failure_.has_value(); }
  explicit operator bool() const { return ok(); }
  // The value; a default one after a failure.
  const T& value() const { return value_; }
  const T& operator*() const { return value_; }
  const T* operator->() const { return &value_; }
  const FileError& failure() const { return *failure_; }
  // errno of the failure, 0 on success.
  int error() const { return failure_ ? failure_->error : 0; }

 private:
  T value_{};
  std::optional<FileError> failure_;
};

// How a call that gives nothing back went.
struct Done {};
class [[nodiscard]] FileStatus : public FileResult<Done> {
 public:
  FileStatus() : FileResult<Done>(Done{}) {}
  // cppcheck-suppress noExplicitConstructor
  FileStatus(FileError failure) : FileResult<Done>(std::move(failure)) {}
};
