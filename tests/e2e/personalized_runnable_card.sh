#!/usr/bin/env bash
# What a recipient gets: a sample card personalized with zinnia (a photo and a message),
# saved as a runnable card, then run by itself from another folder with no options but
# the headless ones. Its window shows the photo in the frame and the typed message.
set -u
prog_dir=$(cd "$1" && pwd)
zinnia=$prog_dir/zinnia
source "$(dirname "$0")/lib/common.bash"

card=$prog_dir/CATEGORY/1BIRTHDY/BALLNB.ZNA
convert -size 400x300 xc:red "$work/red.bmp"
(cd "$work" && "$zinnia" personalize "$card" --picture "0=$work/red.bmp,fit" --text "3=Hello Antonia" \
  --save-win "$work/to antonia.exe") 2>"$work/err.txt"
status=$?
check "personalize and save from another folder: status ($(cat "$work/err.txt"))" 0 $status
check_that "the runnable card is executable" test -x "$work/to antonia.exe"

# Played by itself (no /e) from the root folder, as a file manager would start it; the
# same card unpersonalized, played through the player, is the comparison.
printf 'tick 40\nscreenshot %s\nquit\n' "$work/mine.png" >"$work/mine.txt"
out=$(cd / && "$work/to antonia.exe" --headless --screen 640x520 --script "$work/mine.txt")
check "the card plays to the end of the script" "exit code=0" "$(tail -n 1 <<<"$out")"
printf 'tick 40\nscreenshot %s\nquit\n' "$work/plain.png" >"$work/plain.txt"
"$prog_dir/template.exe" --headless --screen 640x520 --script "$work/plain.txt" \
  /e "Z:$(printf '%s' "$card" | tr / '\\')" >/dev/null

# The photo item's frame is at 370-600 x 170-330 of the card; the client area starts 29
# rows down on this screen.
check "the photo fills its frame" ff0000 "$(pixel "$work/mine.png" 480 290)"
check_that "the unpersonalized card shows its own picture there" \
  test "$(pixel "$work/plain.png" 480 290)" != ff0000
# The message box (left of the frame): the personalized card has ink there that the
# sample's own message does not put in the same places.
convert "$work/mine.png" -crop 300x40+30+180 +repage "$work/mine-text.png"
convert "$work/plain.png" -crop 300x40+30+180 +repage "$work/plain-text.png"
diff=$(compare -metric AE "$work/mine-text.png" "$work/plain-text.png" null: 2>&1 | cut -d' ' -f1)
check_that "the typed message shows in its box ($diff pixels differ)" test "${diff%.*}" -gt 50
exit $fail
