#include "index/page_writer.h"

#include <algorithm>
#include <array>
#include <string>

#include "console/text_screen.h"
#include "driver/file_failure.h"
#include "driver/file_slots.h"
#include "index/column_split.h"
#include "markup/fragments.h"
#include "markup/letter_bar.h"

namespace {
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kSpace = 0x20;

std::string_view asText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

class SlotSink final : public ByteSink {
 public:
  explicit SlotSink(RunState& state) : state_(state) {}
  void write(std::string_view bytes) override { writeBytes(state_, state_.outputFile, bytes); }

 private:
  RunState& state_;
};

// Passes the pieces of a long line on, leaving off its line end when asked.
// A CR at the end of a piece is held back until it is known whether the LF
// follows it.
class LineEndTrimmer {
 public:
  LineEndTrimmer(ByteSink& out, bool dropLineEnd) : out_(out), drop_(dropLineEnd) {}

  void piece(std::span<const std::uint8_t> bytes, bool last) {
    if (!drop_) {
      out_.write(asText(bytes));
      return;
    }
    if (last) {
      std::size_t end = bytes.size() - 1;  // the LF
      if (end == 0) return;                // a held CR was the CR of the line end
      releaseHeld();
      if (bytes[end - 1] == kCarriageReturn) --end;
      out_.write(asText(bytes.first(end)));
      return;
    }
    if (bytes.empty()) return;
    releaseHeld();
    if (bytes.back() == kCarriageReturn) {
      out_.write(asText(bytes.first(bytes.size() - 1)));
      heldCarriageReturn_ = true;
    } else {
      out_.write(asText(bytes));
    }
  }

  void releaseHeld() {
    if (heldCarriageReturn_) out_.write("\r");
    heldCarriageReturn_ = false;
  }

 private:
  ByteSink& out_;
  bool drop_;
  bool heldCarriageReturn_ = false;
};

// The end of the HTML before the text: k - 2 and back over spaces, never
// before the line's start. Returns the count of bytes to write.
std::size_t htmlStartLength(std::span<const std::uint8_t> line, std::int64_t keyColumn,
                            std::int64_t contentEnd) {
  std::int64_t p = std::min(keyColumn - 2, contentEnd - 1);
  while (p >= 0 && line[static_cast<std::size_t>(p)] == kSpace) --p;
  return p < 0 ? 0 : static_cast<std::size_t>(p + 1);
}

class PageWriter {
 public:
  PageWriter(RunContext& ctx, SortedLines& lines)
      : ctx_(ctx), state_(ctx.state), settings_(ctx.settings), lines_(lines), sink_(ctx.state) {}

  std::optional<RunEnd> run() {
    const bool letterPages = settings_.letterPages();
    state_.pageEntryCount = 0;
    if (letterPages) {
      outputName_ = "A.htm";
      if (auto end = openLetterPage()) return end;
    } else {
      if (!createFile(state_, state_.outputFile, kLargeFileName)) {
        return reportFileFailure(ctx_, "create", kLargeFileName, state_.lastError);
      }
      outputName_ = state_.outputFile.name;
      ctx_.screen.printLine("QUORVEL.HTM");
      ctx_.screen.printLine("");
    }
    for (;;) {
      SortedLines::Result result = lines_.readLine();
      if (result == SortedLines::Result::kReadError) {
        return reportFileFailure(ctx_, "read", state_.inputFile.name, state_.lastError);
      }
      if (result == SortedLines::Result::kEnd) break;
      ++state_.pageEntryCount;
      if (letterPages) {
        std::uint8_t key = keyCharacter(lines_.head(), state_.keyColumn);
        if (auto end = changeLetter(key)) return end;
        splitColumn(state_, key, sink_);
      }
      writeEntry(state_, settings_, lines_, sink_);
      if (state_.outputFile.writeError != 0) return writeFailure();
    }
    if (letterPages) closeLetterPage();
    closeFile(state_, state_.inputFile);
    closeFile(state_, state_.outputFile);
    if (state_.outputFile.writeError != 0) return writeFailure();
    if (letterPages) {
      ctx_.screen.printLine("");
      ctx_.screen.printLine("");
      ctx_.screen.printLine("All index HTML files created. Thank you.");
    } else {
      ctx_.screen.printLine("QUORVEL.HTM created....Thank you.");
    }
    return std::nullopt;
  }

 private:
  char pageLetter() const { return outputName_[0]; }

  std::optional<RunEnd> writeFailure() {
    return reportFileFailure(ctx_, "write", outputName_, state_.outputFile.writeError);
  }

  // Opens the next page when the key character is a later letter than the
  // page's; anything below B or above Z stays on the page that is open.
  std::optional<RunEnd> changeLetter(std::uint8_t key) {
    if (key >= 'a' && key <= 'z') key = static_cast<std::uint8_t>(key - 0x20);
    if (key <= static_cast<std::uint8_t>(pageLetter()) || key > 'Z') return std::nullopt;
    closeLetterPage();
    closeFile(state_, state_.outputFile);
    if (state_.outputFile.writeError != 0) return writeFailure();
    state_.pageEntryCount = 0;
    outputName_[0] = static_cast<char>(key);
    return openLetterPage();
  }

  std::optional<RunEnd> openLetterPage() {
    if (!createExactFile(state_, state_.outputFile, outputName_)) {
      return reportFileFailure(ctx_, "create", outputName_, state_.lastError);
    }
    // The letter bars link the lower-case name.
    std::string linkName = outputName_;
    linkName[0] = static_cast<char>(linkName[0] + 0x20);
    if (!addFileName(state_, state_.outputFile, linkName)) {
      return reportFileFailure(ctx_, "create", linkName, state_.lastError);
    }
    ctx_.screen.putChar(static_cast<std::uint8_t>(pageLetter()));
    ctx_.screen.flush();
    std::array<char, fragments::kPageHeader.size()> header{};
    fragments::kPageHeader.copy(header.data(), header.size());
    header[fragments::kPageHeaderLetter] = pageLetter();
    sink_.write({header.data(),
                 settings_.compress == 2 ? fragments::kPageHeaderCompressed : header.size()});
    sink_.write(fragments::kBarOpen);
    LetterBar(settings_, state_.letterTally, pageLetter(), sink_);
    sink_.write(fragments::kBarClose);
    sink_.write(fragments::kEntriesOpen);
    return std::nullopt;
  }

  void closeLetterPage() {
    sink_.write(fragments::kEntriesClose);
    if (state_.pageEntryCount / 2 > settings_.bottomSelector) {
      sink_.write(fragments::kBarOpen);
      LetterBar(settings_, state_.letterTally, pageLetter(), sink_);
    }
    sink_.write(fragments::kPageFooter);
  }

  RunContext& ctx_;
  RunState& state_;
  const Settings& settings_;
  SortedLines& lines_;
  SlotSink sink_;
  std::string outputName_ = kLargeFileName;
};
}  // namespace

void showFinalScreen(RunContext& ctx) {
  TextScreen& screen = ctx.screen;
  screen.clearScreen();
  screen.setPrintPosition(0, 0);
  screen.printLine("Utility QUORVEL.EXE");
  for (std::string_view line : final_screen::kNotice) screen.printLine(line);
  screen.printLine("To be used on APPENDED files created by VARN.");
  screen.printLine("");
  screen.printLine("Creating Final operational HTML file/s.....");
  screen.printLine("");
  screen.printLine("Now putting things together...Takes awhile...Please wait !");
  screen.printLine("");
  screen.printLine(ctx.settings.letterPages() ? "Creating HTML INDEX FILES...."
                                              : "Creating one large file called QUORVEL.HTM.");
}

std::optional<RunEnd> writePages(RunContext& ctx, SortedLines& lines) {
  return PageWriter(ctx, lines).run();
}

void writeEntryLine(std::span<const std::uint8_t> line, int keyColumn, bool dropLineEnd,
                    ByteSink& out) {
  std::size_t end = line.size();
  if (dropLineEnd && end > 0 && line[end - 1] == kLineFeed) {
    --end;
    if (end > 0 && line[end - 1] == kCarriageReturn) --end;
  }
  std::size_t html = htmlStartLength(line, keyColumn, static_cast<std::int64_t>(end));
  out.write(asText(line.first(html)));
  std::size_t from = static_cast<std::size_t>(
      std::max<std::int64_t>(keyColumn - 1, static_cast<std::int64_t>(html)));
  if (from < end) out.write(asText(line.subspan(from, end - from)));
}

void writeEntry(const RunState& state, const Settings& settings, SortedLines& lines,
                ByteSink& out) {
  const bool drop = settings.compress == 2;
  std::span<const std::uint8_t> head = lines.head();
  if (lines.whole()) {
    writeEntryLine(head, state.keyColumn, drop, out);
    return;
  }
  // A long line: its head holds no LF and reaches far past the key column.
  std::size_t html = htmlStartLength(head, state.keyColumn, static_cast<std::int64_t>(head.size()));
  out.write(asText(head.first(html)));
  std::size_t from = static_cast<std::size_t>(
      std::max<std::int64_t>(state.keyColumn - 1, static_cast<std::int64_t>(html)));
  LineEndTrimmer trimmer(out, drop);
  trimmer.piece(head.subspan(std::min(from, head.size())), false);
  bool last = false;
  while (!last) {
    std::span<const std::uint8_t> piece = lines.nextPiece(last);
    if (piece.empty()) break;
    trimmer.piece(piece, last);
  }
  if (!last) trimmer.releaseHeld();
}
