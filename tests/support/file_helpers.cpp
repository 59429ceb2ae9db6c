#include "support/file_helpers.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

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
  return ::lstat(name.c_str(), &info) == 0;
}

void setModifiedTime(const std::string& name, FileTime time) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {time.seconds, time.nanoseconds}};
  ::utimensat(AT_FDCWD, name.c_str(), times, 0);
}

FileTime modifiedTime(const std::string& name) {
  return stampOfName(name).value_or(FileStamp{}).modified;
}
