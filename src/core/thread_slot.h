// A thread's own slot over a file the run has open: the same descriptor, read
// and written at offsets, with a write failure of its own. A thread never
// closes it; the run closes the file, on its own thread.
#pragma once

#include "core/file_slot.h"

inline FileSlot threadSlot(const FileSlot& slot) {
  FileSlot own;
  own.fd = slot.fd;
  own.name = slot.name;
  own.writeOutAsWritten = slot.writeOutAsWritten;
  return own;
}
