/*
 * Puts a failure into words, with failureText reusing the sentence failureLine builds.
 */
#include "core/file_error.h"

#include "core/failure_reason.h"

std::string failureLine(const FileError& failure) {
  std::string line = "Could not ";
  line.append(actionWord(failure.action))
      .append(" ")
      .append(failure.name)
      .append(failure.action == FileAction::kPutInPlace ? " in place: " : ": ")
      .append(failureReason(failure.error));
  return line;
}

std::string failureText(const FileError& failure) {
  std::string text = failureLine(failure);
  // The line always starts with "Could", so there is a first letter to replace.
  text[0] = 'c';
  return text;
}
