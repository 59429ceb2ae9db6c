# The include check passes on the tree as it is and fails on each kind of
# wrong include: upwards, sideways between phases, into terminal/, batch/ or
# driver/, import/ reaching past core/ (stores/ among what it may not see),
# stores/ reaching past import/ and core/, process/ reaching outside itself or
# anything but terminal/ and batch/ reaching it, sort/ reaching above core/ or
# a folder but workfile/ and driver/ reaching it, a header of sort/ other than
# its public one included from outside, alphabet/ reaching past import/ and
# core/ or a folder but workfile/, index/ and driver/ reaching it; and on a process started anywhere but
# process/child_process.cpp, or a session or daemon started even there.
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
CHECK="$HERE/../../.ci/check-includes"
SRC="$HERE/../../src"
WORK=$(mktemp -d /tmp/quorvel-layout-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
failures=0

bash "$CHECK" "$SRC" >/dev/null || { echo "FAIL: the tree itself breaks the layering"; failures=1; }

# file in src/ | include added to it
cases=(
  "index/page_plan.cpp|workfile/work_file.h"
  "workfile/data_scan.cpp|index/sorted_lines.h"
  "options/option_screen.cpp|workfile/data_format.h"
  "core/file_slots.cpp|options/settings_file.h"
  "console/text_grid.cpp|core/letters.h"
  "markup/letter_bar.cpp|console/text_screen.h"
  "index/page_writer.cpp|terminal/terminal.h"
  "core/run_state.h|driver/run_sequence.h"
  "terminal/terminal.cpp|core/run_state.h"
  "workfile/work_file.h|no_folder.h"
  "import/link_line.cpp|workfile/data_format.h"
  "import/html_links.cpp|console/text_screen.h"
  "options/settings_overrides.cpp|import/link_line.h"
  "import/bookmark_tree.cpp|stores/store_kind.h"
  "stores/firefox_places.cpp|workfile/data_format.h"
  "stores/bookmark_store.cpp|console/text_screen.h"
  "workfile/data_scan.cpp|stores/bookmark_store.h"
  "workfile/own_sort.cpp|batch/batch_console.h"
  "batch/batch_console.cpp|terminal/terminal.h"
  "terminal/terminal.cpp|batch/batch_console.h"
  "batch/batch_console.cpp|process/child_process.h"
  "process/child_process.cpp|core/run_state.h"
  "process/start_signals.cpp|terminal/signals.h"
  "workfile/own_sort.cpp|process/child_process.h"
  "core/temp_files.cpp|process/start_signals.h"
  "driver/main.cpp|process/child_process.h"
  "sort/run_store.cpp|workfile/work_file.h"
  "sort/external_sort.h|options/settings_file.h"
  "index/sorted_lines.cpp|sort/external_sort.h"
  "core/slot_io.cpp|sort/external_sort.h"
  "workfile/own_sort.cpp|sort/run_store.h"
  "workfile/own_sort.h|sort/line_sort.h"
  "driver/batch_run.cpp|sort/run_merge.h"
  "alphabet/letter_index.cpp|markup/fragments.h"
  "alphabet/collation_keys.cpp|console/text_screen.h"
  "alphabet/index_pages.cpp|index/pages.h"
  "markup/alphabet_bar.cpp|alphabet/letter_index.h"
  "core/output_names.h|alphabet/locales.h"
  "options/settings_overrides.cpp|alphabet/locales.h"
)
# file in src/ | line added to it that starts a process
starts=(
  "terminal/shell_process.cpp|pid_t child = fork();"
  "batch/batch_console.cpp|posix_spawnp(&child, name, nullptr, nullptr, argv, envp);"
  "terminal/terminal.cpp|execvp (argv[0], argv);"
  "core/file_slots.cpp|::system(\"sync\");"
  "process/start_signals.cpp|::vfork();"
  "process/child_process.cpp|::setsid();"
  "process/child_process.h|inline void detach() { daemon(0, 0); }"
)
# try FILE LINE WHAT: the check must fail once LINE is added to FILE.
try() {
  rm -rf "$WORK/src" && cp -r "$SRC" "$WORK/src"
  echo "$2" >> "$WORK/src/$1"
  if bash "$CHECK" "$WORK/src" >/dev/null; then
    echo "FAIL: $1 $3 passed the check"
    failures=$((failures + 1))
  fi
}
for entry in "${cases[@]}"; do
  try "${entry%%|*}" "#include \"${entry#*|}\"" "including ${entry#*|}"
done
for entry in "${starts[@]}"; do
  try "${entry%%|*}" "${entry#*|}" "with '${entry#*|}'"
done
[[ $failures -eq 0 ]] && echo "all checks passed"
exit $((failures > 0))
