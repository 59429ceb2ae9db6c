// A thread's own run state over the run's open files: the same files, read
// and written at offsets, with errors and counts of its own. A thread never
// closes them; the run does, on its own thread.
#pragma once

#include "core/run_state.h"

inline RunState threadState(const RunState& state) {
  RunState own;
  own.inputFile.fd = state.inputFile.fd;
  own.inputFile.name = state.inputFile.name;
  own.outputFile.fd = state.outputFile.fd;
  own.outputFile.name = state.outputFile.name;
  own.outputFile.writeOutAsWritten = state.outputFile.writeOutAsWritten;
  own.keyColumn = state.keyColumn;
  return own;
}
