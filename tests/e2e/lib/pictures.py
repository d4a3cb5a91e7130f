# Pictures for the personalizing end-to-end scripts, and what their screenshots show.
#   python3 pictures.py make DIR             BMP files of 1, 4, 8 and 24 bits (see below)
#   python3 pictures.py probe IMG X Y        red | blue | green | white | black | rrggbb
#   python3 pictures.py changed A B L T R B  the changed pixels of A -> B inside the
#                                            rectangle: "count left,top,right,bottom"
#   python3 pictures.py colours IMG L T R B  the named colours inside the rectangle,
#                                            with counts, most frequent first
import struct, subprocess, sys


def bmp(path, w, h, bits, pixel):
    """pixel(x, y) -> (r, g, b), y from the top; tables hold red, blue, green, white."""
    if bits == 1:
        colors = [(0, 0, 0), (255, 255, 255)]
    elif bits <= 8:
        colors = [(255, 0, 0), (0, 0, 255), (0, 255, 0), (255, 255, 255)]
        colors += [(0, 0, 0)] * ((1 << bits) - len(colors))
    else:
        colors = []
    stride = ((w * bits + 31) // 32) * 4
    rows = []
    for y in range(h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(w):
            c = pixel(x, y)
            if bits == 24:
                row[3 * x:3 * x + 3] = bytes((c[2], c[1], c[0]))
                continue
            i = colors.index(c)
            if bits == 8:
                row[x] = i
            elif bits == 4:
                row[x // 2] |= (i << 4) if x % 2 == 0 else i
            elif i:
                row[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(row))
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in colors)
    data = b"".join(rows)
    off = 14 + 40 + len(table)
    head = struct.pack("<2sIHHI", b"BM", off + len(data), 0, 0, off)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 0, len(data), 0, 0, len(colors), 0)
    with open(path, "wb") as f:
        f.write(head + info + table + data)


def make(d):
    red, blue, green, white = (255, 0, 0), (0, 0, 255), (0, 255, 0), (255, 255, 255)
    halves = lambda x, y: red if x < 150 else blue
    for bits in (4, 8, 24):
        bmp(f"{d}/RB{bits}.BMP", 300, 200, bits, halves)       # left half red, right blue
    bmp(f"{d}/MONO.BMP", 64, 64, 1, lambda x, y: white if (x + y) % 2 else (0, 0, 0))
    bmp(f"{d}/FIT.BMP", 100, 50, 24, lambda x, y: red if x < 50 else blue)
    bmp(f"{d}/BAND.BMP", 300, 20, 24, lambda x, y: green)     # a green band 20 rows high


def pixels(img):
    ppm = subprocess.run(["convert", img, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    parts = ppm.split(maxsplit=4)
    w, h = int(parts[1]), int(parts[2])
    return w, h, parts[4]


def name(c):
    r, g, b = c
    for n, (cr, cg, cb) in {"red": (255, 0, 0), "blue": (0, 0, 255), "green": (0, 255, 0),
                            "white": (255, 255, 255), "black": (0, 0, 0)}.items():
        if abs(r - cr) < 70 and abs(g - cg) < 70 and abs(b - cb) < 70:
            return n
    return "%02x%02x%02x" % c


def at(data, w, x, y):
    i = 3 * (y * w + x)
    return tuple(data[i:i + 3])


cmd = sys.argv[1]
if cmd == "make":
    make(sys.argv[2])
elif cmd == "probe":
    w, h, data = pixels(sys.argv[2])
    print(name(at(data, w, int(sys.argv[3]), int(sys.argv[4]))))
elif cmd == "changed":
    w, h, a = pixels(sys.argv[2])
    _, _, b = pixels(sys.argv[3])
    l, t, r, bo = map(int, sys.argv[4:8])
    xs, ys = [], []
    for y in range(t, bo):
        for x in range(l, r):
            if at(a, w, x, y) != at(b, w, x, y):
                xs.append(x)
                ys.append(y)
    print(len(xs), "%d,%d,%d,%d" % ((min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else (0, 0, 0, 0)))
elif cmd == "colours":
    w, h, data = pixels(sys.argv[2])
    l, t, r, bo = map(int, sys.argv[3:7])
    counts = {}
    for y in range(t, bo):
        for x in range(l, r):
            n = name(at(data, w, x, y))
            counts[n] = counts.get(n, 0) + 1
    print(" ".join("%s=%d" % kv for kv in sorted(counts.items(), key=lambda kv: -kv[1])))
