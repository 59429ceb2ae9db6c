// The file services on the run's two slots, in one include: names found
// letter case aside (file_names.h), reads and writes (slot_io.h), and files
// replaced in place under temporary names (file_replace.h).
#pragma once

#include "core/file_names.h"
#include "core/file_replace.h"
#include "core/slot_io.h"
