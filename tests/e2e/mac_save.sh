#!/usr/bin/env bash
# "Save &Mac" from the card editor, headless on the sample program folder: the data
# part at the root of the chosen drive ("macplppc.bin", the card, its length at the
# end), the folder "RESOURCE.FRK", the four template copies and the stub under the
# chosen name; a second save replaces everything but the stub; a fixed drive gets the
# message and nothing is written; a full disk leaves the disk as it was; b:\hello.mac
# goes to drive B; zinnia personalize --save-mac does the same. The stub then opens
# with the same elements and pictures as the card that was saved.
set -u
prog_dir=$(cd "$1" && pwd)
. "$(dirname "$0")/lib/common.bash"
export MIRABEL_LOCK_DIR=$work/locks
card='P:\CATEGORY\1BIRTHDY\BALLNB.ZNA'
card_host=$prog_dir/CATEGORY/1BIRTHDY/BALLNB.ZNA
zinnia=$prog_dir/zinnia
mkdir -p "$work/a" "$work/b" "$work/c"
drives=(--drive "A=$work/a,removable" --drive "B=$work/b,removable" --drive "C=$work/c" --drive "P=$prog_dir")

run() {  # run SCRIPT-TEXT: standard output into $work/run.txt
  printf '%s' "$1" >"$work/script.txt"
  (cd "$prog_dir" && ./mirabel.exe --headless --script "$work/script.txt" --profile "$work/empty.ini" \
    "${drives[@]}") >"$work/run.txt" 2>"$work/err.txt"
}
count() { grep -c -F -- "$1" "$work/run.txt"; }
hex() { od -An -tx1 | tr -d ' \n'; }
stub="!*!*Please note your Mac Zinnia is saved in the file 'Double Click Me'."
not_written='Your card has NOT been written.'
player_size=$(stat -c %s "$prog_dir/macplppc.bin")

# The disk files of drive $1 (a folder) against the templates; $2 names the check.
check_disk() {
  local d=$1 what=$2 data=$1/!DOUBLE-.CLI
  check "$what: the data part begins with macplppc.bin" "$(md5sum <"$prog_dir/macplppc.bin")" \
    "$(head -c "$player_size" "$data" | md5sum)"
  check "$what: the card follows it" "0001" "$(tail -c +$((player_size + 1)) "$data" | head -c 2 | hex)"
  check "$what: the data part ends with its length" "$(printf '%08x' "$player_size")" "$(tail -c 4 "$data" | hex)"
  local pair
  for pair in RESOURCE.FRK/DESKTOP:DESKTOP2.BIN RESOURCE.FRK/!DOUBLE-.CLI:MACPL68K.bin \
              FINDER.DAT:FINDER.BIN DESKTOP:DESKTOP1.BIN; do
    check "$what: ${pair%%:*} is a copy of ${pair#*:}" "$(md5sum <"$prog_dir/${pair#*:}")" \
      "$(md5sum <"$d/${pair%%:*}" 2>&1)"
  done
}

run "answer open $card
command 104
answer save A:\\HELLO.MAC 2
command 209
command 134
quit
"
check "first save: exit" 0 $?
check "first save: the chooser on the Mac filter" 1 \
  "$(count 'filedialog kind=save filter="Windows EXE|*.exe|Mac executable|*.MAC" index=2 answer="A:\HELLO.MAC" index=2')"
check "first save: no question, no message" 0 "$(grep -c '^messagebox' "$work/run.txt")"
check_disk "$work/a" "first save"
check "first save: the stub" "$stub" "$(cat "$work/a/HELLO.MAC")"
check "first save: the stub's bytes" "$(printf '%s\n' "$stub" | md5sum)" "$(md5sum <"$work/a/HELLO.MAC")"
check "first save: nothing else on the disk" "!DOUBLE-.CLI DESKTOP FINDER.DAT HELLO.MAC RESOURCE.FRK" \
  "$(cd "$work/a" && ls | sort | tr '\n' ' ' | sed 's/ $//')"
check "first save: nothing else in the folder" "!DOUBLE-.CLI DESKTOP" \
  "$(cd "$work/a/RESOURCE.FRK" && ls | sort | tr '\n' ' ' | sed 's/ $//')"

# The round trip: the stub is the card that was saved.
elements() { "$zinnia" "${drives[@]}" info --json "$1" | python3 -c '
import json, sys
d = json.load(sys.stdin)
for e in d["elements"]:
    e.pop("blocks", None)
print(json.dumps([d["elements"], d["editable"]], sort_keys=True))'; }
check "round trip: the same elements" "$(elements "$card_host")" "$(elements 'A:\HELLO.MAC')"
info=$("$zinnia" "${drives[@]}" info --json 'A:\HELLO.MAC')
check_json "round trip: found through the stub and the trailer" $? 0 "
assert d['container'] == 'stub', d['container']
assert d['card_file'] == 'A:\\\\!DOUBLE-.CLI', d['card_file']
assert d['start'] == $player_size, d['start']" "$info"
for item in 0 1 2 3; do
  "$zinnia" render "$card_host" --item $item -o "$work/before.png"
  "$zinnia" "${drives[@]}" render 'A:\HELLO.MAC' --item $item -o "$work/after.png"
  check "round trip: item $item shows the same picture" "$(md5sum <"$work/before.png")" "$(md5sum <"$work/after.png")"
done
run "answer open A:\\HELLO.MAC
command 104
windows
screenshot $work/opened.png
command 134
quit
"
check "round trip: the editor opens the stub" 1 "$(grep -c '^#32770 .*"Edit Item".* visible ' "$work/run.txt")"
"$zinnia" render "$card_host" --item 0 -o "$work/render0.png"
convert "$work/opened.png" -crop 470x420+192+163 +repage "$work/shown0.png"
convert "$work/render0.png" -crop 470x420+0+0 +repage "$work/want0.png"
check "round trip: the editor shows the card's first item" 0 \
  "$(compare -metric AE "$work/shown0.png" "$work/want0.png" null: 2>&1)"

# A second save to the same disk: the question, then everything replaced but the stub.
printf 'my own words\n' >"$work/a/HELLO.MAC"
printf 'spoilt' >"$work/a/FINDER.DAT"
printf 'spoilt' >"$work/a/RESOURCE.FRK/DESKTOP"
data_inode=$(stat -c %i "$work/a/!DOUBLE-.CLI")
run "answer open $card
command 104
answer save A:\\HELLO.MAC 2
answer message yes
command 209
command 134
quit
"
check "second save: exit" 0 $?
check "second save: the overwrite question" 1 \
  "$(count 'messagebox caption="Warning" text="Warning file A:\HELLO.MAC exists, do you want to overwrite it?" buttons=yesnocancel answer=yes')"
check "second save: no failure" 0 "$(count "$not_written")"
check_disk "$work/a" "second save"
check_that "second save: the data part is a new file" test "$data_inode" != "$(stat -c %i "$work/a/!DOUBLE-.CLI")"
check "second save: the stub is left alone" "my own words" "$(cat "$work/a/HELLO.MAC")"

# A full disk: the message; the data part stands as it was and no stub or copy is
# made for the new name.
data_before=$(md5sum <"$work/a/!DOUBLE-.CLI")
printf 'spoilt' >"$work/a/DESKTOP"
printf '%s' "answer open $card
command 104
answer save A:\\FULL.MAC 2
command 209
command 134
quit
" >"$work/script.txt"
(cd "$prog_dir" && MIRABEL_FILE_FAULT=write:100000 ./mirabel.exe --headless --script "$work/script.txt" \
  --profile "$work/empty.ini" "${drives[@]}") >"$work/run.txt" 2>"$work/err.txt"
check "full disk: exit" 0 $?
check "full disk: the message" 1 "$(count "$not_written")"
check "full disk: the data part stands" "$data_before" "$(md5sum <"$work/a/!DOUBLE-.CLI")"
check "full disk: no stub" "" "$(ls "$work/a" | grep -i full)"
check "full disk: no copies either" "spoilt" "$(cat "$work/a/DESKTOP")"
check "full disk: nothing left beside them" "!DOUBLE-.CLI DESKTOP FINDER.DAT HELLO.MAC RESOURCE.FRK" \
  "$(cd "$work/a" && ls | sort | tr '\n' ' ' | sed 's/ $//')"

# A fixed drive: the message, and nothing is written there.
run "answer open $card
command 104
answer save C:\\HELLO.MAC 2
command 209
command 134
quit
"
check "fixed drive: exit" 0 $?
check "fixed drive: the message" 1 \
  "$(count 'messagebox caption="ERROR" text="A Mac file must be written to a removable drive" buttons=ok')"
check "fixed drive: no question" 0 "$(count 'caption="Warning"')"
check "fixed drive: nothing written" "" "$(ls -A "$work/c")"

# b:\hello.mac: everything on drive B, the stub under the name as typed.
run "answer open $card
command 104
answer save b:\\hello.mac 2
command 209
command 134
quit
"
check "drive B: exit" 0 $?
check_disk "$work/b" "drive B"
check "drive B: the stub" "$stub" "$(cat "$work/b/hello.mac" 2>&1)"

# zinnia personalize --save-mac: the same disk files, and the same refusal on a fixed drive.
rm -rf "$work/b"/*
(cd "$prog_dir" && "$zinnia" "${drives[@]}" personalize "$card_host" --save-mac 'B:\ZINNIA.MAC') 2>"$work/err.txt"
check "zinnia: exit" 0 $?
check_disk "$work/b" "zinnia"
check "zinnia: the stub" "$stub" "$(cat "$work/b/ZINNIA.MAC" 2>&1)"
(cd "$prog_dir" && "$zinnia" "${drives[@]}" personalize "$card_host" --save-mac 'C:\ZINNIA.MAC') 2>"$work/err.txt"
check "zinnia, fixed drive: refused" 1 $?
check "zinnia, fixed drive: why" 1 "$(grep -c 'A Mac file must be written to a removable drive' "$work/err.txt")"
check "zinnia, fixed drive: nothing written" "" "$(ls -A "$work/c")"
exit $fail
