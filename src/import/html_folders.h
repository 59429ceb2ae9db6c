// The folders and links of an HTML bookmark export as bookmark events: each
// <H3> heading opens a folder that holds the <DL> list after it.
#pragma once

#include <string_view>

#include "import/bookmark_tree.h"

// Parses html (read as UTF-8) as findLinks does; links outside any folder
// belong to the top, as the export's first list holds them.
void readHtmlFolders(std::string_view html, BookmarkSink& sink);
