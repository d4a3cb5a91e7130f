#!/usr/bin/env bash
# The edit demo run headless with scripts: typing over the selected start text of a
# multi-line centred edit, Enter as a line break, selecting with Shift+Home, copying
# with Ctrl+C and pasting with Ctrl+V into a single-line edit (its first line only),
# selecting by dragging, undo with Ctrl+Z, and pixels of a screenshot (the selection
# kept in the highlight colour without the focus, centred lines).
set -u
build=$3
demo=$build/tests/programs/edit_demo
. "$(dirname "$0")/lib/common.bash"
run() {  # run SCRIPT-FILE: standard output to out.txt, the exit status returned
  (cd "$work" && "$demo" --headless --screen 640x480 --script "$1") >"$work/out.txt" 2>"$work/err.txt"
}
status() { grep 'id=120' "$work/out.txt" | grep -o 'text="[^"]*"'; }
# The pixels of colour $2 (rrggbb) inside rectangle $3 (left,top,right,bottom) of $1.
count() {
  local l t r b
  IFS=, read -r l t r b <<<"$3"
  convert "$1" -crop "$((r - l))x$((b - t))+$l+$t" +repage -depth 8 -format %c histogram:info:- |
    awk -v want="#${2^^}" 'toupper($0) ~ want { n += $1 } END { print n + 0 }'
}

# Where the edits are.
printf 'windows\n' >"$work/where.txt"
run "$work/where.txt"
check "exit status (layout)" 0 $?
message=$(grep 'EDIT id=999' "$work/out.txt" | sed 's/.*rect=\([0-9,]*\).*/\1/')
line=$(grep 'EDIT id=101' "$work/out.txt" | sed 's/.*rect=\([0-9,]*\).*/\1/')
check "the message edit's place" "105,64,405,164" "$message"
IFS=, read -r ll lt lr lb <<<"$line"
ly=$(((lt + lb) / 2))

cat >"$work/edit.txt" <<SCRIPT
type Happy
key Enter
type Birthday
command 300
windows
key Shift+Home
key Ctrl+C
command 300
windows
click $((ll + 20)) $ly
key Ctrl+V
command 301
windows
screenshot $work/shot.png
drag $((ll + 3)) $ly $((lr - 3)) $ly
command 301
windows
key Ctrl+Z
command 301
windows
SCRIPT
run "$work/edit.txt"
check "exit status" 0 $?
check "standard error" "" "$(cat "$work/err.txt")"
check "what the edits held, step by step" 'text="text=Happy\r\nBirthday sel=15,15 modified=1 undo=1 lines=2 changes=14"
text="text=Happy\r\nBirthday sel=7,15 modified=1 undo=1 lines=2 changes=14"
text="text=Birthday sel=8,8 modified=1 undo=1 lines=1 changes=1"
text="text=Birthday sel=0,8 modified=1 undo=1 lines=1 changes=1"
text="text= sel=0,0 modified=1 undo=1 lines=1 changes=2"' "$(status)"
check "the window list shows the text" '  EDIT id=999 text="Happy\nBirthday" rect=105,64,405,164 visible enabled' \
  "$(grep 'EDIT id=999' "$work/out.txt" | tail -n 1)"
check "last line" "exit code=0" "$(tail -n 1 "$work/out.txt")"

# The screenshot after the paste: "Birthday" still selected in the message edit
# (ES_NOHIDESEL), on the second of two centred lines; none of it in the first line's
# band; the left quarter of the box is only background.
sel=$(count "$work/shot.png" 000080 "105,84,405,164")
[ "$sel" -gt 300 ] || { echo "FAIL: the kept selection: $sel navy pixels"; fail=1; }
check "no selection on the first line" 0 "$(count "$work/shot.png" 000080 "105,64,405,84")"
check "centred: nothing in the left quarter" 0 "$(count "$work/shot.png" 000000 "105,64,180,164")"
first=$(count "$work/shot.png" 000000 "105,64,405,88")
[ "$first" -gt 50 ] || { echo "FAIL: the first line's text: $first black pixels"; fail=1; }
exit $fail
