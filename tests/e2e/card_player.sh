#!/usr/bin/env bash
# The card player on the sample cards, headless: the text coming in, the cut-out on its
# path, a click on "Again!" jumping to the start, the end of card holding and Space
# playing it again; every sample card played to its end; a runnable card (the player
# with a card and its trailer) found by itself from another folder; zinnia export's
# frames against the player's screenshots.
set -u
prog_dir=$(cd "$1" && pwd)
player=$prog_dir/template.exe
zinnia=$prog_dir/zinnia
source "$(dirname "$0")/lib/common.bash"

card=$prog_dir/CATEGORY/1BIRTHDY/BALLNB.ZNA
dos() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }
client_y=29  # the client area's top on a 640 x 520 screen
play() {  # play CARD SCRIPT-LINES...: runs the player on CARD with the script
  local c=$1
  shift
  printf '%s\n' "$@" quit | "$player" --headless --screen 640x520 --script - /e "$(dos "$c")"
}
client() { convert "$1" -crop 640x480+0+$client_y +repage "$2"; }
differ() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

out=$(play "$card" "tick 29" "screenshot $work/t29.png" "tick 2" "screenshot $work/t31.png" \
  "tick 20" "screenshot $work/t51.png" "tick 54" "screenshot $work/t105.png" \
  "click 565 480" "tick 1" "screenshot $work/again.png" \
  "tick 139" "screenshot $work/t140.png" "tick 20" "screenshot $work/t160.png" \
  "key Space" "tick 1" "screenshot $work/space.png" "windows")
check "the player's window" 'CardPlayerClass id=0 text="Ocean Balloons" rect=-1,9,641,510 visible enabled' \
  "$(grep CardPlayerClass <<<"$out")"
check "the player ends well" "exit code=0" "$(tail -1 <<<"$out")"
play "$card" "tick 1" "screenshot $work/t1.png" >/dev/null
# The message comes in at 3 s, over the note.
convert "$work/t29.png" -crop 300x100+35+210 +repage "$work/n29.png"
convert "$work/t31.png" -crop 300x100+35+210 +repage "$work/n31.png"
check_that "the message appears at 3 s" test "$(differ "$work/n29.png" "$work/n31.png")" -gt 500
# The cut-out steps along the bottom between 3.1 s and 5.1 s.
convert "$work/t31.png" -crop 640x200+0+309 +repage "$work/b31.png"
convert "$work/t51.png" -crop 640x200+0+309 +repage "$work/b51.png"
check_that "the cut-out moves along its path" test "$(differ "$work/b31.png" "$work/b51.png")" -gt 2000
check "a click on Again! plays from the start" 0 "$(differ "$work/again.png" "$work/t1.png")"
check "the end of card holds" 0 "$(differ "$work/t140.png" "$work/t160.png")"
check "Space at the end plays the card again" 0 "$(differ "$work/space.png" "$work/t1.png")"

# Every sample card plays to its end without a word from the program.
for c in "$prog_dir"/CATEGORY/*/*.ZNA; do
  out=$(play "$c" "tick 150")
  check "$(basename "$c") plays to its end" "exit code=0" "$out"
done

# A card that is none, and a runnable card run by itself from another folder.
out=$(play "$prog_dir/zinnia" "tick 1")
check "no card: the message" 'messagebox caption="ERROR" text="This card failed to load.\n Make sure you are trying to load a valid Zinnia File." buttons=ok answer=ok' \
  "$(grep messagebox <<<"$out")"
out=$(printf 'quit\n' | "$player" --headless --script -)
check "the bare player has no card" 'messagebox caption="ERROR" text="There is no card to play.\nStart the card player with /e and the path of a card file." buttons=ok answer=ok' \
  "$(grep messagebox <<<"$out")"
mkdir -p "$work/a folder"
python3 - "$player" "$work/a folder/My Card.exe" <<'PY'
import struct, sys
prefix = open(sys.argv[1], "rb").read()
P = len(prefix)
BASE = P + 65536  # absolute offset of the data blocks

def record(ticks, type_, payload, label=""):
    r = struct.pack(">ihH", ticks, type_, len(payload)) + payload
    r += bytes([len(label)]) + label.encode("latin-1")
    return r + (b"\0" if len(r) % 2 else b"")

def image_block(w, h, pixel, colors):
    head = struct.pack(">IiiHHIIiiII", 40, w, h, 1, 8, 0, 0, 0, 0, 256, 0)
    table = b"".join(struct.pack("BBBB", c & 255, (c >> 8) & 255, c >> 16, 0) for c in colors)
    stride = (w + 3) & ~3
    rows = b"".join(bytes(pixel(x, y) if x < w else 0 for x in range(stride)) for y in reversed(range(h)))
    return head + table + rows

def string(s):
    return bytes([len(s)]) + s.encode("latin-1")

def picture(flags, top, left, bottom, right, image, name):
    p = struct.pack(">H", flags) + bytes(12) + struct.pack(">hhhh", top, left, bottom, right)
    p += struct.pack(">iIIII", 0, image[0], image[1], 0, 0) + bytes(16)
    return p + string("") + b"\0" + string(name)

colors = [0x000000, 0xFF0000, 0x0000FF] + [0x808080] * 253
data = b""
def add(block):
    global data
    ref = (len(block), BASE + len(data))
    data += block + (b"\0" if len(block) % 2 else b"")
    return ref
back = add(image_block(640, 480, lambda x, y: 1, colors))
box = add(image_block(100, 50, lambda x, y: 2, colors))
records = [record(0, 7, picture(0x8001, 0, 0, 480, 640, back, "Back")),
           record(120, 7, picture(0, 100, 200, 150, 300, box, "Box")),
           record(180, 0, b"")]
index_len = 1084 + sum(len(r) for r in records)
name = "Runs By Itself"
header = struct.pack(">HHHHIIIII", 1, 0, 480, 640, index_len, 0, 0, 0, 0)
header += bytes([len(name)]) + name.encode() 
header += bytes(1084 - len(header))
card = header + b"".join(records)
card += bytes(65536 - len(card)) + data
open(sys.argv[2], "wb").write(prefix + card + struct.pack(">I", P))
PY
chmod +x "$work/a folder/My Card.exe"
out=$(cd / && printf 'tick 10\nscreenshot %s\ntick 20\nscreenshot %s\nwindows\nquit\n' "$work/r1.png" "$work/r3.png" |
  "$work/a folder/My Card.exe" --headless --screen 640x520 --script -)
check "the runnable card's window" 'CardPlayerClass id=0 text="Runs By Itself" rect=-1,9,641,510 visible enabled' \
  "$(grep CardPlayerClass <<<"$out")"
check "the runnable card at 1 s" ff0000 "$(pixel "$work/r1.png" 250 $((client_y + 120)))"
check "the runnable card at 3 s" 0000ff "$(pixel "$work/r3.png" 250 $((client_y + 120)))"
check "the runnable card beside the box" ff0000 "$(pixel "$work/r3.png" 350 $((client_y + 120)))"
# The same card named after /e, its path with blanks.
play "$work/a folder/My Card.exe" "tick 30" "screenshot $work/e3.png" >/dev/null
check "a path with blanks after /e" 0 "$(differ "$work/e3.png" "$work/r3.png")"

# zinnia export: 14 s to the end of card (the jump back to 10 s taken once), 350 frames.
probe() { ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=codec_name,nb_read_frames \
  -show_entries format=duration -of default=nw=1 "$1" | tr '\n' ' '; }
check_that "export to MP4" "$zinnia" export "$card" -o "$work/card.mp4"
check "the MP4" "codec_name=h264 nb_read_frames=350 duration=14.016000 " "$(probe "$work/card.mp4")"
check "the MP4's sound" aac "$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of csv=p=0 "$work/card.mp4")"
check_that "export to GIF" "$zinnia" export "$card" -o "$work/card.gif"
check "the GIF" "codec_name=gif nb_read_frames=350 duration=14.000000 " "$(probe "$work/card.gif")"
check_that "export 3 s to WebM" "$zinnia" export "$card" -o "$work/card.webm" --seconds 3
check "the WebM" "codec_name=vp9 nb_read_frames=75 " "$(probe "$work/card.webm" | sed 's/duration=[^ ]* //')"
# Frame 90 (3.6 s) against the player's screenshot at 3.6 s: the GIF exactly, the MP4 closely.
play "$card" "tick 36" "screenshot $work/t36.png" >/dev/null
client "$work/t36.png" "$work/c36.png"
ffmpeg -v error -y -i "$work/card.gif" -vf 'select=eq(n\,90)' -frames:v 1 "$work/g90.png"
ffmpeg -v error -y -i "$work/card.mp4" -vf 'select=eq(n\,90)' -frames:v 1 "$work/m90.png"
check "the GIF's frame 90 is the player's picture at 3.6 s" 0 "$(differ "$work/g90.png" "$work/c36.png")"
psnr=$(compare -metric PSNR "$work/m90.png" "$work/c36.png" null: 2>&1 | cut -d' ' -f1)
echo "MP4 frame 90 against the player: PSNR $psnr dB"
check_that "the MP4's frame 90 is close to the player's picture (PSNR $psnr)" python3 -c "import sys; sys.exit(float('$psnr') < 28)"
status_is 2 "export without -o" "$zinnia" export "$card"
status_is 2 "export to an unknown kind" "$zinnia" export "$card" -o "$work/card.avi"
status_is 1 "export of no card" "$zinnia" export "$prog_dir/zinnia" -o "$work/x.mp4"
check "a refused export leaves no file" "" "$(ls "$work"/x.mp4* 2>/dev/null)"
exit $fail
