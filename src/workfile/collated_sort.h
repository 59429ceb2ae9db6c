// The sort step of a run in a language's order: the work file's lines
// ordered by the first locale's collator, equal ones in file order.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/file_error.h"
#include "sort/external_sort.h"

// Writes the `size` bytes of lines of `input` to `output` from offset 0 in
// the collator's order of their visible text from keyColumn on. Each line's
// collation key is computed once, on the threads of `limits`, into a
// temporary file of records (key, line number, line), which the byte sort
// orders in its bounded memory; the records are then cut back to their lines
// in place. A failure names the input, the output or the temporary file.
FileStatus sortCollated(const OpenFile& input, std::uint64_t size, int keyColumn,
                        std::string_view locales, const OpenFile& output, const SortLimits& limits);
