/*
 * Handles the program's own reason before strerror, which knows only system errors.
 */
#include "core/failure_reason.h"

#include <cstring>

std::string failureReason(int error) {
  if (error == kLinkOfAnotherUser) return "Symbolic link owned by another user";
  return std::strerror(error);
}
