#include "driver/usage_checks.h"

#include <algorithm>
#include <optional>

#include "core/letters.h"
#include "core/output_names.h"
#include "driver/option_table.h"
#include "driver/usage_errors.h"

namespace {
// A name to build a message on (a view and a string do not add up).
std::string named(std::string_view text) {
  return std::string(text);
}

// The option that asks for the run.
std::string_view selectorOf(RunKind run) {
  std::span<const OptionRow> table = optionTable();
  return longName(*std::find_if(table.begin(), table.end(),
                                [run](const OptionRow& row) { return row.selects == run; }));
}

// What an option for other runs is told in this one.
std::string refusal(ForRuns runs) {
  switch (runs) {
    case ForRuns::kImport:
      return "is for " + named(selectorOf(RunKind::kImport));
    case ForRuns::kBatch:
      return "is for a batch run: add " + named(selectorOf(RunKind::kBatch));
    case ForRuns::kBatchOrImport:
      return "is for " + named(selectorOf(RunKind::kBatch)) + " or " +
             named(selectorOf(RunKind::kImport));
    case ForRuns::kPages:
      return "is for the pages, not " + named(selectorOf(RunKind::kImport));
    case ForRuns::kEvery:
      break;
  }
  return {};
}

// The word as a shell takes it back: quoted when it holds more than letters,
// digits and the signs a file name is usually made of.
std::string shellWord(std::string_view word) {
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("._-/+,:@%").find(c) != std::string_view::npos;
  });
  if (plain) return named(word);
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Whether text is an option's long name, as a value that took it shows it.
bool isOptionName(std::string_view text) {
  std::span<const OptionRow> table = optionTable();
  return std::any_of(table.begin(), table.end(),
                     [text](const OptionRow& row) { return longName(row) == text; });
}

// Whether the option asks for something: a flag given as =false does not.
bool asksFor(const OptionRow& row, const OptionGiven& given) {
  return row.value ? given.count > 0 : given.flag;
}

std::string together(const OptionRow& first, const OptionRow& second) {
  return named(longName(first)) + " and " + named(longName(second)) + " cannot be used together";
}
}  // namespace

std::string usageProblem(std::span<const std::string> extras, std::span<const OptionGiven> given) {
  for (const std::string& extra : extras) {
    if (extra == "--") continue;
    if (extra.starts_with("-")) return unknownOptionMessage(extra.substr(0, extra.find('=')));
    std::string message =
        "unexpected argument " + extra + " (quorvel reads " + named(kDataFileName) + " by itself";
    // Another file is most likely the HTML a data file is to be made from.
    if (!equalIgnoringAsciiCase(extra, kDataFileName)) {
      message += "; to make it from this file: quorvel " + named(longName(OptionId::kImport)) +
                 " " + shellWord(extra) + " " + named(shortName(optionRow(OptionId::kOutput))) +
                 " " + kDataFileName;
    }
    return message + ")";
  }
  std::span<const OptionRow> table = optionTable();
  // A flag may be given twice; a value option would drop one of its values.
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].value && given[i].count > 1) {
      return named(longName(table[i])) + " is given more than once";
    }
  }
  // A value option followed by another option took that option as its value.
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::optional<ValueRule>& rule = table[i].value;
    if (rule && !rule->takesOptionNames && given[i].count > 0 && isOptionName(given[i].value)) {
      return named(longName(table[i])) + " needs a value: " + rule->name;
    }
  }
  // The run asked for, by the one option that asks for a run.
  RunKind run = RunKind::kScreen;
  const OptionRow* selector = nullptr;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (!table[i].selects || given[i].count == 0) continue;
    if (selector != nullptr) return together(*selector, table[i]);
    selector = &table[i];
    run = *table[i].selects;
  }
  // An option for another run, given at all (a flag even as =false).
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (given[i].count > 0 && !isFor(table[i].runs, run)) {
      return named(longName(table[i])) + " " + refusal(table[i].runs);
    }
  }
  // Two options that ask for what one run cannot do both of.
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (!table[i].notWith || !asksFor(table[i], given[i])) continue;
    std::size_t other = optionIndex(*table[i].notWith);
    if (asksFor(table[other], given[other])) return together(table[i], table[other]);
  }
  // A value its option does not take.
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::optional<ValueRule>& rule = table[i].value;
    if (!rule || !rule->accepts || given[i].count == 0 || rule->accepts(given[i].value)) continue;
    const std::string& value = given[i].value;
    const std::string refused = rule->refusedPart ? rule->refusedPart(value) : value;
    return named(longName(table[i])) + " takes " + rule->takes + ", not " +
           (rule->quoted ? "\"" + refused + "\"" : refused);
  }
  return {};
}
