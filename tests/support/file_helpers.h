// Whole files in the current folder, for setting up and checking runs.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/file_stamp.h"

void writeFile(const std::string& name, std::string_view bytes);
std::string readFile(const std::string& name);
// Whether anything (a file, a folder, a dangling link) has that name.
bool fileExists(const std::string& name);

// Every name in the current folder, hidden ones too, with what it holds: a
// file's bytes, "-> target" for a symbolic link, "<folder>" for a folder,
// "<special>" for anything else. Two equal snapshots mean nothing was changed,
// added or left behind.
std::map<std::string, std::string> folderContents();

// The user's sort in the shell: the lines of quorvel.wrk ordered by their
// bytes from sortColumn (counted from 1) on, tied lines in file order, written
// to wrk.wrk.
void sortWorkFile(int sortColumn);
// Sets the file's modification time, as another program or an earlier day left it.
void setModifiedTime(const std::string& name, FileTime time);
// The file's modification time (zero when there is no such file).
FileTime modifiedTime(const std::string& name);
