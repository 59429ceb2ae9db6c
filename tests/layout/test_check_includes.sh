# The include check passes on the tree as it is and fails on each kind of
# wrong include: upwards, sideways between phases, into terminal/, batch/ or
# driver/, and import/ reaching past core/.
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
  "workfile/batch_sort.cpp|batch/command_process.h"
  "batch/batch_console.cpp|terminal/terminal.h"
  "terminal/terminal.cpp|batch/batch_console.h"
  "batch/command_process.cpp|workfile/work_file.h"
)
for entry in "${cases[@]}"; do
  file=${entry%%|*} include=${entry#*|}
  rm -rf "$WORK/src" && cp -r "$SRC" "$WORK/src"
  echo "#include \"$include\"" >> "$WORK/src/$file"
  if bash "$CHECK" "$WORK/src" >/dev/null; then
    echo "FAIL: $file including $include passed the check"
    failures=$((failures + 1))
  fi
done
[[ $failures -eq 0 ]] && echo "all checks passed"
exit $((failures > 0))
