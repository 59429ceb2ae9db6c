/*
 * Writes, reads, snapshots and sorts whole files by name relative to the current folder, so a test
 * must already be in its own. Binary mode keeps the bytes exact, which the comparisons rely on.
 */
#include "support/file_helpers.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

void writeFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool fileExists(const std::string& name) {
  struct stat info {};
  // lstat looks at the link itself; stat would follow a dangling one and fail.
  return ::lstat(name.c_str(), &info) == 0;
}

std::map<std::string, std::string> folderContents() {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::string name = entry.path().filename().string();
    // Links are asked about first, since the other checks follow a link and would describe its
    // target.
    if (entry.is_symlink()) {
      contents[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      contents[name] = "<folder>";
    } else if (entry.is_regular_file()) {
      contents[name] = readFile(name);
    } else {
      contents[name] = "<special>";  // a FIFO would block a read
    }
  }
  return contents;
}

void sortWorkFile(int sortColumn) {
  std::string work = readFile("quorvel.wrk");
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < work.size();) {
    // A last line without a newline ends at the last byte: in "b\na" the second search finds
    // nothing and min gives index 2.
    std::size_t end = std::min(work.find('\n', at), work.size() - 1);
    lines.push_back(work.substr(at, end + 1 - at));
    at = end + 1;
  }
  const auto from = static_cast<std::size_t>(std::max(sortColumn - 1, 0));
  std::stable_sort(lines.begin(), lines.end(), [from](const std::string& a, const std::string& b) {
    // compare throws for a position past the end, so a line shorter than the column counts as
    // empty and sorts first.
    return a.compare(std::min(from, a.size()), std::string::npos, b, std::min(from, b.size()),
                     std::string::npos) < 0;
  });
  std::string sorted;
  for (const std::string& line : lines) sorted += line;
  writeFile("wrk.wrk", sorted);
}

void setModifiedTime(const std::string& name, FileTime time) {
  // The first entry is the access time, which is left as it is.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {time.seconds, time.nanoseconds}};
  ::utimensat(AT_FDCWD, name.c_str(), times, 0);
}

FileTime modifiedTime(const std::string& name) {
  return stampOfName(name).value_or(FileStamp{}).modified;
}
