#!/usr/bin/env bash
# Text beyond ASCII in the edit demo: UTF-8 typed by the script lands in the edit as
# Windows-1252 characters and comes back as UTF-8 in the window list; a character the
# code page lacks stops the script before it runs.
set -u
build=$3
demo=$build/tests/programs/edit_demo
. "$(dirname "$0")/lib/common.bash"
run() {  # run SCRIPT-FILE: standard output to out.txt, the exit status returned
  (cd "$work" && "$demo" --headless --screen 640x480 --script "$1") >"$work/out.txt" 2>"$work/err.txt"
}

printf 'windows\n' >"$work/where.txt"
run "$work/where.txt"
check "exit status (layout)" 0 $?
line=$(grep 'EDIT id=101' "$work/out.txt" | sed 's/.*rect=\([0-9,]*\).*/\1/')
IFS=, read -r ll lt lr lb <<<"$line"

cat >"$work/type.txt" <<SCRIPT
click $((ll + 20)) $(((lt + lb) / 2))
key Ctrl+A
type Grüße €5 – “¡sí!”
windows
SCRIPT
run "$work/type.txt"
check "exit status" 0 $?
check "standard error" "" "$(cat "$work/err.txt")"
check "the edit's text" 'text="Grüße €5 – “¡sí!”"' \
  "$(grep 'EDIT id=101' "$work/out.txt" | grep -o 'text="[^"]*"')"

printf 'type ok\ntype smile ☺\n' >"$work/bad.txt"
run "$work/bad.txt"
status=$?
[ "$status" -ne 0 ] || { echo "FAIL: a character without a byte ran"; fail=1; }
grep -q "line 2: type: '☺' (U+263A) is no character of the Windows-1252 code page" "$work/err.txt" ||
  { echo "FAIL: the error says: $(cat "$work/err.txt")"; fail=1; }
exit $fail
