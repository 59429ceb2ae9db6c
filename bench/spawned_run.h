// A program run as a script runs it, timed from outside: its wall time, how
// it ended and its peak memory (the program's own: no shell between).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct Spawned {
  bool ok = false;  // exited 0
  double seconds = 0;
  double peakMiB = 0;
};

// Runs argv in folder (after a sync, untimed) with its standard input from
// /dev/null, its standard output to `out` and standard error to `err`, the
// extra environment variable ("NAME=value") set when not empty.
Spawned spawn(const std::vector<std::string>& argv, const std::filesystem::path& folder,
              const std::string& out, const std::string& err, const std::string& variable = {});
