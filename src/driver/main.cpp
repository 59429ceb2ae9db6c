// Start-up: takes over the terminal, runs the phases and ends the run.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/folder_lock.h"
#include "driver/end_run.h"
#include "driver/run_sequence.h"
#include "driver/version.h"
#include "terminal/exit_hook.h"
#include "terminal/standard_streams.h"
#include "terminal/terminal.h"

namespace {
constexpr const char* kUsage =
    "Usage: quorvel\n"
    "Run it in the folder that holds quorvel.htl. It takes no arguments: the\n"
    "options are set on its screen and kept in quorvel.cfg. See quorvel(1).\n";

// What a signal or a lost terminal must undo before the process ends.
void undoForExit() noexcept {
  Terminal::restoreSavedMode();
  removeUnplacedFiles();
}
}  // namespace

int main(int argc, char** argv) {
  openMissingStandardStreams();
  if (argc > 1) {
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
      std::printf("quorvel %s\n", kQuorvelVersion);
      return 0;
    }
    std::fprintf(stderr, "quorvel: takes no arguments (got '%s')\n%s", argv[1], kUsage);
    return 2;
  }
  // Before anything is touched, the terminal included; held to the end.
  FolderLock folderLock;
  if (folderLock.take() == FolderLock::Result::kHeldByAnotherRun) {
    std::fprintf(stderr, "quorvel: %.*s\n", static_cast<int>(kFolderInUse.size()),
                 kFolderInUse.data());
    return 1;
  }
  std::setlocale(LC_CTYPE, "");
  setExitHook(undoForExit);
  installSignalHandlers();

  std::string error;
  std::unique_ptr<Terminal> terminal = Terminal::open(error);
  if (!terminal) {
    std::fprintf(stderr, "quorvel: %s\n", error.c_str());
    return 1;
  }
  TextScreen screen(*terminal);
  RunContext ctx{Settings{}, RunState{}, screen};
  return endRun(ctx, runQuorvel(ctx));
}
