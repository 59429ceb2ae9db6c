// Standard input, output and error made valid before anything else is opened,
// so that no file of ours (the terminal least of all) lands on one of them.
#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed.
void openMissingStandardStreams() noexcept;
