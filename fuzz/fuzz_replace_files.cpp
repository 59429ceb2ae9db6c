// Any sequence of creates, writes, file-size limits, closes into place, pages
// put in place together and files given up, over a folder whose output names
// hold earlier files, hard-linked files, symbolic links or folders: a name
// only ever holds what it held or a whole new file, a name taken by a folder
// stops the pages before any is replaced, a link is replaced and not written
// through, a hard-linked copy keeps its bytes, and no temporary file is left.
//
// The file-size limit never drops below 8 KiB, so libFuzzer can still save an
// input that crashes (at most 4 KiB with the runner's -max_len). Run with the
// output on a pipe or a terminal (the runner does): a limit also cuts a report
// written to a file.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_slots.h"
#include "core/letters.h"
#include "core/run_state.h"
#include "support/file_helpers.h"
#include "support/scratch_dir.h"

namespace {
const ScratchDir kScratch("quorvel-fuzz");
// Where hard-linked copies and link targets live, out of the way of the names.
constexpr const char* kKeep = "keep";

// The names the folder may hold before the run.
constexpr std::array<const char*, 7> kPlaces = {
    "quorvel.htm", "QUORVEL.CFG", "quorvel.wrk", "A.htm", "a.htm", "B.htm", "b.htm"};
enum class Place : std::uint8_t { kAbsent, kFile, kHardLinkedFile, kSymlink, kFolder, kCount };

// What the run writes: found by name regardless of case, or exactly.
struct Output {
  const char* name;
  bool exact;
};
constexpr std::array<Output, 6> kOutputs = {{{"quorvel.htm", false},
                                             {"quorvel.cfg", false},
                                             {"quorvel.wrk", true},
                                             {"A.htm", true},
                                             {"B.htm", true},
                                             {"C.htm", true}}};

enum class Op : std::uint8_t {
  kCreate,
  kWrite,
  kWriteMore,
  kCloseIntoPlace,
  kFinishPage,
  kPutInPlace,
  kLimit,
  kGiveUp,
  kCount
};
constexpr rlim_t kLowestLimit = 8192;
constexpr std::size_t kWriteUnit = 1024;

struct Entry {
  char kind = '?';  // f: regular file, l: symbolic link, d: folder
  std::string bytes;
  mode_t mode = 0;
  bool operator==(const Entry&) const = default;
};
using Snapshot = std::map<std::string, Entry>;

Entry entryOf(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return {'-', {}, 0};
  if (S_ISLNK(info.st_mode)) return {'l', std::filesystem::read_symlink(path).string(), 0};
  if (S_ISDIR(info.st_mode)) return {'d', {}, 0};
  return {'f', readFile(path), info.st_mode & 07777};
}

Snapshot snapshotOf(const std::string& folder) {
  Snapshot snapshot;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (folder == "." && name == kKeep) continue;
    snapshot[name] = entryOf(entry.path().string());
  }
  return snapshot;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// A file-size limit for one input. The signal the limit raises is ignored
// meanwhile, as the program ignores it, so that it shows as a failed write
// (libFuzzer's own handler would end the process).
class FileSizeLimit {
 public:
  FileSizeLimit() {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    restore();
    std::signal(SIGXFSZ, savedSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  void set(rlim_t bytes) {
    rlimit limit = saved_;
    limit.rlim_cur = std::min(bytes, saved_.rlim_max);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    current_ = limit.rlim_cur;
  }
  void restore() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    current_ = RLIM_INFINITY;
  }
  rlim_t current() const { return current_; }

 private:
  rlimit saved_{};
  void (*savedSignal_)(int) = SIG_DFL;
  rlim_t current_ = RLIM_INFINITY;
};

// A page closed and waiting to be put in place with the others.
struct Pending {
  FinishedFile file;
  Entry entry;
};

class Sequence {
 public:
  explicit Sequence(mode_t newFileMode) : newFileMode_(newFileMode) {}

  void setUp(std::span<const std::uint8_t> kinds) {
    std::filesystem::create_directory(kKeep);
    for (std::size_t i = 0; i < kPlaces.size(); ++i) {
      const std::string name = kPlaces[i];
      const std::string kept = std::string(kKeep) + "/" + name;
      // The low bits say what the name holds, the high bit a file's mode.
      std::uint8_t byte = i < kinds.size() ? kinds[i] : 0;
      auto place = static_cast<Place>((byte & 0x7F) % static_cast<std::uint8_t>(Place::kCount));
      switch (place) {
        case Place::kAbsent:
        case Place::kCount:
          break;
        case Place::kFile:
        case Place::kHardLinkedFile:
          writeFile(name, "earlier " + name + "\n");
          ::chmod(name.c_str(), (byte & 0x80) != 0 ? 0600 : 0644);
          if (place == Place::kHardLinkedFile) ::link(name.c_str(), kept.c_str());
          break;
        case Place::kSymlink:
          writeFile(kept, "linked " + name + "\n");
          ::symlink(kept.c_str(), name.c_str());
          break;
        case Place::kFolder:
          std::filesystem::create_directory(name);
          writeFile(name + "/inside", "kept\n");
          break;
      }
    }
    expected_ = snapshotOf(".");
    kept_ = snapshotOf(kKeep);
  }

  void apply(std::uint8_t byte) {
    const auto op = static_cast<Op>(byte % static_cast<std::uint8_t>(Op::kCount));
    const unsigned arg = byte / static_cast<std::uint8_t>(Op::kCount);
    switch (op) {
      case Op::kCreate:
        create(kOutputs[arg % kOutputs.size()]);
        break;
      case Op::kWrite:
      case Op::kWriteMore:
        write(kWriteUnit * (arg + 1));
        break;
      case Op::kCloseIntoPlace:
        closeIntoPlaceNow();
        break;
      case Op::kFinishPage:
        finishPage();
        break;
      case Op::kPutInPlace:
        putPagesInPlace();
        break;
      case Op::kLimit:
        limit_.set(arg == 31 ? RLIM_INFINITY : kLowestLimit + arg * kWriteUnit);
        lowestLimit_ = std::min(lowestLimit_, limit_.current());
        break;
      case Op::kGiveUp:
        if ((arg & 1) != 0) {
          discardFiles(files());
          pending_.clear();
        } else {
          discardFile(state_.outputFile);
        }
        break;
      case Op::kCount:
        break;
    }
    checkNames();
  }

  // The run's ending: whatever is unfinished is given up, as endRun does.
  void finish() {
    discardFile(state_.outputFile);
    discardFiles(files());
    pending_.clear();
    limit_.restore();
    if (snapshotOf(".") != expected_) fail();  // a name changed, or a file was left
    if (snapshotOf(kKeep) != kept_) fail();    // written through a link
  }

  [[noreturn]] void fail() {
    limit_.restore();
    std::abort();
  }

 private:
  bool writing() const { return !state_.outputFile.tempName.empty(); }

  void create(const Output& output) {
    if (writing()) return;  // one file at a time, as the run writes them
    bool folderThere = false;
    for (const auto& [name, entry] : expected_) {
      bool matches = output.exact ? name == output.name : sameIgnoringCase(name, output.name);
      folderThere |= matches && entry.kind == 'd';
    }
    FileSlot& slot = state_.outputFile;
    bool made =
        (output.exact ? createExactFile(slot, output.name) : createFile(slot, output.name)).ok();
    if (!made) {
      if (!folderThere || writing()) fail();
      return;
    }
    if (output.exact ? slot.name != output.name : !sameIgnoringCase(slot.name, output.name)) {
      fail();
    }
    auto earlier = expected_.find(slot.name);
    bool replacesFile = earlier != expected_.end() && earlier->second.kind == 'f';
    writing_ = Entry{'f', {}, replacesFile ? earlier->second.mode : newFileMode_};
    lowestLimit_ = limit_.current();
  }

  void write(std::size_t size) {
    if (!state_.outputFile.isOpen()) return;
    std::string bytes(size - 1, static_cast<char>('a' + writes_++ % 26));
    bytes += '\n';
    writeBytes(state_.outputFile, bytes);
    writing_.bytes += bytes;
  }

  // Nothing can cut the file when it never passed the lowest limit it met.
  bool mustBeWhole() const { return writing_.bytes.size() <= lowestLimit_; }

  void closeIntoPlaceNow() {
    if (!state_.outputFile.isOpen()) return;
    std::string name = state_.outputFile.name;
    FileStatus placed = closeIntoPlace(state_, state_.outputFile);
    if (placed) {
      expected_[name] = writing_;
    } else if (mustBeWhole() || placed.error() == 0) {
      fail();
    }
  }

  void finishPage() {
    FileSlot& slot = state_.outputFile;
    if (!slot.isOpen()) return;
    const FileStatus closed = closeFile(slot);
    bool taken = std::any_of(pending_.begin(), pending_.end(),
                             [&](const Pending& p) { return p.file.name == slot.name; });
    if (!closed || taken) {
      if (!closed && mustBeWhole()) fail();
      discardFile(slot);
      return;
    }
    std::string second = slot.name;
    second[0] = lowerAscii(second[0]);
    if (second == slot.name) second.clear();
    pending_.push_back({finishedFile(slot, second), writing_});
  }

  void putPagesInPlace() {
    if (pending_.empty()) return;
    std::vector<std::string> folders;
    for (const Pending& p : pending_) {
      for (const std::string& name : {p.file.name, p.file.secondName}) {
        auto found = expected_.find(name);
        if (!name.empty() && found != expected_.end() && found->second.kind == 'd') {
          folders.push_back(name);
        }
      }
    }
    FileStatus placed = putInPlace(state_, files());
    const std::string failedName = placed ? std::string() : placed.failure().name;
    if (!folders.empty()) {
      // Refused before any page is replaced, naming the folder.
      if (placed || std::find(folders.begin(), folders.end(), failedName) == folders.end()) {
        fail();
      }
    } else {
      if (!placed) fail();
      for (const Pending& p : pending_) {
        expected_[p.file.name] = p.entry;
        if (!p.file.secondName.empty()) expected_[p.file.secondName] = p.entry;
      }
    }
    pending_.clear();
  }

  std::vector<FinishedFile> files() const {
    std::vector<FinishedFile> all;
    for (const Pending& p : pending_) all.push_back(p.file);
    return all;
  }

  // Every name the run may touch holds what the sequence so far leaves there.
  void checkNames() {
    for (const char* name : kPlaces) checkName(name);
    for (const Output& output : kOutputs) {
      checkName(output.name);
      std::string second = output.name;
      second[0] = lowerAscii(second[0]);
      checkName(second);
    }
  }

  void checkName(const std::string& name) {
    auto found = expected_.find(name);
    Entry want = found != expected_.end() ? found->second : Entry{'-', {}, 0};
    if (entryOf(name) != want) fail();
  }

  mode_t newFileMode_;
  RunState state_;
  FileSizeLimit limit_;
  rlim_t lowestLimit_ = RLIM_INFINITY;
  Entry writing_;
  unsigned writes_ = 0;
  std::vector<Pending> pending_;
  Snapshot expected_;
  Snapshot kept_;
};

void emptyFolder() {
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::filesystem::remove_all(entry.path());
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One byte per earlier name (what it holds), then one byte per step.
  std::span<const std::uint8_t> bytes(data, size);
  std::span<const std::uint8_t> kinds = bytes.first(std::min(size, kPlaces.size()));
  mode_t mask = ::umask(0);
  ::umask(mask);
  emptyFolder();
  {
    Sequence sequence(0666 & ~mask);
    sequence.setUp(kinds);
    for (std::uint8_t step : bytes.subspan(kinds.size())) sequence.apply(step);
    sequence.finish();
  }
  emptyFolder();
  return 0;
}
