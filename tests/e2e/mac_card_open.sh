#!/usr/bin/env bash
# A Macintosh floppy card read back: the stub under the user's name sends the reader to
# "!DOUBLE-.CLI" beside it, whose trailer gives the card's start. zinnia info names the
# containers; "&Open Card..." with the "Mac Card" type opens the stub in the editor,
# which shows what the card itself shows.
# (The chooser's own list under "Mac Card" is checked by the file dialog's tests.)
set -u
prog_dir=$1
. "$(dirname "$0")/lib/common.bash"
export MIRABEL_LOCK_DIR=$work/locks
zna=$prog_dir/CATEGORY/1BIRTHDY/BALLNB.ZNA
mkdir -p "$work/floppy"
# The data part with no player in front: the card, then a trailer of 0.
{ cat "$zna"; printf '\0\0\0\0'; } >"$work/floppy/!DOUBLE-.CLI"
printf "!*!*Please note your Mac Zinnia is saved in the file 'Double Click Me'.\n" >"$work/floppy/HELLO.MAC"
drives=(--drive "A=$work/floppy,removable" --drive "P=$prog_dir")

out=$(cd "$prog_dir" && ./zinnia "${drives[@]}" info --json 'A:\HELLO.MAC')
check_json "info on the stub" $? 0 '
assert d["container"] == "stub", d["container"]
assert d["card_file"] == "A:\\!DOUBLE-.CLI", d["card_file"]
assert d["start"] == 0
assert d["load"]["ok"], d["load"]' "$out"
want=$(cd "$prog_dir" && ./zinnia info --json "$zna" | python3 -c 'import json,sys; d=json.load(sys.stdin); print(json.dumps([d["elements"], d["editable"]]))')
got=$(printf '%s' "$out" | python3 -c 'import json,sys; d=json.load(sys.stdin); print(json.dumps([d["elements"], d["editable"]]))')
check "the stub's card has the card's elements" "$want" "$got"

# The editor through the rack's "&Open Card...".
printf '%s\n' 'answer open A:\HELLO.MAC' 'command 104' 'windows' "screenshot $work/item0.png" >"$work/script.txt"
(cd "$prog_dir" && ./mirabel.exe --headless --script "$work/script.txt" --profile "$work/empty.ini" "${drives[@]}") \
  >"$work/out.txt" 2>"$work/err.txt"
check "open: exit" 0 $?
check "open: the chooser's types" 1 \
  "$(grep -c '^filedialog kind=open filter="Runable EXE Card|\*.exe|Mac Card|\*.mac" index=1 answer="A:\\HELLO.MAC" index=1$' "$work/out.txt")"
check "open: no message" 0 "$(grep -c '^messagebox' "$work/out.txt")"
check "open: the editor's dialog" 1 "$(grep -c '^#32770 .*"Edit Item".* visible ' "$work/out.txt")"
"$prog_dir/zinnia" render "$zna" --item 0 -o "$work/render0.png"
convert "$work/item0.png" -crop 470x420+192+163 +repage "$work/shown0.png"
convert "$work/render0.png" -crop 470x420+0+0 +repage "$work/want0.png"
check "open: the first item shows the card's picture" 0 \
  "$(compare -metric AE "$work/shown0.png" "$work/want0.png" null: 2>&1)"
exit $fail
