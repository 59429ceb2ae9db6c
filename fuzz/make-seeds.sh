#!/usr/bin/env bash
# Builds a seed folder for every fuzz target from the files in the repository:
# the test fixtures, the example data file, a few settings
# files made here, and the key sequences terminals send.
# Usage: fuzz/make-seeds.sh OUT_DIR   (makes OUT_DIR/<target>/, replacing it)
set -euo pipefail
out=${1:?usage: fuzz/make-seeds.sh OUT_DIR}
repo=$(cd "$(dirname "$0")/.." && pwd)
fixtures=$repo/tests/fixtures
data_files=("$fixtures/letters.htl" "$repo/examples/quorvel.htl")

fresh() {  # TARGET: an empty seed folder for TARGET
  rm -rf "${out:?}/$1"
  mkdir -p "$out/$1"
}
seed() {  # TARGET NAME BYTES...: one seed file, the bytes given as printf %b escapes
  local target=$1 name=$2
  shift 2
  printf '%b' "$@" > "$out/$target/$name"
}

# Settings files: five little-endian words (bottom selector, compress, file
# type, bar mode, target length), then the target's characters.
declare -A settings=(
  [defaults]='\x0a\x00\x00\x00\x00\x00\x00\x00\x00\x00'
  [pages-all-letters]='\x0a\x00\x00\x00\x01\x00\x01\x00\x00\x00'
  [pages-compressed-blank]='\x0a\x00\x02\x00\x01\x00\x00\x00\x06\x00_blank'
  [large-bottom-999-main]='\xe7\x03\x00\x00\x00\x00\x01\x00\x04\x00main'
  [target-16]='\x0a\x00\x00\x00\x01\x00\x00\x00\x10\x00abcdefghijklmnop'
  [target-announced-longer]='\x0a\x00\x00\x00\x01\x00\x00\x00\x28\x00abc'
  [cut-in-a-word]='\x0a\x00\x02\x00\x01'
  [out-of-range]='\x00\x00\x05\x00\x07\x00\x09\x00\xff\xffxyz'
)

fresh fuzz_settings
for name in "${!settings[@]}"; do seed fuzz_settings "$name" "${settings[$name]}"; done

# A whole run: one byte for the stand-in shell (0 sorts the work file, 1
# copies it unsorted, 2 makes no sorted file), 12 bytes of settings file, then
# the data file.
fresh fuzz_whole_run
declare -A run_heads=(
  [defaults]='\x00\x0a\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
  [pages]='\x00\x0a\x00\x02\x00\x01\x00\x00\x00\x02\x00_t'
  [pages-all-letters]='\x00\x0a\x00\x00\x00\x01\x00\x01\x00\x00\x00\x00\x00'
  [unsorted]='\x01\x0a\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00'
  [not-sorted]='\x02\x0a\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
)
for data in "${data_files[@]}"; do
  base=$(basename "$(dirname "$data")")
  for head in "${!run_heads[@]}"; do
    seed fuzz_whole_run "$base-$head" "${run_heads[$head]}"
    cat "$data" >> "$out/fuzz_whole_run/$base-$head"
  done
done

# The final phase: two bytes of key column, ten of settings, then wrk.wrk.
# The fixture's entries start at column 27; -1 is a run that wrote none.
fresh fuzz_pages
declare -A page_heads=(
  [large]='\x1b\x00\x0a\x00\x00\x00\x00\x00\x00\x00\x00\x00'
  [large-compressed]='\x1b\x00\x0a\x00\x02\x00\x00\x00\x00\x00\x00\x00'
  [pages]='\x1b\x00\x0a\x00\x00\x00\x01\x00\x00\x00\x00\x00'
  [pages-all-letters-compressed]='\x1b\x00\x0a\x00\x02\x00\x01\x00\x01\x00\x00\x00'
  [no-entries-this-run]='\xff\xff\x0a\x00\x00\x00\x01\x00\x00\x00\x00\x00'
)
for name in "${!page_heads[@]}"; do
  seed fuzz_pages "$name" "${page_heads[$name]}"
  cat "$fixtures/letters.wrk" >> "$out/fuzz_pages/$name"
done

# One line of a data or work file, without its line end.
fresh fuzz_text_start
n=0
for file in "${data_files[@]}" "$fixtures/letters.wrk"; do
  while IFS= read -r line || [[ -n $line ]]; do
    n=$((n + 1))
    printf '%s' "${line%$'\r'}" > "$out/fuzz_text_start/line-$n"
  done < "$file"
done

# Bytes from the terminal: what tmux and common terminals send for the keys
# the option screen knows, alone and in one burst.
fresh fuzz_key_decoder
declare -A key_bytes=(
  [f1-f4]='\eOP\eOQ\eOR\eOS'
  [f5-f10]='\e[15~\e[17~\e[18~\e[19~\e[20~\e[21~'
  [f1-f4-vt]='\e[11~\e[12~\e[13~\e[14~'
  [alt-digits]='\e1\e2\e9\e0'
  [lone-escape]='\e'
  [escape-then-text]='\ema"n'
  [target-typed]='abcdefghijklmnopqrs\x7f\x7f\b\r'
  [control-keys]='\t \r\x03\x7f\b'
  [cursor-keys]='\e[A\e[B\e[C\e[D\eOA\e[H\e[F\e[2~\e[3~\e[5~\e[6~'
  [unknown-sequence]='\e[99;5~x\e[1;5P'
  [high-bytes]='\xc3\xa9\xe2\x82\xac\x9b'
)
for name in "${!key_bytes[@]}"; do seed fuzz_key_decoder "$name" "${key_bytes[$name]}"; done

# The checks of wrk.wrk: two bytes of key column, one of run state (bit 0
# letter pages, bit 1 entries written, bit 2 the name in capitals, bits 3 and
# up when quorvel.wrk was completed), then wrk.wrk: the fixture as sorted, and
# the ways a sort goes wrong.
fresh fuzz_sorted_checks
declare -A check_heads=(
  [sorted]='\x1b\x00\x03'
  [sorted-capitals-large]='\x1b\x00\x06'
  [stale]='\x1b\x00\x0b'
  [same-time]='\x1b\x00\x1b'
  [no-entries-this-run]='\xff\xff\x01'
)
for name in "${!check_heads[@]}"; do
  seed fuzz_sorted_checks "$name" "${check_heads[$name]}"
  cat "$fixtures/letters.wrk" >> "$out/fuzz_sorted_checks/$name"
done
wrk() { seed fuzz_sorted_checks "$1" '\x1b\x00\x03'; cat >> "$out/fuzz_sorted_checks/$1"; }
wrk empty < /dev/null
tac "$fixtures/letters.wrk" | wrk reversed
cat "$fixtures/letters.wrk" "$fixtures/letters.wrk" | wrk doubled
head -c 200 "$fixtures/letters.wrk" | wrk cut-short
grep -v -i banana "$fixtures/letters.wrk" | wrk filtered
LC_ALL=C sort -f -k1.28 "$fixtures/letters.wrk" | wrk sorted-ignoring-case

# Files replaced whole: one byte per earlier name (quorvel.htm, QUORVEL.CFG,
# quorvel.wrk, A.htm, a.htm, B.htm, b.htm: 0 none, 1 a file, 2 a hard-linked
# file, 3 a symbolic link, 4 a folder; +80h a file of mode 0600), then one
# byte per step, op + 8 * arg:
# 0 create (arg picks quorvel.htm, quorvel.cfg, quorvel.wrk, A.htm, B.htm,
# C.htm), 1 and 2 write (arg + 1) KiB, 3 close into place, 4 finish a page,
# 5 put the pages in place, 6 file-size limit (8 + arg KiB, 31: none),
# 7 give up the file (even arg) or the pages (odd).
fresh fuzz_replace_files
declare -A replace_steps=(
  [three-outputs]='\x01\x01\x01\x01\x01\x01\x01\x00\x19\x03\x08\x19\x03\x10\x19\x03'
  [large-file-past-the-limit]='\x01\x01\x01\x01\x01\x01\x01\x06\x00\xf9\x03'
  [pages]='\x01\x01\x01\x01\x01\x01\x01\x18\x19\x04\x20\x19\x04\x28\x19\x04\x05'
  [pages-past-the-limit]='\x01\x01\x01\x01\x01\x01\x01\x06\x18\x19\x04\x20\x79\x04\x05'
  [folder-at-a-second-name]='\x00\x00\x00\x00\x04\x00\x00\x18\x19\x04\x20\x19\x04\x05'
  [symbolic-links]='\x03\x03\x03\x03\x03\x03\x03\x00\x19\x03\x18\x19\x04\x20\x19\x04\x05'
  [hard-linked-files]='\x02\x02\x02\x02\x02\x02\x02\x00\x19\x03\x18\x19\x04\x20\x19\x04\x05'
  [given-up]='\x01\x01\x01\x01\x01\x01\x01\x18\x19\x04\x20\x19\x07\x0f\x00\x19\x07'
  [other-case-settings]='\x00\x82\x00\x00\x00\x00\x00\x08\x19\x03'
)
for name in "${!replace_steps[@]}"; do seed fuzz_replace_files "$name" "${replace_steps[$name]}"; done

# The import: the HTML files of the import tests (bookmark exports, a page of
# links, a page without any, pages in other encodings), the data files read as
# HTML, and one export with the first byte odd, which keeps links that run script.
fresh fuzz_import
for html in "$fixtures"/import/*.html "${data_files[@]}"; do
  cp "$html" "$out/fuzz_import/$(basename "$(dirname "$html")")-$(basename "$html")"
done
seed fuzz_import keep-script-links '\x01'
cat "$fixtures/import/firefox-export.html" >> "$out/fuzz_import/keep-script-links"

# Bookmark trees: the HTML exports of the import tests, and a Bookmarks file.
fresh fuzz_bookmark_tree
for html in "$fixtures"/import/*export*.html; do cp "$html" "$out/fuzz_bookmark_tree/"; done
seed fuzz_bookmark_tree bookmarks.json '{"roots": {"bookmark_bar": {"type": "folder", "name": "Bar",' \
  ' "children": [{"type": "url", "name": "A", "url": "https://a.example/"}, {"type": "folder",' \
  ' "name": "F", "children": [{"type": "url", "name": "", "url": "place:x"}]}]},' \
  ' "other": {"children": []}, "synced": {"children": []}}}'
# places.sqlite rows: a schema variant, then (id, type, parent, position, guid,
# title length, title): the menu root, a folder in it, links in both.
fresh fuzz_places
seed fuzz_places menu '\x01\x02\x02\x00\x00\x00\x00' '\x03\x02\x02\x01\x04\x01F' \
  '\x04\x01\x02\x02\x04\x01a' '\x05\x01\x03\xff\x04\x02b\x00' '\x06\x01\x03\x00\x04\x01c'
# Inputs that take the other encodings' paths: UTF-16 by its byte-order mark,
# a charset that iconv converts, references the parser resolves by older rules.
seed fuzz_import utf16le '\xff\xfe<\0a\0 \0h\0r\0e\0f\0=\0x\0>\0\x3d\xd8\x00\xde<\0/\0a\0>\0'
seed fuzz_import koi8-r '<meta charset=koi8-r><a href=r>\xf0\xd2\xc9\xd7\xc5\xd4</a>'
seed fuzz_import references '<a href=1>&copy 2024 &notit; &#150; &#0; &#x; <table><td>c</table></a>'
# The work file's sort: one byte for the sort column less one, one for the
# threads (low two bits) and the budget (the next two: 4 KiB, 16 KiB, 256 KiB,
# the whole), then the lines: the work file fixture from its key column and
# from the first, and short lines with ties, both line ends and high bytes.
fresh fuzz_sort_lines
seed fuzz_sort_lines fixture-column-27 '\x1a\x03'
cat "$fixtures/letters.wrk" >> "$out/fuzz_sort_lines/fixture-column-27"
seed fuzz_sort_lines fixture-whole-lines-spilled '\x00\x04'
cat "$fixtures/letters.wrk" >> "$out/fuzz_sort_lines/fixture-whole-lines-spilled"
seed fuzz_sort_lines ties-and-line-ends '\x02\x01' 'b a\r\nz a\nb\n\xc3\xa9 b\r\nx a\nq\xff\n\n y'
# Keys the caller gives: bits 5-7 of the second byte take up to 1 to 7 bytes
# from the column as the key, each XOR 30h (digits and ':' ';' give the bytes
# a record escapes), ties in file order.
seed fuzz_sort_lines keyed-fixture '\x1a\xe3'
cat "$fixtures/letters.wrk" >> "$out/fuzz_sort_lines/keyed-fixture"
seed fuzz_sort_lines keyed-escaped-bytes-spilled '\x01\x24' 'x2\nx;\nx0\nx:\nx<\nx1\nx00\nx\nx0;\n'

# A batch run in an alphabet: one byte for the locales (bits 0-2: de, sv,
# ja,en, ru, zh, en,ru, da, fr), the large file (bit 3), the full bar (bit 4)
# and the threads less one (bits 5-6), then the data file: the data files
# here, and titles in several scripts with references, tags and bytes that
# are not UTF-8.
fresh fuzz_alphabet_run
for data in "${data_files[@]}"; do
  base=$(basename "$(dirname "$data")")
  for head in '\x00' '\x1a' '\x6b'; do
    seed fuzz_alphabet_run "$base-$(printf '%b' "$head" | od -An -tx1 | tr -d ' ')" "$head"
    cat "$data" >> "$out/fuzz_alphabet_run/$base-$(printf '%b' "$head" | od -An -tx1 | tr -d ' ')"
  done
done
seed fuzz_alphabet_run scripts '\x62' \
  '<a href="1">\xc3\x96lfeld</a><br>\n<a href="2">\xd0\x91\xd0\xb0\xd0\xbc</a><br>\n' \
  '<a href="3">\xe3\x81\x82\xe3\x81\x84</a><br>\n<a href="4">&#x5317;&Auml;<b>x</b></a><br>\n' \
  '<a href="5">\xc4rger</a><br>\n<a href="6"></a><br>\n<a href="7"> 4 Zebra</a><br>\n'
