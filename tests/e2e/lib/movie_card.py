# Writes a card with a movie item for the movie end-to-end scripts: a full-card picture
# "Front" that brings the palette (green), a movie "Hello" at top 100, left 200, bottom
# 220, right 360 with sound, four seconds long with half a second of first and last
# frame (a recording of three seconds), no movie recorded yet and a movie mask that
# leaves out the area's right quarter, and the end of card.
#   python3 movie_card.py OUT.zna
import struct, sys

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

def prompt_and_name(prompt, name):
    return string(prompt) + (b"\0" if len(prompt) % 2 == 0 else b"") + string(name)

def picture(flags, top, left, bottom, right, image, mask, prompt, name):
    p = struct.pack(">H", flags) + bytes(12) + struct.pack(">hhhh", top, left, bottom, right)
    p += struct.pack(">iIIII", 0, image[0], image[1], mask[0], mask[1]) + bytes(16)
    return p + prompt_and_name(prompt, name)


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
