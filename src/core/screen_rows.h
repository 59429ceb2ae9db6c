// Screen rows that more than one phase prints at.
#pragma once

// Where the data-file and work-file messages go (cursor row 10, column 0).
inline constexpr int kMessageRow = 10;
// Where the hardware cursor waits for the user's shell, and for the quit line.
inline constexpr int kShellRow = 14;
