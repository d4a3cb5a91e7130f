# Card records and blocks laid out byte for byte, for the end-to-end scripts' small
# hand-made cards (editor_card.py, movie_card.py).
import struct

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
