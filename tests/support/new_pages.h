// Three new letter pages, A.htm to C.htm, written under temporary names and
// ready to be put in place with their lower-case names.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_slots.h"
#include "core/letters.h"
#include "core/run_state.h"

inline std::vector<FinishedFile> writeNewPages(RunState& state) {
  std::vector<FinishedFile> pages;
  for (const char* name : {"A.htm", "B.htm", "C.htm"}) {
    FileSlot slot;
    EXPECT_TRUE(createExactFile(state, slot, name));
    writeBytes(state, slot, std::string("new ") + name[0]);
    closeFile(state, slot);
    std::string second = name;
    second[0] = lowerAscii(second[0]);
    pages.push_back(finishedFile(slot, second));
  }
  return pages;
}
