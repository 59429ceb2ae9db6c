# Sorts that go wrong in the user's shell stop the run before any page: the
# line naming the sorted file, exit 1, the earlier pages and the settings as
# they were. A copy filtered after sorting makes the pages.
source "$(dirname "$0")/lib.sh"

# Letter pages, empty link target: the scan's lines from row 10, the shell's
# prompt on row 14.
STORED='\x0a\x00\x00\x00\x01\x00\x00\x00\x00\x00'
EARLIER='<html>an earlier run'"'"'s page</html>'

# prepare [EXTRA_ENTRY]: a fresh folder with the data file, stored
# settings and pages of an earlier run.
prepare() {
  rm -rf "$WORK/run"
  mkdir -p "$WORK/run"
  { head -n 1 "$HERE/../fixtures/letters.htl"
    if [[ -n ${1:-} ]]; then printf '%s\r\n' "$1"; fi
    tail -n +2 "$HERE/../fixtures/letters.htl"
  } > "$WORK/run/quorvel.htl"
  printf "$STORED" > "$WORK/run/quorvel.cfg"
  cp "$WORK/run/quorvel.cfg" "$WORK/before.cfg"
  for page in A.htm a.htm B.htm b.htm; do echo "$EARLIER" > "$WORK/run/$page"; done
}

# sort_in_shell SHELL COMMAND: the run up to the shell, COMMAND typed at its
# prompt, then exit.
sort_in_shell() {
  start_program "SHELL=$1"
  wait_text 9
  keys F10
  wait_for 15 "When finished...type EXIT and press ENTER to continue."
  wait_text 14
  type_text "$2"
  keys Enter
  type_text 'exit'
  keys Enter
}

# expect_stopped WHAT LINE: the final screen with LINE under its last row, the
# cursor under LINE, exit 1, nothing written.
expect_stopped() {
  wait_for 13 "Creating HTML INDEX FILES...."
  wait_for 14 "$2"
  expect_eq "$(wait_exit)" "1" "$1: exit status"
  expect_eq "$(row 15)" "" "$1: row under the line"
  expect_eq "$(cursor)" "15 0" "$1: cursor"
  expect_terminal_restored
  cmp -s "$WORK/run/quorvel.cfg" "$WORK/before.cfg" || fail "$1: quorvel.cfg changed"
  for page in A.htm a.htm B.htm b.htm; do
    expect_eq "$(cat "$WORK/run/$page")" "$EARLIER" "$1: $page"
  done
  for page in D.htm d.htm quorvel.htm; do
    [[ -e "$WORK/run/$page" ]] && fail "$1: $page written"
  done
  return 0
}

# The DOS line the screen shows, typed as it stands: the shell finds no SORT
# but its redirection leaves an empty WRK.WRK.
prepare
sort_in_shell /bin/sh 'SORT /+28 QUORVEL.WRK > WRK.WRK'
expect_stopped "DOS sort line" "WRK.WRK holds no complete line: the sort wrote nothing."
[[ -f "$WORK/run/WRK.WRK" && ! -s "$WORK/run/WRK.WRK" ]] || fail "DOS sort line: no empty WRK.WRK"

# A wrk.wrk left from a day before, and no sort this time.
prepare
printf '<a href="old.htm">          Old entry</a>\n' > "$WORK/run/wrk.wrk"
touch -d '1 day ago' "$WORK/run/wrk.wrk"
sort_in_shell /bin/sh 'true'
expect_stopped "old wrk.wrk" "wrk.wrk is older than this run's quorvel.wrk: it is not its sorted copy."

# A sort in reverse order.
prepare
sort_in_shell /bin/sh 'LC_ALL=C sort -r -s -k1.28 quorvel.wrk > wrk.wrk'
expect_stopped "reversed sort" "wrk.wrk is out of letter order at line 3: sort with LC_ALL=C."

# A locale that puts a leading Aa after Z, as Danish does.
prepare '<a href="aarhus.htm">aarhus rye bread</a><br>'
if mkdir -p "$WORK/locale" && localedef -i da_DK -f UTF-8 "$WORK/locale/da_DK.UTF-8" >/dev/null 2>&1; then
  sort_in_shell /bin/bash "LOCPATH=$WORK/locale LC_ALL=da_DK.UTF-8 sort -s -k1.28 quorvel.wrk > wrk.wrk"
  expect_stopped "Danish sort" "wrk.wrk is out of letter order at line 7: sort with LC_ALL=C."
  expect_eq "$(tail -n 1 "$WORK/run/wrk.wrk" | cut -c28-33)" "Aarhus" "Danish sort: Aarhus last"
else
  echo "skipped the Danish sort: localedef cannot build da_DK.UTF-8 here"
fi

# The sorted file filtered afterwards: the pages are made from what is left.
prepare
sort_in_shell /bin/sh 'LC_ALL=C sort -s -k1.28 quorvel.wrk | grep -v Banana > wrk.wrk'
wait_for 16 "All index HTML files created. Thank you."
expect_eq "$(wait_exit)" "0" "filtered copy: exit status"
grep -q Brownies "$WORK/run/B.htm" || fail "filtered copy: B.htm lacks Brownies"
grep -q Banana "$WORK/run/B.htm" && fail "filtered copy: B.htm holds Banana"
finish
