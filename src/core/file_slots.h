// The file services in one include: names found, slot reads and writes, files put in place.
#pragma once

#include "core/file_names.h"
#include "core/file_replace.h"
#include "core/slot_io.h"
