#!/usr/bin/env bash
# zinnia personalize on the sample card BALLNB.ZNA: a photo and a text put in headless
# and shown with --render; the program's refusals with status 1; usage errors with 2.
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
"$z" personalize "$card" --text "3=Hi" --save-card "$work/out.zna" 2>"$work/err.txt"
check "saving: status" 1 $?
check "saving: not written" "" "$(ls "$work" | grep -c out.zna | grep -v 0)"
status_is 2 "no save option" "$z" personalize "$card" --text "3=Hi"
status_is 2 "bad picked point" "$z" personalize "$card" --picture "0=$work/RB24.BMP@1" --render "0=$work/x.png"
exit $fail
