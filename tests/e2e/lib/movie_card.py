# Writes a card with a movie item for the movie end-to-end scripts: a full-card picture
# "Front" that brings the palette (green), a movie "Hello" at top 100, left 200, bottom
# 220, right 360 with sound, four seconds long with half a second of first and last
# frame (a recording of three seconds), no movie recorded yet and a movie mask that
# leaves out the area's right quarter, and the end of card.
#   python3 movie_card.py OUT.zna
import os, struct, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from card_records import image_block, mask_block, picture, prompt_and_name, record, string

BASE = 65536
colors = [0x000000, 0x00C000, 0x0000FF, 0xFFFFFF] + [(i * 0x010101) for i in range(4, 256)]
data = b""

def add(block):
    global data
    ref = (len(block), BASE + len(data))
    data += block + (b"\0" if len(block) % 2 else b"")
    return ref

def movie(flags, top, left, bottom, right, ticks, mask, first_ticks, last_ticks, prompt, name):
    p = struct.pack(">H", flags) + struct.pack(">hhhh", top, left, bottom, right)
    p += struct.pack(">i", ticks) + struct.pack(">II", 0, 0) + struct.pack(">II", *mask)
    p += struct.pack(">i", first_ticks) + bytes(16) + struct.pack(">i", last_ticks) + bytes(16)
    p += bytes(12) + bytes(8)
    return p + prompt_and_name(prompt, name)

back = add(image_block(640, 480, lambda x, y: 1, colors))
area = add(mask_block(160, 120, lambda x, y: x < 120))
records = [
    record(0, 7, picture(0x8001, 0, 0, 480, 640, back, (0, 0), "", "Front")),
    record(60, 10, movie(0x0001, 100, 200, 220, 360, 240, area, 30, 30, "", "Hello")),
    record(300, 0, b""),
]
body = b"".join(records)
h = bytearray(1084)
struct.pack_into(">HHHHI", h, 0, 1, 0, 480, 640, 1084 + len(body))
h[28] = 5
h[29:34] = b"Movie"
card = bytes(h) + body
card += bytes(BASE - len(card)) + data
open(sys.argv[1], "wb").write(card)
