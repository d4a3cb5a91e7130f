#!/usr/bin/env bash
# Personalizing the sample card BALLNB.ZNA in the editor, headless: "C&hoose" on the
# picture item with bitmaps of 4, 8 and 24 bits, a PNG and a JPEG, placed by dragging
# in "Pick Area" (and with Scale to Fit); the refusal of a 1-bit bitmap; Cancel; the
# animation's face hole; typing into the text item with the Edit menu, and the
# message rendered in centred, wrapped lines when the item is left.
set -u
prog_dir=$1
. "$(dirname "$0")/lib/common.bash"
export MIRABEL_LOCK_DIR=$work/locks
pics() { python3 "$(dirname "$0")/lib/pictures.py" "$@"; }
pics make "$work"
convert "$work/RB24.BMP" "$work/RB.PNG"
convert "$work/RB24.BMP" -quality 95 "$work/RB.JPG"

run() {  # run SCRIPT-TEXT: the card opened, then the script; output in $work/out.txt
  printf 'answer open P:\\CATEGORY\\1BIRTHDY\\BALLNB.ZNA\ncommand 104\n%s' "$1" >"$work/script.txt"
  (cd "$prog_dir" && ./mirabel.exe --headless --script "$work/script.txt" --profile "$work/empty.ini" \
    --drive W="$work" --drive P="$prog_dir") >"$work/out.txt" 2>"$work/err.txt"
}

# The photo item stands at (382, 182)-(588, 328) of the card, the card window at
# (192, 163): on screen (574, 345)-(780, 491). In "Pick Area" the picture control's
# client area starts at (205, 193); OK is at (400, 536), Cancel at (490, 536) and
# "Scale to Fit" at (215, 548).
photo='574 345 780 491'
# Dragging the rectangle to (100, 20) of the picture: its left 50 columns are red.
for f in RB4.BMP RB8.BMP RB24.BMP RB.PNG RB.JPG; do
  run "screenshot $work/before.png
answer open W:\\$f
command 213
windows
drag 250 230 305 213
click 400 536
screenshot $work/after.png
answer message no
command 134
"
  check "$f: exit" 0 $?
  check "$f: the chooser's filters" 1 \
    "$(grep -c '^filedialog kind=open filter="Bitmap|\*.bmp|Photo (PNG, JPEG)|\*.png;\*.jpg;\*.jpeg" index=1 answer="W:\\'"$f"'"' "$work/out.txt")"
  check "$f: Pick Area" 1 "$(grep -c '^#32770 id=0 text="Pick Area"' "$work/out.txt")"
  check "$f: the picture control" 1 "$(grep -c '^  PICKAREA id=221' "$work/out.txt")"
  check "$f: picture column 125 at the area's column 25" red "$(pics probe "$work/after.png" 599 420)"
  check "$f: picture column 205 at the area's column 105" blue "$(pics probe "$work/after.png" 679 420)"
  check "$f: picture row 165 at the area's bottom" red "$(pics probe "$work/after.png" 599 484)"
  check "$f: outside the photo nothing changed" "0 0,0,0,0" "$(pics changed "$work/before.png" "$work/after.png" 192 163 570 340)"
  check "$f: the card is modified" 1 "$(grep -c '^messagebox caption="Warning" text="Your card has been changed.' "$work/out.txt")"
done
cp "$work/after.png" "$work/photo_jpeg.png"

# Scale to Fit: 100 x 50 becomes 292 x 146 over the 206 x 146 area, its left half red.
run "answer open W:\\FIT.BMP
command 213
click 215 548
click 400 536
screenshot $work/fit.png
"
check "fit: left of column 146 red" red "$(pics probe "$work/fit.png" 699 470)"
check "fit: right of it blue" blue "$(pics probe "$work/fit.png" 734 360)"
check "fit: the bottom of the area is the picture's" red "$(pics probe "$work/fit.png" 599 484)"

# A 1-bit bitmap is refused; Cancel in Pick Area changes nothing and leaves the card
# unmodified.
run "screenshot $work/before.png
answer open W:\\MONO.BMP
command 213
answer open W:\\RB24.BMP
command 213
click 490 536
screenshot $work/after.png
command 134
menu
"
check "1-bit: the Error box" 1 \
  "$(grep -c '^messagebox caption="Error" text="Your bitmap must be 4, 8 or 24 bits per pixel" buttons=ok' "$work/out.txt")"
check "cancel: the photo as it was" "0 0,0,0,0" "$(pics changed "$work/before.png" "$work/after.png" $photo)"
check "cancel: no question when leaving" 0 "$(grep -c 'Your card has been changed' "$work/out.txt")"
check "cancel: back on the rack" 1 "$(grep -c '^popup text="&Cards"' "$work/out.txt")"

# The animation's face hole (item 1): a green band 20 rows high at the hole's top;
# the rest of the hole takes palette index 0, the rest of the frame stays.
run "command 1201
screenshot $work/before.png
answer open W:\\BAND.BMP
command 213
click 400 536
screenshot $work/after.png
"
# (The left part of the card, where the animation is edited, clear of the dialog.)
read -r n box < <(pics changed "$work/before.png" "$work/after.png" 192 163 660 590)
IFS=, read -r l t r b <<<"$box"
check_that "hole: pixels changed ($n in $box)" test "$n" -gt 200
check_that "hole: inside the animation's width" test $((r - l)) -le 150
colours=$(pics colours "$work/after.png" "$l" "$t" "$r" "$b")
check_that "hole: the band is green ($colours)" grep -q 'green=' <<<"$colours"
below=$(pics colours "$work/after.png" "$l" $((t + 21)) "$r" "$b")
check "hole: no green below the band" 0 "$(grep -c 'green=' <<<"$below")"
changedBelow=$(python3 - "$work/before.png" "$work/after.png" "$l" $((t + 21)) "$r" "$b" <<'PY'
import subprocess, sys
def px(img):
    p = subprocess.run(["convert", img, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout.split(maxsplit=4)
    return int(p[1]), p[4]
w, a = px(sys.argv[1]); _, b = px(sys.argv[2])
l, t, r, bo = map(int, sys.argv[3:7])
print(len({bytes(b[3*(y*w+x):3*(y*w+x)+3]) for y in range(t, bo) for x in range(l, r)
           if a[3*(y*w+x):3*(y*w+x)+3] != b[3*(y*w+x):3*(y*w+x)+3]}))
PY
)
check "hole: below the band one colour, palette index 0" 1 "$changedBelow"
cp "$work/after.png" "$work/hole.png"

# The text item (item 3): typing, the Edit menu's items, Select All, and the message
# rendered when the item is left. The end of card (item 4) shows the card as written.
run "command 1202
command 123
screenshot $work/text_before.png
"
run "command 1202
type Hello
windows
click 57 28
menu
key Escape
key Escape
key Ctrl+A
key Ctrl+C
click 57 28
menu
key Escape
key Escape
type Happy birthday to you my dear Antonia-Magdalena
command 123
screenshot $work/text_after.png
"
check "text: the edit control over the box" 1 "$(grep -c '^      EDIT id=999 text="Hello" rect=225,331,521,451 visible' "$work/out.txt")"
editmenu() { awk -v n="$1" '/^popup text="&Edit"/ { k++; on = (k == n); next } /^popup/ { on = 0 } on' "$work/out.txt" | tr -s ' ' | sed 's/^ //'; }
check "text: nothing selected" 'item id=115 text="&Undo\tCtrl-Z" enabled
separator
item id=114 text="Cu&t\tCtrl-X" grayed
item id=113 text="&Copy\tCtrl-C" grayed
item id=112 text="&Paste\tCtrl-P" grayed
item id=110 text="C&lear\tCtrl-B" grayed
separator
item id=111 text="&Select All\tCtrl-A" enabled' "$(editmenu 1)"
check "text: all selected and copied" 'item id=115 text="&Undo\tCtrl-Z" enabled
separator
item id=114 text="Cu&t\tCtrl-X" enabled
item id=113 text="&Copy\tCtrl-C" enabled
item id=112 text="&Paste\tCtrl-P" enabled
item id=110 text="C&lear\tCtrl-B" enabled
separator
item id=111 text="&Select All\tCtrl-A" enabled' "$(editmenu 2)"
# The text box on screen: (225, 331)-(521, 451).
read -r n box < <(pics changed "$work/text_before.png" "$work/text_after.png" 225 331 521 451)
IFS=, read -r l t r b <<<"$box"
check_that "text: rendered ($n pixels in $box)" test "$n" -gt 100
check_that "text: centred (left margin $((l - 225)), right $((521 - r)))" test $(( (l - 225) - (521 - r) )) -le 4 -a $(( (521 - r) - (l - 225) )) -le 4
bands=$(python3 - "$work/text_before.png" "$work/text_after.png" "$l" "$t" "$r" "$b" <<'PY'
import subprocess, sys
def px(img):
    p = subprocess.run(["convert", img, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout.split(maxsplit=4)
    return int(p[1]), p[4]
w, a = px(sys.argv[1]); _, b = px(sys.argv[2])
l, t, r, bo = map(int, sys.argv[3:7])
rows = [any(a[3*(y*w+x):3*(y*w+x)+3] != b[3*(y*w+x):3*(y*w+x)+3] for x in range(l, r)) for y in range(t, bo)]
print(sum(1 for i, on in enumerate(rows) if on and (i == 0 or not rows[i - 1])))
PY
)
check "text: the long line wraps into two centred lines" 2 "$bands"
cp "$work/text_after.png" "$work/text.png"
if [ -n "${E2E_KEEP:-}" ]; then cp "$work"/*.png "$E2E_KEEP"/; fi
exit $fail
