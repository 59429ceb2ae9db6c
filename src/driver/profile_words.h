// What the import says about a browser's profiles: the failure to find a
// store, in words that name the options that help, the other installations
// found, and the list of every installation's profiles.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "stores/bookmark_store.h"
#include "stores/browser_profiles.h"

// The message of a failed store import (without "quorvel: "); keyword is
// the name given to the import.
std::string storeFailureText(const StoreImport& store, std::string_view keyword);

// The line naming the stores not read, or empty when there are none.
std::string otherStoresText(const ProfileChoice& choice);

// Every installation's profiles, the store each would read and the default,
// to out; the status is 0 (nothing found is said, and is no failure).
int listProfiles(Browser browser, const ProfileHomes& homes, std::FILE* out);
