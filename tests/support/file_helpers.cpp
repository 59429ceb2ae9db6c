#include "support/file_helpers.h"

#include <sys/stat.h>

#include <filesystem>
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

std::map<std::string, std::string> folderContents() {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::string name = entry.path().filename().string();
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
