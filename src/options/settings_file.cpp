/*
 * Turns ctx.settings into the bytes of quorvel.cfg and back. Loading first sets the defaults, then
 * reads a bounded number of bytes through state.inputFile and has decodeSettings lay them over
 * fresh defaults. Saving sends the same fields in the same order through state.outputFile, and
 * closeIntoPlace finishes the job.
 */
#include "options/settings_file.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "core/file_failure.h"
#include "core/file_slots.h"

namespace {
constexpr std::size_t kWordCount = 5;
constexpr std::size_t kHeaderSize = 2 * kWordCount;
constexpr std::size_t kLargestFile = kHeaderSize + kLinkTargetPlaces;

// The caller makes sure that byte 2 * index + 1 exists. The low byte comes first: 34h 12h gives
// 1234h.
std::uint16_t wordAt(std::span<const std::uint8_t> bytes, std::size_t index) {
  return static_cast<std::uint16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
}

std::array<std::uint8_t, 2> littleEndian(std::uint16_t value) {
  return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
}
}  // namespace

Settings decodeSettings(std::span<const std::uint8_t> bytes) {
  Settings settings;
  // The words as stored, the modes among them: the file's raw numbers are
  // read and written here alone.
  std::array<std::uint16_t, kWordCount - 1> words = {
      settings.bottomSelector, static_cast<std::uint16_t>(settings.compress),
      static_cast<std::uint16_t>(settings.fileType), static_cast<std::uint16_t>(settings.barMode)};
  std::size_t wholeWords = bytes.size() / 2;
  // The words start out as defaults, so a short file replaces only the leading ones. With 7 bytes,
  // three words are taken, the odd byte is dropped and barMode keeps its default.
  for (std::size_t i = 0; i < words.size() && i < wholeWords; ++i) words[i] = wordAt(bytes, i);
  settings.bottomSelector = words[0];
  settings.compress = static_cast<Compress>(words[1]);
  settings.fileType = static_cast<FileType>(words[2]);
  settings.barMode = static_cast<BarMode>(words[3]);
  // Without the fifth word there is no target length, so the default target stays. Past this point
  // bytes holds at least the header, which keeps the subtraction below from wrapping.
  if (wholeWords < kWordCount) return settings;
  std::size_t stored = wordAt(bytes, kWordCount - 1);
  // The smallest of three limits wins: a stored length of 20 in a 14-byte file gives min(20, 16,
  // 4) = 4.
  std::size_t length = std::min({stored, kLinkTargetPlaces, bytes.size() - kHeaderSize});
  std::copy_n(bytes.begin() + kHeaderSize, length, settings.linkTarget.begin());
  settings.targetLength = static_cast<std::uint16_t>(length);
  return settings;
}

PhaseResult loadSettings(RunContext& ctx) {
  RunState& state = ctx.state;
  ctx.settings = Settings{};
  if (FileStatus opened = openFile(state.inputFile, kSettingsFileName); !opened) {
    if (opened.error() == ENOENT) return std::nullopt;
    return reportFileFailure(ctx, opened.failure());
  }
  // Read no more than the largest file that can be valid: the header, then
  // at most as many characters as the header announces (and at most 16).
  std::array<std::uint8_t, kLargestFile> bytes{};
  std::span<std::uint8_t> buffer(bytes);
  std::size_t have = 0;
  FileStatus read;
  // Reads until have reaches upTo or the file ends, since one read may bring less than asked.
  // Because have persists between calls, the second call continues after the header.
  auto fill = [&](std::size_t upTo) {
    while (have < upTo) {
      FileResult<std::size_t> n = readBytes(state.inputFile, buffer.subspan(have, upTo - have));
      if (!n) read = n.failure();
      if (*n == 0) break;
      have += *n;
    }
  };
  fill(kHeaderSize);
  // The length word can be trusted to be present only once all ten header bytes are in; a shorter
  // file goes to decodeSettings as it is.
  if (read && have == kHeaderSize) {
    std::size_t announced =
        std::min<std::size_t>(wordAt(buffer, kWordCount - 1), kLinkTargetPlaces);
    fill(kHeaderSize + announced);
  }
  closeRead(state.inputFile);
  if (!read) return reportFileFailure(ctx, read.failure());
  ctx.settings = decodeSettings(buffer.first(have));
  return std::nullopt;
}

PhaseResult saveSettings(RunContext& ctx) {
  RunState& state = ctx.state;
  const Settings& s = ctx.settings;
  if (FileStatus created = createFile(state.outputFile, kSettingsFileName); !created) {
    return reportFileFailure(ctx, created.failure());
  }
  // This order is the file format: decodeSettings picks the words by position, so change both
  // together.
  for (std::uint16_t word : {s.bottomSelector, static_cast<std::uint16_t>(s.compress),
                             static_cast<std::uint16_t>(s.fileType),
                             static_cast<std::uint16_t>(s.barMode), s.targetLength}) {
    writeBytes(state.outputFile, littleEndian(word));
  }
  // Only the used characters are written, so targetLength must not exceed the size of linkTarget.
  writeBytes(state.outputFile, std::span(s.linkTarget.data(), s.targetLength));
  if (FileStatus placed = closeIntoPlace(state, state.outputFile); !placed) {
    return reportFileFailure(ctx, placed.failure());
  }
  return std::nullopt;
}
