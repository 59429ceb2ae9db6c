#include "index/page_writer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/file_failure.h"
#include "core/file_slots.h"
#include "core/letters.h"
#include "core/output_block.h"
#include "index/column_split.h"
#include "index/page_parts.h"

namespace {
using namespace page_writer;

class PageWriter {
 public:
  PageWriter(RunContext& ctx, SortedLines& lines)
      : ctx_(ctx),
        state_(ctx.state),
        settings_(ctx.settings),
        lines_(lines),
        out_(ctx.state, ctx.state.outputFile),
        sink_(out_) {}

  // Pages that were begun and not put in place are removed: a stopped run
  // leaves the earlier pages as they were.
  PhaseResult run() {
    PhaseResult end = writeAll();
    if (end) {
      discardFiles(finished_);
      discardFile(state_, state_.outputFile);
    }
    return end;
  }

 private:
  PhaseResult writeAll() {
    const bool letterPages = settings_.letterPages();
    state_.pageEntryCount = 0;
    if (letterPages) {
      outputName_ = kFirstPageName;
      if (auto end = openLetterPage()) return end;
    } else {
      if (!createFile(state_, state_.outputFile, kLargeFileName)) {
        return reportFileFailure(ctx_, FileAction::kCreate, state_.outputFile.name,
                                 state_.lastError);
      }
      outputName_ = state_.outputFile.name;
      ctx_.screen.printLine(kLargeFileHeading);
      ctx_.screen.printLine("");
    }
    for (;;) {
      SortedLines::Result result = lines_.readLine();
      if (result == SortedLines::Result::kReadError) {
        return reportFileFailure(ctx_, FileAction::kRead, state_.inputFile.name, state_.lastError);
      }
      if (result == SortedLines::Result::kEnd) break;
      ++state_.pageEntryCount;
      if (letterPages) {
        std::uint8_t key = keyCharacter(lines_.head(), state_.keyColumn);
        if (auto end = changeLetter(key)) return end;
        splitColumn(state_, key, sink_);
      }
      writePageEntry(state_, settings_, lines_, out_, sink_);
      if (out_.failed()) return writeFailure();
    }
    closeFile(state_, state_.inputFile);
    if (letterPages) {
      if (auto end = finishLetterPage()) return end;
      std::string failedName;
      if (!putInPlace(state_, finished_, failedName)) {
        return reportFileFailure(ctx_, FileAction::kCreate, failedName, state_.lastError);
      }
      ctx_.screen.printLine("");
      ctx_.screen.printLine("");
      ctx_.screen.printLine(kLetterPagesDone);
    } else {
      out_.writeOut();
      if (!closeIntoPlace(state_, state_.outputFile, EarlierFile::kHeld)) return writeFailure();
      ctx_.screen.printLine(kLargeFileDone);
    }
    return std::nullopt;
  }

  char pageLetter() const { return outputName_[0]; }

  PhaseResult writeFailure() {
    return reportFileFailure(ctx_, FileAction::kWrite, outputName_, state_.outputFile.writeError);
  }

  // Opens the next page when the key character is a later letter than the
  // page's; anything below B or above Z stays on the page that is open.
  PhaseResult changeLetter(std::uint8_t key) {
    key = upperAscii(key);
    if (key <= static_cast<std::uint8_t>(pageLetter()) || key > 'Z') return std::nullopt;
    if (auto end = finishLetterPage()) return end;
    state_.pageEntryCount = 0;
    outputName_[0] = static_cast<char>(key);
    return openLetterPage();
  }

  // The letter bars link the lower-case name.
  std::string secondName() const {
    std::string name = outputName_;
    name[0] = lowerAscii(name[0]);
    return name;
  }

  // The page is complete: closed, and kept for putting in place with the others.
  PhaseResult finishLetterPage() {
    closeLetterPage();
    out_.writeOut();
    startWriteOut(state_, state_.outputFile);
    closeFile(state_, state_.outputFile);
    if (state_.outputFile.writeError != 0) return writeFailure();
    finished_.push_back(finishedFile(state_.outputFile, secondName()));
    return std::nullopt;
  }

  PhaseResult openLetterPage() {
    if (!createExactFile(state_, state_.outputFile, outputName_)) {
      return reportFileFailure(ctx_, FileAction::kCreate, outputName_, state_.lastError);
    }
    // A name that cannot take the page stops the run now rather than after
    // every page is written.
    if (int refusal = refusesFile(secondName())) {
      return reportFileFailure(ctx_, FileAction::kCreate, secondName(), refusal);
    }
    ctx_.screen.putChar(static_cast<std::uint8_t>(pageLetter()));
    ctx_.screen.present();
    writePageOpening(settings_, state_.letterTally, pageLetter(), sink_);
    return std::nullopt;
  }

  void closeLetterPage() {
    writePageClosing(settings_, state_.letterTally, pageLetter(), state_.pageEntryCount, sink_);
  }

  RunContext& ctx_;
  RunState& state_;
  const Settings& settings_;
  SortedLines& lines_;
  OutputBlock out_;
  BlockSink sink_;
  std::string outputName_ = kLargeFileName;
  std::vector<FinishedFile> finished_;
};
}  // namespace

PhaseResult writePages(RunContext& ctx, SortedLines& lines) {
  return PageWriter(ctx, lines).run();
}
