// What is wrong with a command line the parser took, judged over the option
// table (driver/option_table.h) and said in the program's own words.
#pragma once

#include <cstddef>
#include <span>
#include <string>

// What the parser found for one row of the option table.
struct OptionGiven {
  std::size_t count = 0;  // how many times it was given
  std::string value;      // a value option's last value
  bool flag = false;      // a flag's value: false when given as =false
};

// The first problem, in this order: a word the parser left over, a value
// option given more than once, one whose value is another option, two
// options that each ask for a run, an option for another run than the one
// asked for, two options that cannot be used together, a value the option
// does not take. Each kind goes over the table in its order. Empty when
// nothing is wrong. given holds one entry per row of optionTable().
std::string usageProblem(std::span<const std::string> extras, std::span<const OptionGiven> given);
