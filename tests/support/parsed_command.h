// A command line parsed as the program parses its own, with what it said.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "driver/command_line.h"

struct Parsed {
  CommandLine command;
  std::string out;
  std::string err;
};

// The program's name goes before args, as argv has it.
inline Parsed parse(std::vector<std::string> args) {
  args.insert(args.begin(), "quorvel");
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out;
  std::ostringstream err;
  CommandLine command = parseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  return {command, out.str(), err.str()};
}
