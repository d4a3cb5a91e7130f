#!/usr/bin/env bash
# zinnia extract on a card built here: an RLE8 picture becomes a BMP that ImageMagick
# reads with the right colours, a code-3 mask block a mask file, bytes are copied; bad
# ranges, kinds and files are refused with the documented exit codes.
set -u
prog_dir=$1
zinnia=$prog_dir/zinnia
. "$(dirname "$0")/lib/common.bash"

python3 - "$work" <<'PY'
import struct, sys
work = sys.argv[1]
W, H = 21, 5

def block(w, h, bits, comp, table, data):
    head = struct.pack(">IiiHHIIiiII", 40, w, h, 1, bits, comp, len(data), 0, 0, len(table), 0)
    return head + b"".join(bytes([b, g, r, 0]) for (r, g, b) in table) + data

def rle(rows):
    out = bytearray()
    for row in rows:
        i = 0
        while i < len(row):
            j = i
            while j < len(row) and row[j] == row[i] and j - i < 255:
                j += 1
            out += bytes([j - i, row[i]])
            i = j
        out += b"\0\0"
    return bytes(out + b"\0\1")

# Pixel x of memory row y (row 0 at the bottom): runs of four.
pixel = lambda x, y: (x // 4 + 3 * y) % 7
table = [((30 * i) % 256, (255 - 30 * i) % 256, (7 * i) % 256) for i in range(256)]
image = block(W, H, 8, 1, table, rle([[pixel(x, y) for x in range(W)] for y in range(H)]))
# Mask: opaque (bit 0) where x + y is even.
packed = []
for y in range(H):
    row = bytearray((W + 7) // 8)
    for x in range(W):
        if (x + y) % 2:
            row[x // 8] |= 0x80 >> (x % 8)
    packed.append(row)
mask = block(W, H, 1, 3, [(0, 0, 0), (255, 255, 255)], rle(packed))
text = b"Hello there, this is no picture at all." * 2

head = bytearray(1084)
struct.pack_into(">HHHHI", head, 0, 1, 0, 480, 640, 1084)
struct.pack_into(">II", head, 12, len(image), 1084)
data = bytes(head) + image + mask + text
open(f"{work}/card.zna", "wb").write(data)
with open(f"{work}/blocks", "w") as f:
    f.write(f"{1084}:{len(image)} {1084 + len(image)}:{len(mask)} "
            f"{1084 + len(image) + len(mask)}:{len(text)} {len(data)}\n")
# Expected colours of the BMP, top row first, as ImageMagick's txt: format lists them.
with open(f"{work}/expected.txt", "w") as f:
    for yt in range(H):
        for x in range(W):
            r, g, b = table[pixel(x, H - 1 - yt)]
            f.write(f"{x},{yt}: ({r},{g},{b})\n")
# The mask file: SKMK, rows, rect, then per row its runs (start, length).
m = bytearray(b"SKMK") + struct.pack("<hhhhh", H, 0, 0, W, H)
for y in range(H):
    runs = [(x, 1) for x in range(W) if (x + y) % 2 == 0]
    m += struct.pack("<H", len(runs)) + b"".join(struct.pack("<HH", s, n) for s, n in runs)
open(f"{work}/expected.msk", "wb").write(m)
PY
read -r image mask text size < "$work/blocks"

"$zinnia" extract "$work/card.zna" --block "$image" --kind image -o "$work/pic.bmp"
check "image exit" 0 $?
check "bits per pixel" "8" "$(od -An -tu1 -j28 -N1 "$work/pic.bmp" | tr -d ' ')"
if command -v identify >/dev/null; then
  check "identify" "BMP3 21x5" "$(identify -format '%m %wx%h' "$work/pic.bmp" 2>/dev/null)"
  convert "$work/pic.bmp" txt:- 2>/dev/null | sed -n 's/^\([0-9]*,[0-9]*\): (\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1: (\2,\3,\4)/p' > "$work/got.txt"
  check "colours" "" "$(diff "$work/expected.txt" "$work/got.txt" | head -3)"
fi

# The mask block, named by a DOS path on the default Z: drive.
dos_card="Z:$(printf '%s' "$work/card.zna" | tr / '\\')"
"$zinnia" extract "$dos_card" --block "$mask" --kind mask -o "$work/shape.msk"
check "mask exit" 0 $?
cmp -s "$work/expected.msk" "$work/shape.msk" || { echo "FAIL: mask file differs"; fail=1; }

"$zinnia" extract "$work/card.zna" --block "$text" --kind bytes -o "$work/text.bin"
check "bytes exit" 0 $?
check "bytes" "$(tail -c 78 "$work/card.zna" | od -An -tx1)" "$(od -An -tx1 < "$work/text.bin")"

# Refused input: exit 1, a reason on standard error, no output file left behind.
"$zinnia" extract "$work/card.zna" --block "${text%%:*}:79" --kind bytes -o "$work/over.bin" 2>"$work/err"
check "range past the end" 1 $?
check "no partial output" "absent" "$([ -e "$work/over.bin" ] && echo present || echo absent)"
[ -s "$work/err" ] || { echo "FAIL: no reason given"; fail=1; }
"$zinnia" extract "$work/card.zna" --block "$text" --kind image -o "$work/text.bmp" 2>/dev/null
check "text as image" 1 $?
printf 'not a card at all' > "$work/junk.zna"
"$zinnia" extract "$work/junk.zna" --block 0:4 --kind bytes -o "$work/j.bin" 2>/dev/null
check "not a card" 1 $?

# A refused or failed extract keeps the file that stood at the output path.
echo "kept" > "$work/keep.bin"
"$zinnia" extract "$work/card.zna" --block "${text%%:*}:79" --kind bytes -o "$work/keep.bin" 2>/dev/null
check "refused onto an existing file" 1 $?
check "the existing file stays" "kept" "$(cat "$work/keep.bin")"
for fault in write:10 close:0; do
  MIRABEL_FILE_FAULT=$fault "$zinnia" extract "$work/card.zna" --block "$text" --kind bytes -o "$work/keep.bin" 2>"$work/err"
  check "extract onto a full disk ($fault)" 1 $?
  check "the existing file stays ($fault)" "kept" "$(cat "$work/keep.bin")"
  grep -qE "the disk is full|writing to the disk failed" "$work/err" || { echo "FAIL: no reason ($fault): $(cat "$work/err")"; fail=1; }
done
MIRABEL_FILE_FAULT=write:10 "$zinnia" extract "$work/card.zna" --block "$mask" --kind mask -o "$work/keep.bin" 2>/dev/null
check "mask onto a full disk" 1 $?
check "the existing file stays (mask)" "kept" "$(cat "$work/keep.bin")"
check "nothing is left beside it" "" "$(ls "$work" | grep -F '$$$')"
# The card itself as the output, by any path: refused, and the card is as it was.
cp "$work/card.zna" "$work/card.orig"
ln -s "$work/card.zna" "$work/link.zna"
for kind_block in "image $image" "mask $mask" "bytes $text"; do
  set -- $kind_block
  for out in "$work/card.zna" "$work/./link.zna" "$dos_card"; do
    "$zinnia" extract "$work/card.zna" --block "$2" --kind "$1" -o "$out" 2>"$work/err"
    check "the card as the output ($1, $out)" 1 $?
    grep -q "is the card itself" "$work/err" || { echo "FAIL: no reason ($1, $out): $(cat "$work/err")"; fail=1; }
  done
done
cmp -s "$work/card.zna" "$work/card.orig" || { echo "FAIL: the card changed"; fail=1; }
# An 8-bit image block is no mask.
"$zinnia" extract "$work/card.zna" --block "$image" --kind mask -o "$work/img.msk" 2>"$work/err"
check "an image block as a mask" 1 $?
check "the reason" "zinnia extract: the block is an image of 8 bits per pixel, not a mask (a mask block is a 1-bit picture)" "$(cat "$work/err")"
check "no mask file" "absent" "$([ -e "$work/img.msk" ] && echo present || echo absent)"
# Outputs that cannot be made say why.
mkdir "$work/folder.bin"
"$zinnia" extract "$work/card.zna" --block "$text" --kind bytes -o "$work/folder.bin" 2>"$work/err"
check "a folder as the output" "zinnia extract: cannot create $work/folder.bin: it is a folder" "$(cat "$work/err")"
"$zinnia" extract "$work/card.zna" --block "$text" --kind bytes -o "$work/nosuch/x.bin" 2>"$work/err"
check "a missing folder" "zinnia extract: cannot create $work/nosuch/x.bin: the folder it would go into does not exist" "$(cat "$work/err")"

# Paths DOS cannot name are called that, not "on no DOS drive".
"$zinnia" extract "$work/card.zna" --block "$text" --kind bytes -o "$work/a|b.bin" 2>"$work/err"
check "a path with |" "zinnia extract: $work/a|b.bin: holds a character a DOS path cannot (| < > * ? \" or a control character)" "$(cat "$work/err")"

# Usage errors: exit 2.
"$zinnia" extract "$work/card.zna" --block 12 --kind image -o "$work/a.bmp" 2>/dev/null
check "block without size" 2 $?
"$zinnia" extract "$work/card.zna" --block "$image" --kind picture -o "$work/a.bmp" 2>/dev/null
check "unknown kind" 2 $?
"$zinnia" extract "$work/card.zna" --block "$image" --kind image 2>/dev/null
check "no output" 2 $?

exit $fail
