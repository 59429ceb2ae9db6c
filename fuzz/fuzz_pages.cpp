// Any sorted file, key column and settings through the final phase: a foreign
// wrk.wrk with short, long or odd lines never crashes it nor loses a line.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/file_slots.h"
#include "index/page_writer.h"
#include "index/sorted_reader.h"
#include "options/settings_file.h"
#include "scratch_dir.h"
#include "support/silent_console.h"

namespace {
const bool kInScratch = enterScratchDir();

std::size_t countLines(const std::uint8_t* data, std::size_t size) {
  std::size_t lines = 0;
  for (std::size_t i = 0; i < size; ++i) lines += data[i] == '\n';
  return lines;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two bytes of key column, ten of settings, then the sorted file.
  if (size < 12) return 0;
  std::int16_t keyColumn = static_cast<std::int16_t>(data[0] | (data[1] << 8)) % 1000;
  Settings settings = decodeSettings(std::span(data + 2, 10));
  std::FILE* f = std::fopen("wrk.wrk", "wb");
  std::fwrite(data + 12, 1, size - 12, f);
  std::fclose(f);

  SilentConsole console;
  TextScreen screen(console);
  RunContext ctx{settings, RunState{}, screen, console};
  ctx.state.keyColumn = keyColumn;
  SortedLines lines(ctx.state);
  bool ok = !openSortedFile(ctx, lines) && !countLetters(ctx, lines) && !writePages(ctx, lines);
  closeFile(ctx.state, ctx.state.inputFile);
  closeFile(ctx.state, ctx.state.outputFile);
  if (!ok) std::abort();
  // Every complete line reaches the output: its LF, or with compress 2 none.
  if (!settings.letterPages() && settings.compress != 2) {
    std::FILE* out = std::fopen("quorvel.htm", "rb");
    std::size_t written = 0;
    for (int c; (c = std::fgetc(out)) != EOF;) written += c == '\n';
    std::fclose(out);
    if (written != countLines(data + 12, size - 12)) std::abort();
  }
  return 0;
}
