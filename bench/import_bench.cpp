// The import's time and peak memory on a generated bookmark export of a given
// size (50 MB by default), on a million links of tags alone, and on deep nesting (100,000 and
// 200,000 nested <div>, which shows whether time stays linear in depth). Each input is imported by
// the program itself, as a user runs it, a few rounds each; the peak resident memory is the child's
// own, from wait4().
//
//   quorvel_import_bench [--megabytes N] [--rounds N] [--program PATH]
//
// --program times another build (an earlier one, say) on the same inputs.
// The work happens in a scratch folder under $TMPDIR (or /tmp), removed at the end.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
using Clock = std::chrono::steady_clock;

struct Options {
  std::uint64_t megabytes = 50;
  int rounds = 3;
  std::string program = QUORVEL_PROGRAM;
};

bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; i += 2) {
    std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[i + 1];
    if (arg == "--megabytes") {
      options.megabytes = std::strtoull(value, nullptr, 10);
    } else if (arg == "--rounds") {
      options.rounds = std::atoi(value);
    } else if (arg == "--program") {
      options.program = value;
    } else {
      return false;
    }
  }
  return options.megabytes > 0 && options.rounds > 0;
}

// A small deterministic generator, so that every run imports the same bytes.
class Random {
 public:
  std::uint32_t next(std::uint32_t below) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state_ >> 33) % below;
  }

 private:
  std::uint64_t state_ = 1;
};

// Words of several alphabets, as real exports mix them.
const std::vector<std::string> kWords = {"news",
                                         "recipe",
                                         "travel",
                                         "music",
                                         "Crème",
                                         "brûlée",
                                         "Ärger",
                                         "straße",
                                         "\xE4\xB8\xAD\xE6\x96\x87",
                                         "\xE4\xB9\xA6\xE7\xAD\xBE",
                                         "\xD0\x9C\xD0\xB8\xD1\x80",
                                         "guide",
                                         "[beta]",
                                         "_draft",
                                         "&amp;",
                                         "open source",
                                         "wiki"};

// A bookmark export of about `bytes` bytes in the format every browser
// writes: folders, links with dates and icons, descriptions. Returns the links.
std::uint64_t writeExport(const fs::path& path, std::uint64_t bytes) {
  std::ofstream out(path, std::ios::binary);
  out << "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
         "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n";
  Random random;
  std::uint64_t links = 0;
  std::string line;
  while (static_cast<std::uint64_t>(out.tellp()) < bytes) {
    if (links % 50 == 0)
      out << "    <DT><H3 ADD_DATE=\"1700000000\">Folder " << links << "</H3>\n    <DL><p>\n";
    std::string title;
    for (std::uint32_t w = 0, n = 2 + random.next(7); w < n; ++w) {
      title += (w ? " " : "") + kWords[random.next(static_cast<std::uint32_t>(kWords.size()))];
    }
    std::string icon;
    for (std::uint32_t i = 0, n = random.next(20); i < n; ++i) icon += "iVBORw0KGgo";
    out << "        <DT><A HREF=\"https://site" << random.next(997) << ".example.com/path/" << links
        << "\" ADD_DATE=\"1700" << random.next(1000000) << "\" ICON=\"data:image/png;base64,"
        << icon << "\">" << title << "</A>\n";
    if (links % 7 == 0) out << "        <DD>A description of " << title << "\n";
    if (links % 50 == 49) out << "    </DL><p>\n";
    ++links;
  }
  out << "</DL><p>\n";
  return out ? links : 0;
}

// Links with neither text nor blanks between them, the parser's worst case
// for holding input: it drops what it has read only after text.
void writeTagsOnly(const fs::path& path, int links) {
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < links; ++i) out << "<a href=\"l" << i << ".htm\"></a>";
}

void writeNested(const fs::path& path, int depth) {
  std::ofstream out(path, std::ios::binary);
  out << "<a href=\"top.htm\">top</a>";
  for (int i = 0; i < depth; ++i) out << "<div>";
  out << "<a href=\"deep.htm\">deep</a>";
  for (int i = 0; i < depth; ++i) out << "</div>";
}

struct Sample {
  double seconds = 0;
  double peakMiB = 0;
  bool ok = false;
};

// One import by the program, its standard output to a file.
Sample importOnce(const std::string& program, const fs::path& input, const fs::path& output) {
  Sample sample;
  Clock::time_point start = Clock::now();
  pid_t child = ::fork();
  if (child == 0) {
    int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = ::open("/dev/null", O_WRONLY);
    if (out < 0 || null < 0) ::_exit(126);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execl(program.c_str(), program.c_str(), "--import", input.c_str(), nullptr);
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return sample;
  sample.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  sample.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
  sample.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return sample;
}

bool report(const char* what, const Options& options, const fs::path& input,
            const fs::path& output) {
  std::vector<double> times;
  double peak = 0;
  for (int round = 0; round < options.rounds; ++round) {
    Sample sample = importOnce(options.program, input, output);
    if (!sample.ok) {
      std::fprintf(stderr, "quorvel_import_bench: the import of %s failed\n", input.c_str());
      return false;
    }
    times.push_back(sample.seconds);
    peak = std::max(peak, sample.peakMiB);
  }
  std::sort(times.begin(), times.end());
  std::printf("%-34s %8.3f / %8.3f s (min/median)   peak resident %7.1f MiB\n", what, times.front(),
              times[times.size() / 2], peak);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s [--megabytes N] [--rounds N] [--program PATH]\n", argv[0]);
    return 2;
  }
  const char* tmp = std::getenv("TMPDIR");
  fs::path base =
      fs::path(tmp ? tmp : "/tmp") / ("quorvel-import-bench-" + std::to_string(::getpid()));
  fs::create_directories(base);
  std::printf("program %s, %d rounds each\n", options.program.c_str(), options.rounds);
  bool ok = true;
  std::uint64_t links = writeExport(base / "export.html", options.megabytes * 1'000'000);
  std::string what =
      std::to_string(options.megabytes) + " MB export, " + std::to_string(links) + " links";
  ok = links > 0 && report(what.c_str(), options, base / "export.html", base / "out.htl");
  if (ok) {
    writeTagsOnly(base / "tags.html", 1'000'000);
    ok = report("1000000 links, tags alone", options, base / "tags.html", base / "out.htl");
  }
  for (int depth : {100'000, 200'000}) {
    if (!ok) break;
    writeNested(base / "nested.html", depth);
    what = std::to_string(depth) + " nested <div>";
    ok = report(what.c_str(), options, base / "nested.html", base / "out.htl");
  }
  fs::remove_all(base);
  return ok ? 0 : 1;
}
