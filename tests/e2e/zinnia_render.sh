#!/usr/bin/env bash
# zinnia info's elements and zinnia render on a card built here: a full-card picture
# that brings the palette, a masked picture two seconds later and the end of card.
set -u
prog_dir=$1
zinnia=$prog_dir/zinnia
source "$(dirname "$0")/lib/common.bash"

python3 - "$work" <<'PY'
import struct, sys
work = sys.argv[1]
BASE = 65536  # data blocks after a gap, past the index

def record(ticks, type_, payload, label=""):
    r = struct.pack(">ihH", ticks, type_, len(payload)) + payload
    r += bytes([len(label)]) + label.encode("latin-1")
    return r + (b"\0" if len(r) % 2 else b"")

def image_block(w, h, pixel, colors):
    head = struct.pack(">IiiHHIIiiII", 40, w, h, 1, 8, 0, 0, 0, 0, 256, 0)
    table = b"".join(struct.pack("BBBB", c & 255, (c >> 8) & 255, c >> 16, 0) for c in colors)
    stride = (w + 3) & ~3
    rows = b"".join(bytes(pixel(x, y) if x < w else 0 for x in range(stride))
                    for y in reversed(range(h)))
    return head + table + rows

def mask_block(w, h, opaque):
    head = struct.pack(">IiiHHIIiiII", 40, w, h, 1, 1, 0, 0, 0, 0, 2, 0)
    table = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    stride = ((w + 31) // 32) * 4
    out = b""
    for y in reversed(range(h)):
        line = bytearray(stride)
        for x in range(w):
            if not opaque(x, y):
                line[x // 8] |= 0x80 >> (x % 8)
        out += bytes(line)
    return head + table + out

def string(s):
    return bytes([len(s)]) + s.encode("latin-1")

def picture(flags, top, left, bottom, right, image, mask, prompt, name):
    p = struct.pack(">H", flags) + bytes(12) + struct.pack(">hhhh", top, left, bottom, right)
    p += struct.pack(">iIIII", 0, image[0], image[1], mask[0], mask[1]) + bytes(16)
    p += string(prompt) + (b"\0" if len(prompt) % 2 == 0 else b"") + string(name)
    return p

colors = [0x000000, 0xFF0000, 0x0000FF] + [0x808080] * 253
data = b""
def add(block):
    global data
    ref = (len(block), BASE + len(data))
    data += block + (b"\0" if len(block) % 2 else b"")
    return ref
back = add(image_block(640, 480, lambda x, y: 1, colors))
face = add(image_block(40, 20, lambda x, y: 2, colors))
face_mask = add(mask_block(40, 20, lambda x, y: x < 20))

records = [record(0, 7, picture(0x8001, 0, 0, 480, 640, back, (0, 0), "", "Back")),
           record(120, 7, picture(0x0001, 100, 200, 101, 201, face, face_mask, "Smile!", "Face")),
           record(0, 0, b"")]
body = b"".join(records)
h = bytearray(1084)
struct.pack_into(">HHHHI", h, 0, 1, 0, 480, 640, 1084 + len(body))
h[28] = 4
h[29:33] = b"Demo"
card = bytes(h) + body
card += bytes(BASE - len(card)) + data
open(f"{work}/demo.zna", "wb").write(card)
PY

out=$("$zinnia" info --json "$work/demo.zna") || { echo "info failed"; fail=1; }
if ! printf '%s' "$out" | python3 -c '
import json, sys
d = json.load(sys.stdin)
e = d["elements"]
assert [x["id"] for x in e] == [100, 101, 102], e
assert [x["class"] for x in e] == ["CPictureData", "CPictureData", "CEndOfCardData"], e
assert e[1]["rect"] == [200, 100, 240, 120], e[1]
assert [x["start_ms"] for x in e] == [0, 2000, 0], e
assert [x["run_head"] for x in e] == [100, 101, 101], e
assert [x["palette_owner"] for x in e] == [100, 100, 100], e
assert (e[1]["name"], e[1]["prompt"], e[0]["prompt"]) == ("Face", "Smile!", None), e
assert e[1]["blocks"][0]["role"] == "image" and e[1]["blocks"][1]["size"] > 0, e[1]
assert d["editable"] == [100, 101, 102], d["editable"]
assert d["load"] == {"ok": True, "message": None}, d["load"]
'; then echo "info --json: elements check failed"; printf '%s\n' "$out"; fail=1; fi

plain=$("$zinnia" info "$work/demo.zna")
check "plain info names the outcome" "opens        yes" "$(printf '%s\n' "$plain" | grep '^opens')"

for k in 0 1 2; do
  "$zinnia" render "$work/demo.zna" --item $k -o "$work/item$k.png" || { echo "render $k failed"; fail=1; }
done
check "item 0: the face starts later" ff0000 "$(pixel "$work/item0.png" 210 110)"
check "item 1: the face inside its mask" 0000ff "$(pixel "$work/item1.png" 210 110)"
check "item 1: outside the mask the back shows" ff0000 "$(pixel "$work/item1.png" 230 110)"
check "item 2, the end of card, shows the face's time" 0000ff "$(pixel "$work/item2.png" 210 110)"
check "the picture is the card's size" "640 480" "$(identify -format '%w %h' "$work/item0.png")"

"$zinnia" render "$work/demo.zna" --item 3 -o "$work/item3.png" 2>"$work/err"
check "no item 3" 1 $?
check "no file for a missing item" no "$([ -e "$work/item3.png" ] && echo yes || echo no)"
"$zinnia" render "$work/demo.zna" 2>/dev/null
check "render without -o is a usage error" 2 $?
exit $fail
