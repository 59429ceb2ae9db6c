#include "index/page_writer.h"

#include <algorithm>
#include <string>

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

  PhaseResult run() {
    const bool letterPages = settings_.letterPages();
    state_.pageEntryCount = 0;
    if (letterPages) {
      outputName_ = kFirstPageName;
      if (auto end = openLetterPage()) return end;
    } else {
      if (!createFile(state_, state_.outputFile, kLargeFileName)) {
        return reportFileFailure(ctx_, FileAction::kCreate, kLargeFileName, state_.lastError);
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
    if (letterPages) closeLetterPage();
    closeFile(state_, state_.inputFile);
    closePage();
    if (state_.outputFile.writeError != 0) return writeFailure();
    if (letterPages) {
      ctx_.screen.printLine("");
      ctx_.screen.printLine("");
      ctx_.screen.printLine(kLetterPagesDone);
    } else {
      ctx_.screen.printLine(kLargeFileDone);
    }
    return std::nullopt;
  }

 private:
  char pageLetter() const { return outputName_[0]; }

  PhaseResult writeFailure() {
    return reportFileFailure(ctx_, FileAction::kWrite, outputName_, state_.outputFile.writeError);
  }

  // Opens the next page when the key character is a later letter than the
  // page's; anything below B or above Z stays on the page that is open.
  PhaseResult changeLetter(std::uint8_t key) {
    key = upperAscii(key);
    if (key <= static_cast<std::uint8_t>(pageLetter()) || key > 'Z') return std::nullopt;
    closeLetterPage();
    closePage();
    if (state_.outputFile.writeError != 0) return writeFailure();
    state_.pageEntryCount = 0;
    outputName_[0] = static_cast<char>(key);
    return openLetterPage();
  }

  // Writes out what the block holds and closes the page's file.
  void closePage() {
    out_.writeOut();
    closeFile(state_, state_.outputFile);
  }

  PhaseResult openLetterPage() {
    if (!createExactFile(state_, state_.outputFile, outputName_)) {
      return reportFileFailure(ctx_, FileAction::kCreate, outputName_, state_.lastError);
    }
    // The letter bars link the lower-case name.
    std::string linkName = outputName_;
    linkName[0] = lowerAscii(linkName[0]);
    if (!addFileName(state_, state_.outputFile, linkName)) {
      return reportFileFailure(ctx_, FileAction::kCreate, linkName, state_.lastError);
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
};
}  // namespace

PhaseResult writePages(RunContext& ctx, SortedLines& lines) {
  return PageWriter(ctx, lines).run();
}
