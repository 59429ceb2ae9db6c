// Reading one installation's profile list: Firefox's profiles.ini and
// installs.ini, the Chromium family's Local State and profile folders.
#pragma once

#include <cstddef>
#include <string>

#include "core/file_error.h"
#include "stores/browser_profiles.h"

// Far past any real profiles.ini or Local State; a link to an endless file
// is refused at it.
inline constexpr std::size_t kLongestSideFile = std::size_t{4} * 1024 * 1024;

// The profiles of the Firefox family's folder that holds profiles.ini.
Installation readFirefoxInstallation(const std::string& folder);
// The profiles of a Chromium-family folder that holds Local State; with
// storeInFolder, the folder itself is the one profile (Opera).
Installation readChromiumInstallation(const std::string& folder, bool storeInFolder);

// A Firefox profile's folder and its state: refused when not the user's.
BrowserProfile firefoxProfileAt(std::string folder);
// A Chromium-family profile's folder and its state.
BrowserProfile chromiumProfileAt(std::string folder);

// "X not found", or the system's word for why X cannot be had.
std::string whyNot(const FileError& failure);
