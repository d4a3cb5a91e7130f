#!/usr/bin/env bash
# The about box of mirabel.exe, run headless from a program folder made here: its
# place on the screen, its "&Ok" button, the picture it shows, and the keys that do
# and do not close it; a missing picture shows no box.
set -u
prog_dir=$1
. "$(dirname "$0")/lib/common.bash"
export MIRABEL_LOCK_DIR=$work/locks

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
# bmp24 FILE WIDTH HEIGHT BGR-HEX: an uncompressed 24-bit BMP of one colour (the width
# a multiple of 4, so rows need no padding).
bmp24() {
  local size=$(($2 * $3 * 3))
  {
    printf 'BM'; le32 $((54 + size)); le32 0; le32 54
    le32 40; le32 "$2"; le32 "$3"; le16 1; le16 24; le32 0; le32 "$size"; le32 0; le32 0; le32 0; le32 0
    local row=""
    for _ in $(seq "$2"); do row+=$4; done  # the escapes, printed once per row
    for _ in $(seq "$3"); do printf "$row"; done
  } >"$1"
}

folder=$work/prog
mkdir -p "$folder/CATEGORY/one" "$folder/ART"
ln -s "$prog_dir/mirabel.exe" "$folder/mirabel.exe"
bmp24 "$folder/ART/winabout.bmp" 320 200 '\xff\x80\x00'  # blue 0x0080ff

cat >"$work/about.script" <<SCRIPT
command 106
windows
screenshot $work/about.png
key A
key Escape
key Space
windows
key Enter
windows
SCRIPT
out=$(cd "$folder" && "$prog_dir/mirabel.exe" --headless --script "$work/about.script" \
  --profile "$work/win.ini" --drive C="$work" 2>/dev/null)
check "status" 0 "$?"

# The about box's line of each "windows" listing.
about_lines=$(grep '^AboutClass ' <<<"$out")
check "the box stays for A, Escape and Space, and goes with Enter" 2 "$(wc -l <<<"$about_lines")"
first=$(head -n 1 <<<"$about_lines")
check "title" 'text="About Mirabel!"' "$(grep -o 'text="[^"]*"' <<<"$first")"
IFS=, read -r left top right bottom <<<"$(sed 's/.*rect=\([-0-9,]*\).*/\1/' <<<"$first")"
width=$((right - left))
height=$((bottom - top))
check "centred across the screen" 512 $(((left + right) / 2))
check "one third down the free height" $(((768 - height) / 3)) "$top"
check "taller than the picture by its frame, caption and button band" yes \
  "$([ "$height" -gt 252 ] && [ "$width" -gt 320 ] && [ "$width" -lt 340 ] && echo yes || echo no)"
button=$(grep -A1 '^AboutClass ' <<<"$out" | head -n 2 | tail -n 1)
check "the button" 'BUTTON id=1 text="&Ok"' "$(sed 's/^ *\(BUTTON id=1 text="[^"]*"\).*/\1/' <<<"$button")"
IFS=, read -r bl bt br bb <<<"$(sed 's/.*rect=\([-0-9,]*\).*/\1/' <<<"$button")"
check "button size" "150x26" "$((br - bl))x$((bb - bt))"
# Centred under the picture, which starts a frame's width in: within a pixel of the
# box's middle.
offset=$(((bl + br) / 2 - (left + right) / 2))
check "button centred under the picture" yes "$([ "${offset#-}" -le 1 ] && echo yes || echo no)"
check "button 13 pixels under the picture" yes "$([ $((bt - top)) -gt 213 ] && [ $((bt - top)) -lt 245 ] && echo yes || echo no)"
check "after Enter only the rack is left" "RackClass
exit code=0" "$(grep -v '^ ' <<<"$out" | tail -n 2 | cut -d' ' -f1,2 | sed 's/ id=0//')"

# The picture: the box's client area starts with it (a point well inside is blue).
check "picture inside the box" 0080ff "$(pixel "$work/about.png" $((left + 100)) $((top + 100)))"
# A dialog frame is its whole edge: the picture's first and last columns show.
check "box as wide as the picture and two dialog frames" 328 "$width"
check "the picture's first column" 0080ff "$(pixel "$work/about.png" $((left + 4)) $((top + 100)))"
check "the picture's last column" 0080ff "$(pixel "$work/about.png" $((left + 4 + 319)) $((top + 100)))"
check "the frame beside it" no \
  "$([ "$(pixel "$work/about.png" $((left + 3)) $((top + 100)))" = 0080ff ] && echo yes || echo no)"
check "below the picture: no picture" no \
  "$([ "$(pixel "$work/about.png" $((left + 100)) $((bt - 3)))" = 0080ff ] && echo yes || echo no)"

# Without the picture nothing shows and nothing is said.
rm "$folder/ART/winabout.bmp"
out=$(cd "$folder" && "$prog_dir/mirabel.exe" --headless --script "$work/about.script" \
  --profile "$work/win.ini" --drive C="$work" 2>/dev/null)
check "no picture: no box" 0 "$(grep -c '^AboutClass ' <<<"$out")"
check "no picture: no message" 0 "$(grep -c '^messagebox ' <<<"$out")"

exit $fail
