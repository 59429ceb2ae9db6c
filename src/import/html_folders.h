// The folders and links of an HTML bookmark export as bookmark events: each
// <H3> heading opens a folder that holds the <DL> list after it.
#pragma once

#include <string_view>

#include "import/bookmark_tree.h"
#include "import/byte_source.h"
#include "import/import_links.h"

// Reads source as readHtmlLinks does (the same probe, encoding and limits,
// and the same ends in the result); links outside any folder belong to the
// top, as the export's first list holds them. The result counts no link: the
// sink takes them.
ImportResult readHtmlFolders(ByteSource& source, BookmarkSink& sink);
ImportResult readHtmlFolders(std::string_view html, BookmarkSink& sink);
