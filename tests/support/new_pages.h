// Three new letter pages, A.htm to C.htm, written under temporary names and
// ready to be put in place with their lower-case names.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_slots.h"
#include "core/letters.h"

inline std::vector<FinishedFile> writeNewPages() {
  std::vector<FinishedFile> pages;
  for (const char* name : {"A.htm", "B.htm", "C.htm"}) {
    FileSlot slot;
    EXPECT_TRUE(createExactFile(slot, name));
    writeBytes(slot, std::string("new ") + name[0]);
    EXPECT_TRUE(closeFile(slot));
    std::string second = name;
    second[0] = lowerAscii(second[0]);
    pages.push_back(finishedFile(slot, second));
  }
  return pages;
}
