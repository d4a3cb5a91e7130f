#!/usr/bin/env bash
# zinnia personalize on the sample card BALLNB.ZNA: a photo and a text put in headless,
# shown with --render and saved; the program's refusals with status 1; usage errors with 2.
set -u
prog_dir=$1
. "$(dirname "$0")/lib/common.bash"
pics() { python3 "$(dirname "$0")/lib/pictures.py" "$@"; }
pics make "$work"
# A JPEG stored on its side (EXIF orientation 6): upright it is red over blue.
convert -size 200x300 xc:blue -fill red -draw "rectangle 0,0 99,299" -quality 95 "$work/SIDE.JPG"
exiftool_free_orientation() {  # set the orientation tag of a JPEG written by convert
  python3 - "$1" <<'PY'
import struct, sys
p = sys.argv[1]
d = open(p, "rb").read()
tiff = b"MM\0\x2a\0\0\0\x08" + struct.pack(">H", 1) + struct.pack(">HHIHH", 0x112, 3, 1, 6, 0) + b"\0\0\0\0"
app1 = b"\xff\xe1" + struct.pack(">H", 2 + 6 + len(tiff)) + b"Exif\0\0" + tiff
open(p, "wb").write(d[:2] + app1 + d[2:])
PY
}
exiftool_free_orientation "$work/SIDE.JPG"
card=$prog_dir/CATEGORY/1BIRTHDY/BALLNB.ZNA
z=$prog_dir/zinnia

"$z" personalize "$card" --picture "0=$work/SIDE.JPG@0,0" --text "3=Happy birthday to you my dear Antonia-Magdalena" \
  --render "0=$work/r0.png" --render "3=$work/r3.png" 2>"$work/err.txt"
check "photo and text: status" 0 $?
# The photo item is at (382, 182)-(588, 328): the upright photo's top half is red.
check "photo: upright, red at the top" red "$(pics probe "$work/r0.png" 450 200)"
check "photo: blue lower down" blue "$(pics probe "$work/r0.png" 450 300)"
"$prog_dir/zinnia" render "$card" --item 3 -o "$work/plain3.png"
read -r n box < <(pics changed "$work/plain3.png" "$work/r3.png" 33 168 329 288)
check_that "text: rendered in the box ($n pixels)" test "$n" -gt 100

"$z" personalize "$card" --picture "0=$work/MONO.BMP" --render "0=$work/x.png" 2>"$work/err.txt"
check "1-bit: status" 1 $?
check "1-bit: the program's words" "zinnia: Your bitmap must be 4, 8 or 24 bits per pixel" "$(cat "$work/err.txt")"
"$z" personalize "$card" --picture "3=$work/RB24.BMP" --render "0=$work/x.png" 2>"$work/err.txt"
check "not a picture item: status" 1 $?
# Saved, as a plain card and as a runnable card (its player from the current
# directory): the saved card shows the photo and the text as --render did, and holds the
# card's elements.
elements() { "$z" info --json "$1" | python3 -c '
import json, sys
d = json.load(sys.stdin)
for e in d["elements"]:
    e.pop("blocks", None)
print(json.dumps(d["elements"], sort_keys=True))'; }
for save in "--save-card $work/out.zna" "--save-win $work/out.exe"; do
  set -- $save
  (cd "$prog_dir" && "$z" personalize "$card" --picture "0=$work/SIDE.JPG@0,0" \
    --text "3=Happy birthday to you my dear Antonia-Magdalena" "$1" "$2") 2>"$work/err.txt"
  check "$1: status" 0 $?
  check "$1: the same elements" "$(elements "$card")" "$(elements "$2")"
  # The photo item's picture whole; the text item's box (the animation beside it
  # stands where the walk through the items left it, which a saved card does not keep).
  for item_area in "0 640x480+0+0" "3 296x120+33+168"; do
    set -- $save $item_area
    "$z" render "$2" --item $3 -o "$work/saved$3.png"
    check "$1: item $3 as personalized" "$(convert "$work/r$3.png" -crop "$4" rgb:- | md5sum)" \
      "$(convert "$work/saved$3.png" -crop "$4" rgb:- | md5sum)"
  done
  set -- $save
done
check "runnable: the player in front" "$(head -c 64 "$prog_dir/template.exe" | md5sum)" "$(head -c 64 "$work/out.exe" | md5sum)"
check_that "runnable: marked executable" test -x "$work/out.exe"
card_sum=$(md5sum <"$card")
"$z" personalize "$card" --text "3=Hi" --save-card "$card" 2>"$work/err.txt"
check "saving over the card read: refused" 1 $?
check "saving over the card read: the card as it was" "$card_sum" "$(md5sum <"$card")"
(cd "$work" && "$z" personalize "$card" --text "3=Hi" --save-win "$work/nopl.exe") 2>"$work/err.txt"
check "no player: status" 1 $?
check "no player: the words" "zinnia: $work/nopl.exe was not written: the player program template.exe cannot be read" "$(cat "$work/err.txt")"
check_that "no player: nothing written" test ! -e "$work/nopl.exe"
MIRABEL_FILE_FAULT=write:20000 "$z" personalize "$card" --text "3=Hi" --save-card "$work/out.zna" 2>"$work/err.txt"
check "full disk: status" 1 $?
check "full disk: the earlier card stands" "$(elements "$card")" "$(elements "$work/out.zna")"
status_is 2 "no save option" "$z" personalize "$card" --text "3=Hi"
status_is 2 "bad picked point" "$z" personalize "$card" --picture "0=$work/RB24.BMP@1" --render "0=$work/x.png"
exit $fail
