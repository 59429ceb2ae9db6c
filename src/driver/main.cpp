// Start-up: reads the command line, then runs the phases on the terminal, or
// without one (a batch run), or imports links.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "core/folder_lock.h"
#include "core/parallelism.h"
#include "driver/batch_run.h"
#include "driver/command_line.h"
#include "driver/end_run.h"
#include "driver/import_command.h"
#include "driver/memory_guard.h"
#include "driver/option_table.h"
#include "driver/run_sequence.h"
#include "terminal/exit_cursor.h"
#include "terminal/signals.h"
#include "terminal/standard_streams.h"
#include "terminal/terminal.h"

namespace {
// What a signal or a lost terminal must undo before the process ends (the
// chain is drawn in terminal/signals.h): the user's shell and the terminal's
// mode, the files not yet in place.
void undoForExit() noexcept {
  Terminal::endShell();
  Terminal::restoreMode();
  removeUnplacedFiles();
}

// The same before a fault kills the process, and the cursor put where the
// normal ending leaves it, under what is on the screen.
void undoForFault() noexcept {
  Terminal::endShell();
  Terminal::restoreMode();
  putCursorUnderScreen();
  removeUnplacedFiles();
}

int runOnTerminal(const PageHead& pageHead) {
  auto opened = Terminal::open();
  if (const auto* refused = std::get_if<TerminalRefusal>(&opened)) {
    std::string line = refused->why;
    // Without any terminal the run may well be meant for a script.
    if (refused->noTerminal)
      line += " (for a run without one: quorvel " + std::string(longName(OptionId::kBatch)) + ")";
    std::fprintf(stderr, "quorvel: %s\n", line.c_str());
    return 1;
  }
  std::unique_ptr<Terminal> terminal = std::move(std::get<std::unique_ptr<Terminal>>(opened));
  TextScreen screen(*terminal);
  RunContext ctx{Settings{}, RunState{}, screen, pageHead};
  if (auto forced = parallelismFromEnvironment()) ctx.state.parallelism = *forced;
  return endRun(ctx, runQuorvel(ctx));
}
}  // namespace

int main(int argc, char** argv) {
  // Seen before it is made valid: an import to a closed standard output would
  // write its lines nowhere.
  const bool outputClosed = ::fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF;
  // Every path writes to standard output or error, and opens files of its
  // own: none of them may land on a closed descriptor 0-2.
  openMissingStandardStreams();
  CommandLine command = parseCommandLine(argc, argv, std::cout, std::cerr);
  switch (command.action) {
    case CommandLine::Action::kExit:
      return command.status;
    case CommandLine::Action::kImport:
      // Reads the file it is given and writes to standard output or to the
      // one file asked for, none of the run's files: it needs no lock (and
      // an import typed in the shell of a running hand-off still works). Its
      // temporary files (OUT's, a store's private copy) go at every ending.
      setExitHook(undoForExit);
      setFaultHook(undoForFault);
      installSignalHandlers();
      return withMemoryGuard("importing " + command.importFile, [&] {
        return runImport({command.importFile, command.importOutput, command.keepScriptLinks,
                          outputClosed, command.folder, command.quiet, command.profile,
                          command.listProfiles});
      });
    case CommandLine::Action::kBatch:
    case CommandLine::Action::kRun:
      break;
  }
  // Before anything is touched, quorvel.cfg and the terminal included; held
  // to the end.
  FolderLock folderLock;
  if (folderLock.take() == FolderLock::Result::kHeldByAnotherRun) {
    std::fprintf(stderr, "quorvel: %.*s\n", static_cast<int>(kFolderInUse.size()),
                 kFolderInUse.data());
    return 1;
  }
  std::setlocale(LC_CTYPE, "");
  setExitHook(undoForExit);
  setFaultHook(undoForFault);
  installSignalHandlers();
  return withMemoryGuard("making the index pages", [&] {
    if (command.action == CommandLine::Action::kBatch)
      return runBatch(command.overrides, std::cerr, command.quiet, command.pageHead,
                      command.alphabet);
    return runOnTerminal(command.pageHead);
  });
}
