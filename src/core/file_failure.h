// The line that stops a run when a file cannot be created, read or written.
#pragma once

#include <string_view>

#include "core/run_context.h"
#include "core/run_outcome.h"

inline constexpr std::string_view kCouldNotText = "Could not ";

// What was being done to the file, as the failure line says it.
enum class FileAction { kOpen, kCreate, kRead, kWrite };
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
  }
  return {};
}

// Beeps, prints "Could not <action> <name>: <reason>" on a line of its own and
// leaves the cursor under it. Returns the ending for the phase to hand back.
RunOutcome reportFileFailure(RunContext& ctx, FileAction action, std::string_view name, int error);
