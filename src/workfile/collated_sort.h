// The sort step of a run in a language's order: the work file's lines
// ordered by the first locale's collator, equal ones in file order.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/file_error.h"
#include "sort/external_sort.h"

// Writes the `size` bytes of lines of `input` to `output` from offset 0 in
// the collator's order of their visible text from keyColumn on: the sort
// orders them by their collation keys, each made once, on the threads of
// `limits`. A failure names the input, the output or the temporary file.
FileStatus sortCollated(const OpenFile& input, std::uint64_t size, int keyColumn,
                        std::string_view locales, const OpenFile& output, const SortLimits& limits);
