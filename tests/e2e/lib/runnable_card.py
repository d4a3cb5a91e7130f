# runnable_card.py PLAYER OUT: a runnable card made of the player program PLAYER, a card
# laid out after it (a red full-card picture, a blue 100 x 50 box at 2 s, the end of card
# at 3 s; block offsets count the player's length) and the trailer giving the card's start.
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
