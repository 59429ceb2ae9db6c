// Whole files in the current folder, for setting up and checking runs.
#pragma once

#include <string>
#include <string_view>

void writeFile(const std::string& name, std::string_view bytes);
std::string readFile(const std::string& name);
// Whether anything (a file, a folder, a dangling link) has that name.
bool fileExists(const std::string& name);

// The user's sort in the shell: the lines of quorvel.wrk ordered by their
// bytes from sortColumn (counted from 1) on, tied lines in file order, written
// to wrk.wrk.
void sortWorkFile(int sortColumn);
