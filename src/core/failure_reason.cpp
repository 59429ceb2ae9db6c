/*
 * The program's own reasons are tested first, since strerror knows only errno values.
 */
#include "core/failure_reason.h"

#include <cstring>

std::string failureReason(int error) {
  if (error == kLinkOfAnotherUser) return "Symbolic link owned by another user";
  if (error == kNotRegularFile) return "Not a regular file (a device, FIFO or socket)";
  return std::strerror(error);
}
