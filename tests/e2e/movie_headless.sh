#!/usr/bin/env bash
# Movie items in the card editor, headless with the test camera on virtual time:
# "Ch&ange" shows the live picture over the movie area, "R&ecord" ends on the time
# limit and shows the first frame over the card, "P&lay" shows the movie in a window
# at the area until the end notification removes it, "C&hoose" takes an AVI file
# that ffmpeg wrote; without a camera the camera's buttons and menu items are off.
# On a picture item "Ch&ange" shows the preview over the picture and "&Take" puts the
# camera's frame into it. "Save &Win" after a recording writes the movie into the card
# as QuickTime with the recorded frames, and the saved card opens again. "Sound Settings..." shows the driver's sound format in the
# "Set Audio Format" dialog and gives it back what the user checked.
set -u
build=$3
demo=$(cd "$build" && pwd)/tests/programs/editor_demo
. "$(dirname "$0")/lib/common.bash"
python3 "$(dirname "$0")/lib/movie_card.py" "$work/card.zna"

run() {  # run CAMERA SCRIPT: standard output to out.txt
  (cd "$work" && "$demo" --headless --camera "$1" --screen 1024x768 --script "$2" card.zna) \
    >"$work/out.txt" 2>"$work/err.txt"
}
# The line of the n-th ($2, from 1) window dump that holds $1.
line() {
  awk -v n="$2" -v key="$1" '
    /rect=/ && /^[^ ]/ { if ($0 ~ /^#32770/ || prev !~ /^#32770/) k++; prev = $0 }
    /rect=/ && k == n && index($0, key) { print; exit }' "$work/out.txt"
}
state() { line "$1" "$2" | grep -o ' visible \| hidden ' | tr -d ' '; }
enabled() { line "$1" "$2" | grep -o 'enabled$\|disabled$'; }
rect() { line "$1" "$2" | sed 's/.*rect=\([-0-9,]*\).*/\1/'; }
# The card window stands at 192,163; the movie area (200,100)-(360,220) of the card is
# at 392,263-552,383 on the screen; its mask leaves out the right quarter.
area=392,263,552,383

cat >"$work/record.txt" <<SCRIPT
command 1201
windows
command 207
tick 3
windows
screenshot $work/preview.png
command 205
tick 35
command 0
tick 1
windows
screenshot $work/recorded.png
command 208
tick 1
windows
screenshot $work/playing.png
tick 60
windows
SCRIPT
run test "$work/record.txt"
check "record: exit" 0 $?
check "movie item: Change shown" visible "$(state 'id=207' 1)"
check "movie item: Change enabled" enabled "$(enabled 'id=207' 1)"
check "movie item: Play shown" visible "$(state 'id=208' 1)"
check "Change: Record shown" visible "$(state 'id=205' 2)"
check "Change: Choose shown" visible "$(state 'id=212' 2)"
check "Change: Change hidden" hidden "$(state 'id=207' 2)"
check "Change: the preview covers the area" "$area" "$(rect 'Capture Window' 2)"
check "Change: the preview is shown" visible "$(state 'Capture Window' 2)"
check "Record: Change again" visible "$(state 'id=207' 3)"
check "Record: Play again" visible "$(state 'id=208' 3)"
check "Record: Stop gone" hidden "$(state 'id=206' 3)"
check "Record: the preview is gone" hidden "$(state 'Capture Window' 3)"
check "Play: the movie window at the area" "$area" "$(rect 'MovieClass' 4)"
check "Play: the window goes after the notification" "" "$(line 'MovieClass' 5)"
# The first frame over the card: the camera's picture inside the mask, the card's green
# in the quarter the mask leaves out.
check "Record: the card outside the mask" 00c000 "$(pixel "$work/recorded.png" 540 300)"
check_that "Record: the camera's picture in the mask" \
  test "$(pixel "$work/recorded.png" 400 270)" != 00c000
check_that "Play: the movie in its window" test "$(pixel "$work/playing.png" 420 300)" != 00c000
# Compressed: the card's green comes back nearly as it was.
px=$(pixel "$work/playing.png" 540 300)
check_that "Play: the card outside the mask ($px)" test "${px:0:2}${px:4:2}" = 0000 -a "${px:2:1}" = b -o "${px:0:2}${px:4:2}" = 0000 -a "${px:2:1}" = c

# Save &Win after a recording of 3 s at 6 frames a second.
cp "$(dirname "$demo")/../../program/template.exe" "$work/" 2>/dev/null || cp "$1/template.exe" "$work/"
saved=$(printf 'Z:%s' "$work/saved.exe" | tr / '\\')
cat >"$work/save.txt" <<SCRIPT
command 1201
command 207
tick 3
command 205
tick 35
command 0
tick 1
answer save $saved
command 210
tick 5
SCRIPT
run test "$work/save.txt"
check "save: exit" 0 $?
range=$("$1/zinnia" info --json "$work/saved.exe" | python3 -c '
import json, sys
d = json.load(sys.stdin)
for e in d["elements"]:
    for b in e["blocks"]:
        if b["role"] == "movie":
            print("%d:%d" % (b["offset"], b["size"]))')
check_that "save: the movie is in the card ($range)" test -n "$range" -a "$range" != "0:0"
frames=$("$1/zinnia" movie info --json --range "$range" "$work/saved.exe" | python3 -c '
import json, sys
print(json.load(sys.stdin)["frame_count"])')
check "save: the recorded frames" 18 "$frames"
check "save: the saved card opens again" True "$("$1/zinnia" info --json "$work/saved.exe" | python3 -c '
import json, sys
print(json.load(sys.stdin)["load"]["ok"])')"

# Choose: an AVI file from ffmpeg (blue frames) into the temporary movie.
if command -v ffmpeg >/dev/null 2>&1; then
  ffmpeg -nostdin -loglevel error -y -f lavfi -i color=c=blue:size=160x120:rate=6:duration=2 \
    -f lavfi -i sine=sample_rate=11025:duration=2 -c:v rawvideo -pix_fmt yuyv422 -c:a pcm_u8 \
    "$work/blue.avi"
  dos=$(printf 'Z:%s' "$work/blue.avi" | tr / '\\')
  cat >"$work/choose.txt" <<SCRIPT
command 1201
command 207
tick 2
answer open $dos
command 212
tick 2
windows
screenshot $work/chosen.png
SCRIPT
  run test "$work/choose.txt"
  check "choose: exit" 0 $?
  check "Choose: Play shown" visible "$(state 'id=208' 1)"
  check "Choose: Choose hidden" hidden "$(state 'id=212' 1)"
  check "Choose: the chosen movie's first frame" 0000ff "$(pixel "$work/chosen.png" 400 300)"
  check "Choose: the card outside the mask" 00c000 "$(pixel "$work/chosen.png" 540 300)"
  # zinnia personalize --movie does what Choose does; a file that is no movie is refused.
  python3 "$(dirname "$0")/lib/movie_card.py" "$work/card.zna"
  "$1/zinnia" personalize "$work/card.zna" --movie 1="$work/blue.avi" --render 1="$work/zinnia.png"
  check "zinnia --movie: exit" 0 $?
  check "zinnia --movie: the first frame" 0000ff "$(pixel "$work/zinnia.png" 210 110)"
  check "zinnia --movie: the card outside the mask" 00c000 "$(pixel "$work/zinnia.png" 350 110)"
  status_is 1 "zinnia --movie: no movie" "$1/zinnia" personalize "$work/card.zna" \
    --movie 1="$work/card.zna" --render 1="$work/refused.png"
  status_is 1 "zinnia --movie: no movie item" "$1/zinnia" personalize "$work/card.zna" \
    --movie 0="$work/blue.avi" --render 1="$work/refused.png"
fi

# Without a camera: Change is shown but disabled, the settings items grayed.
cat >"$work/none.txt" <<SCRIPT
command 1201
windows
menu
command 207
windows
SCRIPT
run none "$work/none.txt"
check "no camera: exit" 0 $?
check "no camera: Change disabled" disabled "$(enabled 'id=207' 1)"
check "no camera: Play enabled" enabled "$(enabled 'id=208' 1)"
check "no camera: Change does nothing" "" "$(line 'Capture Window' 2)"
for item in 'id=311 text="Video &Size and Quality..."' 'id=312 text="Video &Contrast and Brightness..."' \
            'id=310 text="Sound Settings..."' 'id=140 text="&Change\tCtrl-T"'; do
  check "no camera: $item" "$item grayed" "$(grep -oF "$item grayed" "$work/out.txt" | head -1)"
done
# A picture item: the whole card's picture (red), the frame taken at its top-left
# corner at the capture size (320 x 240 for a 640 x 480 area).
python3 "$(dirname "$0")/lib/editor_card.py" "$work/card.zna"
cat >"$work/take.txt" <<SCRIPT
windows
command 203
tick 3
windows
command 204
tick 1
windows
screenshot $work/taken.png
SCRIPT
run test "$work/take.txt"
check "take: exit" 0 $?
check "picture item: Change enabled" enabled "$(enabled 'id=203' 1)"
check "Change: Take shown" visible "$(state 'id=204' 2)"
check "Change: Choose disabled" disabled "$(enabled 'id=213' 2)"
check "Change: the preview over the picture" 192,163,832,643 "$(rect 'Capture Window' 2)"
check "Take: Change again" visible "$(state 'id=203' 3)"
check "Take: Choose enabled" enabled "$(enabled 'id=213' 3)"
check "Take: the preview gone" hidden "$(state 'Capture Window' 3)"
check_that "Take: the frame in the picture" test "$(pixel "$work/taken.png" 250 300)" != ff0000
check "Take: the picture past the frame" ff0000 "$(pixel "$work/taken.png" 600 500)"
# The sound format: 8-bit mono at 11 kHz from the test camera; Stereo and 22 kHz
# checked and confirmed come back checked. (The radio buttons' dots: black checked.)
cat >"$work/audio.txt" <<SCRIPT
command 310
windows
screenshot $work/audio1.png
key Alt+S
key Alt+2
key Enter
command 310
screenshot $work/audio2.png
key Escape
windows
SCRIPT
run test "$work/audio.txt"
check "audio: exit" 0 $?
check "audio: the dialog" visible "$(state 'text="Set Audio Format"' 1)"
dots() { printf '%s ' "$(pixel "$1" 277 262)" "$(pixel "$1" 403 262)" "$(pixel "$1" 403 282)" \
  "$(pixel "$1" 277 334)" "$(pixel "$1" 277 353)"; }
# 8 bit, Mono, Stereo, 11 kHz, 22 kHz
check "audio: the driver's format" "000000 000000 ffffff 000000 ffffff " "$(dots "$work/audio1.png")"
check "audio: the format given back" "000000 ffffff 000000 ffffff 000000 " "$(dots "$work/audio2.png")"
check "audio: Cancel closes it" "" "$(line 'Set Audio Format' 2)"
exit $fail
