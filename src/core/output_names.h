// Every name the program writes in the run's folder, declared once: the phases
// that write them and the sweep of a killed run's leftovers read this list.
// The data file is read by a run and written by an import (-o quorvel.htl).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

inline constexpr const char* kDataFileName = "quorvel.htl";
inline constexpr const char* kWorkFileName = "quorvel.wrk";
inline constexpr const char* kSortedFileName = "wrk.wrk";
inline constexpr const char* kLargeFileName = "quorvel.htm";
inline constexpr const char* kSettingsFileName = "quorvel.cfg";
// The sorted runs a batch run's sort keeps beside wrk.wrk while it merges
// (only ever under its temporary name).
inline constexpr const char* kRunsFileName = "wrk.wrk.runs";

// Every name above.
inline constexpr std::array<std::string_view, 6> kOutputNames = {kDataFileName,     kWorkFileName,
                                                                 kSortedFileName,   kLargeFileName,
                                                                 kSettingsFileName, kRunsFileName};

// The letter pages: "A.htm" ... "Z.htm", each also under its lower-case name.
inline constexpr std::string_view kPageSuffix = ".htm";
inline constexpr const char* kFirstPageName = "A.htm";
// The pages of an index in a language's alphabet beside its letters' own
// (named by the letter in UTF-8, "Å.htm"): digits and signs, and the scripts
// outside the alphabet.
inline constexpr std::string_view kSymbolsPageName = "symbols.htm";
inline constexpr std::string_view kOthersPageName = "others.htm";
// The longest letter such a page is named by, in bytes.
inline constexpr std::size_t kLongestPageLetter = 16;
