#!/usr/bin/env bash
# The rack of mirabel.exe run headless in the sample program folder, checked as a user
# sees it: the splash at start; a click on a sign (title band, grid, the marquee
# changing with each tick); Tab and Shift+Tab; the guide walking 10 pixels a tick and
# standing, then its idle act after the counted ticks; the selected card's shadow
# blinking every fifth tick; "&More Cards"; the arrows on a narrow screen; the menus
# with and without a card; preview's exec line; "&Open Card..."; "E&xit Mirabel".
# What the screen must show is read from the folder's own pictures.
set -u
prog_dir=$(cd "${1:?program folder}" && pwd)
. "$(dirname "$0")/lib/common.bash"
export MIRABEL_LOCK_DIR=$work/locks
cd "$prog_dir" || exit 1

# A pixel of a picture file (any format ImageMagick reads), as six hex digits.
art_pixel() { convert "$1[1x1+$2+$3]" -depth 8 rgb:- | od -An -tx1 | tr -d ' \n'; }
size_of() { identify -format '%w %h' "$1"; }
# run NAME [SCREEN]: mirabel.exe with the script $work/NAME.script; output in $out.
run() {
  out=$(timeout 60 ./mirabel.exe --headless --screen "${2:-1024x768}" --script "$work/$1.script" \
    --profile "$work/win.ini" --drive C="$work" 2>"$work/$1.err")
  status=$?
}

# The categories in the order of their folder names (byte order), and their cards.
mapfile -t folders < <(cd CATEGORY && LC_ALL=C ls -1 | while read -r f; do [ -d "$f" ] && [ "${f:0:1}" != . ] && echo "$f"; done)
n=${#folders[@]}
[ "$n" -ge 3 ] || { echo "FAIL: the sample folder has only $n categories"; exit 1; }
cards_in() { find "CATEGORY/$1" -maxdepth 1 -iname '*.zna' | wc -l; }

# The layout on 1024 x 768: the client area is the whole width and starts under the
# caption and the menu bar (found from the Exit button at client x W - 181, y 3).
printf 'windows\n' >"$work/layout.script"
run layout
IFS=, read -r ex ey _ _ <<<"$(grep 'BUTTON id=103' <<<"$out" | sed 's/.*rect=\([-0-9,]*\).*/\1/')"
W=1024
ox=$((ex - (W - 181)))
oy=$((ey - 3))
H=$((768 - oy))
strip=$((oy + H - 140))                 # the strip's top on the screen
cards_top=$((oy + 32))
ch=$((H - 190 - 32))
cols=$(((W - 16) / 136))
rows=$(((ch - 16) / 106))
mx=$(((W - 136 * cols + 16) / 2))
my=$(((ch - 106 * rows + 16) / 2))
check "client origin" "0" "$ox"

# ---- The splash, then a sign clicked --------------------------------------------------
read -r sw sh <<<"$(size_of ART/splash.bmp)"
pw=$((sw * (ch - 8) / sh))
px0=$((16 + (W - 32 - pw) / 2))
cat >"$work/select.script" <<SCRIPT
screenshot $work/splash.png
click 150 $((strip + 20))
screenshot $work/selected.png
tick 1
screenshot $work/tick1.png
tick 1
screenshot $work/tick2.png
tick 4
screenshot $work/tick6.png
SCRIPT
run select
check "select: status" 0 "$status"
# The middle of the stretched splash shows the middle of the picture (a pixel either
# way, for the rounding of the stretch).
mid=$(pixel "$work/splash.png" $((px0 + pw / 2)) $((cards_top + 8 + (ch - 8) / 2)))
near=""
for d in -1 0 1; do near+=" $(art_pixel ART/splash.bmp $((sw / 2 + d)) $((sh / 2 + d)))"; done
check "splash in the middle of the card area" yes "$([[ "$near" == *"$mid"* ]] && echo yes || echo no)"
check "white above the splash" ffffff "$(pixel "$work/splash.png" 512 $((cards_top + 4)))"
cat1=${folders[1]}
read -r patw path <<<"$(size_of "CATEGORY/$cat1/pattern.bmp")"
check "title band: the category's pattern" "$(art_pixel "CATEGORY/$cat1/pattern.bmp" $((20 % patw)) $((5 % path)))" \
  "$(pixel "$work/selected.png" 20 $((oy + 5)))"
check "the sign" "$(art_pixel "CATEGORY/$cat1/sign.bmp" 50 18)" "$(pixel "$work/selected.png" 150 $((strip + 18)))"
# The marquee frames the selected sign and changes picture with every tick.
crop() { convert "$1" -crop "100x37+$2+$strip" +repage "$work/crop-$3.png"; }
crop "$work/tick1.png" 100 t1; crop "$work/tick2.png" 100 t2; crop "$work/selected.png" 100 t0
same() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
check "marquee: changes with a tick" yes "$([ "$(same "$work/crop-t1.png" "$work/crop-t2.png")" != 0 ] && echo yes || echo no)"
check "marquee: there after the first tick" yes "$([ "$(same "$work/crop-t0.png" "$work/crop-t1.png")" != 0 ] && echo yes || echo no)"
if [ "$(cards_in "$cat1")" -gt 0 ]; then
  # Card 0's right shadow piece: the category's colour on the first tick, grey again
  # on the sixth (the shadow changes every fifth tick).
  sx=$((mx + 120 + 8)); sy=$((cards_top + my + 50))
  check "shadow: grey at first" "$(art_pixel ART/greyshad.bmp 144 66)" "$(pixel "$work/selected.png" "$sx" "$sy")"
  check "shadow: the category's colour on the first tick" "$(art_pixel "CATEGORY/$cat1/shadow.bmp" 144 66)" \
    "$(pixel "$work/tick2.png" "$sx" "$sy")"
  check "shadow: grey on the sixth tick" "$(art_pixel ART/greyshad.bmp 144 66)" "$(pixel "$work/tick6.png" "$sx" "$sy")"
fi

# ---- Tab and Shift+Tab, the walk and the idle act -----------------------------------------
# From the start the guide stands at x 512; Tab selects category 0 (target x 0), the
# second Tab category 1, Shift+Tab category 0 again. After k ticks of the walk to x 300
# (category 3) it stands at 512 - 10 k in walk frame 10 + k mod 9; on the 21st tick it
# is less than 10 pixels away and stands; 101 standing ticks later its idle act begins.
read -r lw lh <<<"$(size_of ART/left000.bmp)"
cat >"$work/walk.script" <<SCRIPT
key Tab
key Tab
key Shift+Tab
command $((1000 + 300))
tick 10
screenshot $work/walk10.png
tick 11
screenshot $work/stand.png
tick 100
screenshot $work/idle100.png
tick 1
screenshot $work/idle101.png
menu
SCRIPT
run walk
check "walk: status" 0 "$status"
check "walk: after 10 ticks at x 412 in frame left001" "$(art_pixel ART/left001.bmp $((lw / 2)) $((lh / 2)))" \
  "$(pixel "$work/walk10.png" $((412 + lw / 2)) $((strip + 20 + lh / 2)))"
read -r tw th <<<"$(size_of ART/still.bmp)"
check "walk: standing at the sign" "$(art_pixel ART/still.bmp $((tw / 2)) $((th / 2)))" \
  "$(pixel "$work/stand.png" $((300 + tw / 2)) $((strip + 20 + th / 2)))"
check "idle: none after 100 standing ticks" "$(art_pixel ART/still.bmp $((tw / 2)) $((th / 2)))" \
  "$(pixel "$work/idle100.png" $((300 + tw / 2)) $((strip + 20 + th / 2)))"
# An idle picture starts 90 pixels left of the guide at the strip's top: the guide's
# body stands where the still frame has it.
check "idle: act B on the 101st" "$(art_pixel ART/idleb000.bmp $((90 + tw / 2)) $((20 + th / 2)))" \
  "$(pixel "$work/idle101.png" $((300 + tw / 2)) $((strip + 20 + th / 2)))"
check "menu with a card selected" 'item id=300 text="Pre&view Card\tAlt-V" enabled
  item id=301 text="Personali&ze Card\tAlt-Z" enabled' "$(grep -E 'id=30[01] ' <<<"$out" | sed 's/^ *//;2s/^/  /')"

# ---- Preview, More Cards, the menus without a card, Open Card, Exit ------------------------
# The category with the most cards.
big=0
for i in "${!folders[@]}"; do [ "$(cards_in "${folders[$i]}")" -gt "$(cards_in "${folders[$big]}")" ] && big=$i; done
per_page=$((cols * rows))
first_card=$(find "CATEGORY/${folders[0]}" -maxdepth 1 -iname '*.zna' | head -n 1)
cat >"$work/preview.script" <<SCRIPT
answer open C:\\card.exe
command $((1000 + 100 * big))
key Alt+V
dblclick $((mx + 136 + 60)) $((cards_top + my + 45))
screenshot $work/page0.png
command 306
screenshot $work/page1.png
key Alt+V
menu
command 104
menu
key Alt+R
menu
click $((W - 181 + 75)) $((oy + 3 + 13))
windows
SCRIPT
cp "$first_card" "$work/card.exe"
run preview
check "preview: status" 0 "$status"
bigdir=${folders[$big]}
exec_lines=$(grep '^exec ' <<<"$out")
# Alt+V on card 0, a double click on card 1; after More Cards no card is selected and
# Alt+V starts nothing.
check "preview: two exec lines" 2 "$(grep -c . <<<"$exec_lines")"
mapfile -t card_files < <(sed -n 's/^exec "template \/e [A-Z]:\\.*\\CATEGORY\\'"$bigdir"'\\\([^\\"]*\)"$/\1/p' <<<"$exec_lines")
check "preview: each names a different card of the category by its DOS path" yes \
  "$([ "${#card_files[@]}" = 2 ] && [ -f "CATEGORY/$bigdir/${card_files[0]}" ] &&
     [ -f "CATEGORY/$bigdir/${card_files[1]}" ] && [ "${card_files[0]}" != "${card_files[1]}" ] && echo yes || echo no)"
if [ "$(cards_in "$bigdir")" -gt "$per_page" ]; then
  check "More Cards: another page" yes \
    "$([ "$(compare -metric AE "$work/page0.png" "$work/page1.png" null: 2>&1 | cut -d' ' -f1)" != 0 ] && echo yes || echo no)"
fi
menus=$(grep -E 'id=30[01] ' <<<"$out" | sed 's/^ *//')
check "after More Cards the menus keep their state" 'item id=300 text="Pre&view Card\tAlt-V" enabled
item id=301 text="Personali&ze Card\tAlt-Z" enabled' "$(head -n 2 <<<"$menus")"
check "Open Card: the dialog's answer" 'filedialog kind=open filter="Runable EXE Card|*.exe|Mac Card|*.mac" index=1 answer="C:\card.exe" index=1' \
  "$(grep '^filedialog' <<<"$out")"
# The card opens in the card editor, whose menus join the bar; Alt+R gives the rack back.
bars=$(grep '^popup text=' <<<"$out" | sed 's/^popup text="\([^"]*\)".*/\1/' | tr '\n' ' ')
check "Open Card: the rack's bar, the editor's, the rack's again" \
  "&File &Cards &File &Edit &Cards C&ontrol &File &Cards " "$bars"
check "Exit Mirabel ends the program" "exit code=0" "$(tail -n 1 <<<"$out")"
check "Exit Mirabel: nothing after it runs" 0 "$(grep -c '^RackClass' <<<"$out")"

# ---- A narrow screen: the arrows scroll the strip ---------------------------------------------
# The sample's categories twice over (the second set linked as X1, X2 ...), so that the
# strip is wider than 640 pixels.
wide=$work/wide
mkdir -p "$wide/CATEGORY"
ln -s "$prog_dir/ART" "$wide/ART"
ln -s "$prog_dir/mirabel.exe" "$wide/mirabel.exe"
for i in "${!folders[@]}"; do
  ln -s "$prog_dir/CATEGORY/${folders[$i]}" "$wide/CATEGORY/${folders[$i]}"
  ln -s "$prog_dir/CATEGORY/${folders[$i]}" "$wide/CATEGORY/X$i"
done
cd "$wide" || exit 1
printf 'windows\n' >"$work/probe.script"
run probe 640x480
IFS=, read -r rl rt rr rb <<<"$(grep 'BUTTON id=303' <<<"$out" | head -n 1 | sed 's/.*rect=\([-0-9,]*\).*/\1/')"
nstrip=$((480 - 140))
cat >"$work/narrow.script" <<SCRIPT
screenshot $work/narrow0.png
click $(((rl + rr) / 2)) $(((rt + rb) / 2))
screenshot $work/narrow1.png
click $((rl + 3)) $((rt + 3))
screenshot $work/narrow2.png
SCRIPT
run narrow 640x480
check "narrow: status" 0 "$status"
check "narrow: the first sign at first" "$(art_pixel "CATEGORY/${folders[0]}/sign.bmp" 50 18)" \
  "$(pixel "$work/narrow0.png" 50 $((nstrip + 18)))"
check "narrow: a click on the arrow's picture moves the strip a sign" \
  "$(art_pixel "CATEGORY/${folders[1]}/sign.bmp" 50 18)" "$(pixel "$work/narrow1.png" 50 $((nstrip + 18)))"
check "narrow: a click on the button's rim moves it another" "$(art_pixel "CATEGORY/${folders[2]}/sign.bmp" 50 18)" \
  "$(pixel "$work/narrow2.png" 50 $((nstrip + 18)))"

exit $fail
