// Running out of memory as a failure said in the program's words: an
// allocation that fails anywhere in a command ends it with one line and
// status 1, the files not yet in place removed, instead of an abort.
#pragma once

#include <cstdio>
#include <new>
#include <string>

#include "core/temp_files.h"

inline constexpr int kOutOfMemoryStatus = 1;

// Runs run() and returns its status; on std::bad_alloc, says "quorvel: out of
// memory while <doing>" on standard error and returns kOutOfMemoryStatus.
// What the command had open is closed as the exception leaves it (a full-
// screen run's terminal given back by its destructor), before the line.
template <class Run>
int withMemoryGuard(const std::string& doing, Run run) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    removeTempFiles();
    std::fprintf(stderr, "quorvel: out of memory while %s\n", doing.c_str());
    return kOutOfMemoryStatus;
  }
}
