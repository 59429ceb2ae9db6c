// Reasons a file is refused that errno has no word for, and the text a
// failure line gives for every reason.
#pragma once

#include <string>

// An input reached through a symbolic link that belongs neither to the user
// who runs the program nor to root: someone else may have planted it. Beyond
// every errno value.
inline constexpr int kLinkOfAnotherUser = 1 << 16;
// A device, FIFO or socket has the name a new file was to take: replacing it
// would take it from everyone who uses it.
inline constexpr int kNotRegularFile = kLinkOfAnotherUser + 1;

// The reason as a failure line says it: the system's text for an errno value.
std::string failureReason(int error);
