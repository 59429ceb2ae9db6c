#include "core/name_taking.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {
int renameStep(const NameStep& step, unsigned flags) {
  return ::renameat2(AT_FDCWD, step.temp.c_str(), AT_FDCWD, step.name.c_str(), flags) == 0 ? 0
                                                                                           : errno;
}

int hookFor(const RunState& state, const NameStep& step) {
  return state.beforeRename == nullptr ? 0 : state.beforeRename(step.name);
}

// Whether something has the name: it is then exchanged, not renamed over.
bool nameHasFile(const std::string& name) {
  struct stat info {};
  return ::lstat(name.c_str(), &info) == 0;
}

// Puts back what the steps made, last first: an exchange is exchanged again,
// a new name goes back to the temporary name it came from.
void undoSteps(std::span<const NameStep> made) {
  for (auto step = made.rbegin(); step != made.rend(); ++step) {
    if (step->exchanged) {
      ::renameat2(AT_FDCWD, step->temp.c_str(), AT_FDCWD, step->name.c_str(), RENAME_EXCHANGE);
    } else if (::renameat2(AT_FDCWD, step->name.c_str(), AT_FDCWD, step->temp.c_str(),
                           RENAME_NOREPLACE) != 0) {
      ::unlink(step->name.c_str());
    }
  }
}
}  // namespace

FileStatus takeNames(const RunState& state, std::span<NameStep> steps) {
  bool exchanging = true;
  bool exchangedAny = false;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    NameStep& step = steps[i];
    step.exchanged = false;
    const bool exchange = exchanging && nameHasFile(step.name);
    // A free name stays free for another file only: one that appeared
    // meanwhile is never renamed over (where the file system can say so).
    const unsigned flags = exchange ? RENAME_EXCHANGE : exchanging ? RENAME_NOREPLACE : 0;
    int error = hookFor(state, step);
    if (error == 0) error = renameStep(step, flags);
    if (flags == RENAME_NOREPLACE && error == EINVAL) error = renameStep(step, 0);
    if (exchange && !exchangedAny && (error == EINVAL || error == ENOSYS)) {
      // Nothing exchanged yet, so nothing to undo: the names are taken as
      // they were before exchanges, one rename over each earlier file.
      exchanging = false;
      error = renameStep(step, 0);
    }
    if (error != 0) {
      if (exchanging) undoSteps(steps.first(i));
      return FileError{FileAction::kPutInPlace, step.name, error};
    }
    step.exchanged = exchange && exchanging;
    exchangedAny = exchangedAny || step.exchanged;
  }
  return {};
}
