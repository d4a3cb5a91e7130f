#!/usr/bin/env bash
# Saving from the card editor, run headless on the sample program folder: "Save Card For
# &Windows..." to a new name (a runnable card: the player's bytes, the card, the
# player's length at the end, marked executable; zinnia info reads it with the card's
# elements), the overwrite question answered No (the chooser again) and then Yes,
# leaving after a save asks nothing, the preview's exec line and the preview file, a
# full disk (the message, the old file untouched, nothing left beside it), a "Mac
# executable" filter on a fixed drive.
set -u
prog_dir=$(cd "$1" && pwd)
. "$(dirname "$0")/lib/common.bash"
export MIRABEL_LOCK_DIR=$work/locks
card='P:\CATEGORY\2FRIENDS\THINKING.ZNA'
card_host=$prog_dir/CATEGORY/2FRIENDS/THINKING.ZNA
zinnia=$prog_dir/zinnia

# A program folder like the sample one whose player copies the file it is started on,
# so that the preview file can be looked at after the editor has removed it.
prog=$work/prog
mkdir -p "$prog" "$work/out" "$work/t"
for f in "$prog_dir"/*; do
  [ "$(basename "$f")" = template.exe ] || ln -s "$f" "$prog/$(basename "$f")"
done
cat >"$prog/template.exe" <<EOF
#!/bin/sh
cp "$work/t/tempprev.crd" "$work/preview.crd"
EOF
chmod +x "$prog/template.exe"

run() {  # run SCRIPT-TEXT [ENV...]: standard output into $work/run.txt
  printf '%s' "$1" >"$work/script.txt"
  shift
  (cd "$prog" && env "$@" ./mirabel.exe --headless --script "$work/script.txt" --profile "$work/empty.ini" \
    --drive W="$work/out" --drive P="$prog_dir" --drive T="$work/t") >"$work/run.txt" 2>"$work/err.txt"
}
count() { grep -c -F -- "$1" "$work/run.txt"; }
question='messagebox caption="Warning" text="Warning file W:\OUT.EXE exists, do you want to overwrite it?"'
not_written='text="Your card has NOT been written.  You may be out of disk space."'
card_before=$(md5sum <"$card_host")

# Preview first, then a save to a new name, then the same name again: No, then Yes.
run "answer open $card
command 104
command 300
answer save W:\\OUT.EXE 1
command 210
answer save W:\\OUT.EXE 1
answer message no
answer save W:\\OUT.EXE 1
answer message yes
command 210
command 134
windows
quit
"
check "save: exit" 0 $?
check "preview: its exec line" 1 "$(count 'exec "template /e T:\tempprev.crd"')"
check "save: the chooser with its filters, three times" 3 \
  "$(count 'filedialog kind=save filter="Windows EXE|*.exe|Mac executable|*.MAC" index=1 answer="W:\OUT.EXE" index=1')"
check "save: the overwrite question twice" 2 "$(count "$question buttons=yesnocancel")"
check "save: no failure" 0 "$(count "$not_written")"
check "leaving after a save asks nothing" 0 "$(count 'personalize mode')"
check "leaving: the editor is gone" 0 "$(count CardEditClass)"
check "the card being edited is as it was" "$card_before" "$(md5sum <"$card_host")"

out=$work/out/OUT.EXE
player_size=$(stat -c %s "$prog/template.exe")
check "runnable: it begins with the player" "$(md5sum <"$prog/template.exe")" "$(head -c "$player_size" "$out" | md5sum)"
check "runnable: it ends with the player's length" "$(printf '%08x' "$player_size")" "$(tail -c 4 "$out" | od -An -tx1 | tr -d ' \n')"
check "runnable: the card follows the player" "0001" "$(tail -c +$((player_size + 1)) "$out" | head -c 2 | od -An -tx1 | tr -d ' \n')"
check_that "runnable: it can be run" test -x "$out"
ls "$work/out" >"$work/names.txt"
check "nothing else is left in the folder" "OUT.EXE" "$(cat "$work/names.txt")"

# The saved card and the preview hold the card's elements (their block references
# apart: they point into the new files).
elements() { "$zinnia" info --json "$1" | python3 -c '
import json, sys
d = json.load(sys.stdin)
for e in d["elements"]:
    e.pop("blocks", None)
print(json.dumps(d["elements"], sort_keys=True))'; }
want=$(elements "$card_host")
check "runnable: the same elements" "$want" "$(elements "$out")"
check_that "preview: the player got the preview file" test -s "$work/preview.crd"
check "preview: a plain card file" "0001" "$(head -c 2 "$work/preview.crd" | od -An -tx1 | tr -d ' \n')"
check "preview: the same elements" "$want" "$(elements "$work/preview.crd")"

# The saved card shows every item as the card it came from did, pixel for pixel.
for item in 0 1 2 3 4; do
  "$zinnia" render "$card_host" --item $item -o "$work/before.png" 2>/dev/null
  "$zinnia" render "$out" --item $item -o "$work/after.png"
  check "runnable: item $item renders the same" "$(md5sum <"$work/before.png")" "$(md5sum <"$work/after.png")"
done

# A full disk: the message, and the old card stands with nothing beside it.
old=$(md5sum <"$out")
run "answer open $card
command 104
answer save W:\\OUT.EXE 1
answer message yes
command 210
command 134
quit
" MIRABEL_FILE_FAULT=write:200000
check "disk full: exit" 0 $?
check "disk full: the message" 1 "$(count "messagebox caption=\"Error\" $not_written buttons=ok")"
check "disk full: the old file stands" "$old" "$(md5sum <"$out")"
ls "$work/out" >"$work/names.txt"
check "disk full: nothing left beside it" "OUT.EXE" "$(cat "$work/names.txt")"
check "disk full: leaving asks nothing (the card was not changed)" 0 "$(count 'personalize mode')"

# The "Mac executable" filter makes a Macintosh save, which needs a removable drive.
run "answer open $card
command 104
answer save W:\\CARD.MAC 2
command 210
quit
"
check "mac on a fixed drive: refused" 1 \
  "$(count 'messagebox caption="ERROR" text="A Mac file must be written to a removable drive" buttons=ok')"
check_that "mac on a fixed drive: nothing written" test ! -e "$work/out/CARD.MAC"

exit $fail
