# Writes a small card for the editor's end-to-end scripts: a full-card picture "Front"
# that brings the palette (red, with a white square at 300..339, 200..239), a masked
# picture "Face" two seconds in with its own prompt (blue, left half opaque), a text
# "Message" (its mask draws a bar in the palette's white) and the end of card.
#   python3 editor_card.py OUT.zna
import os, struct, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from card_records import image_block, mask_block, picture, prompt_and_name, record, string

BASE = 65536  # data blocks after a gap, past the index

def text(flags, top, left, bottom, right, text_ref, height, rgb, mask, font, prompt, name):
    p = struct.pack(">H", flags) + struct.pack(">hhhh", top, left, bottom, right)
    p += struct.pack(">IIH", text_ref[0], text_ref[1], height) + bytes(4)
    p += struct.pack(">HHH", *rgb) + struct.pack(">iIIII", 0, 0, 0, mask[0], mask[1])
    p += bytes(12) + string(font) + (b"\0" if len(font) % 2 == 0 else b"") + bytes(8)
    return p + prompt_and_name(prompt, name)

colors = [0x000000, 0xFF0000, 0x0000FF, 0xFFFFFF] + [0x808080] * 252
data = b""
def add(block):
    global data
    ref = (len(block), BASE + len(data))
    data += block + (b"\0" if len(block) % 2 else b"")
    return ref

back = add(image_block(640, 480, lambda x, y: 3 if 300 <= x < 340 and 200 <= y < 240 else 1, colors))
face = add(image_block(40, 20, lambda x, y: 2, colors))
face_mask = add(mask_block(40, 20, lambda x, y: x < 20))
message = add(b"  Happy\rBirthday \r")
bar = add(mask_block(100, 20, lambda x, y: 5 <= y < 15))

records = [
    record(0, 7, picture(0x8001, 0, 0, 480, 640, back, (0, 0), "", "Front")),
    record(120, 7, picture(0x0001, 100, 200, 101, 201, face, face_mask, "Smile!", "Face")),
    record(120, 9, text(0x0001, 400, 50, 420, 150, message, 16, (0xFFFF, 0xFFFF, 0xFFFF), bar,
                        "Arial", "", "Message")),
    record(120, 0, b""),
]
body = b"".join(records)
h = bytearray(1084)
struct.pack_into(">HHHHI", h, 0, 1, 0, 480, 640, 1084 + len(body))
h[28] = 4
h[29:33] = b"Demo"
card = bytes(h) + body
card += bytes(BASE - len(card)) + data
open(sys.argv[1], "wb").write(card)
