#!/usr/bin/env python3
"""Makes the bundled example examples/tree/ from one small model of a fir tree.

It writes, all from the same triangles so that they agree with each other:

  tree.ray   the polygon data file the viewer showed (three vertex lines a triangle)
  info.txt   the viewer's description of that view (31 lines, CR LF, fields at their columns)
  tree.pot   the height field: the tree seen from straight above, 16-bit heights
  tree.gif   the colour picture draped over the height field

POV-Ray reads a .pot file as a GIF twice as wide as the field: the left half holds the high
bytes of the 16-bit heights and the right half the low bytes. Both pictures are laid out as the
tracer lays a height field and a rotated image map on the ground: column 0 at the smallest x,
the top row at the largest y of the viewer (POV-Ray's largest z).

Standard library only; run it again with `python3 examples/make_tree_example.py`.
"""

import math
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tree")

HALF_SIZE = 3.0   # the ground plate reaches from -3 to 3 in x and y
TOP = 8.0         # the tip of the tree
# The viewer's camera: far enough off for the whole tree and its ground plate, as polygon data
# (8 high) and as the height field (about half as high) alike.
EYE = (21.0, -15.0, 13.0)
LOOK_AT = (0.0, 0.0, 3.0)
FIELD = 64        # height-field picture: FIELD x FIELD points
PICTURE = 96      # colour picture: PICTURE x PICTURE pixels
SEGMENTS = 10     # around the trunk and each cone


def ring(radius, z, count, turn=0.0):
    return [(radius * math.cos(2 * math.pi * (i + turn) / count),
             radius * math.sin(2 * math.pi * (i + turn) / count), z) for i in range(count)]


def model():
    """The tree as named groups of triangles, in the viewer's axes (z up, ground at 0)."""
    h = HALF_SIZE
    ground = [((-h, -h, 0.0), (h, -h, 0.0), (h, h, 0.0)),
              ((-h, -h, 0.0), (h, h, 0.0), (-h, h, 0.0))]
    trunk = []
    low, high = ring(0.35, 0.0, SEGMENTS), ring(0.35, 2.4, SEGMENTS)
    for i in range(SEGMENTS):
        j = (i + 1) % SEGMENTS
        trunk.append((low[i], low[j], high[j]))
        trunk.append((low[i], high[j], high[i]))
    crowns = []
    for base_z, radius, tip_z, turn in ((1.8, 2.6, 6.0, 0.0), (4.2, 1.9, TOP, 0.5)):
        base = ring(radius, base_z, SEGMENTS, turn)
        tip = (0.0, 0.0, tip_z)
        centre = (0.0, 0.0, base_z)
        cone = []
        for i in range(SEGMENTS):
            j = (i + 1) % SEGMENTS
            cone.append((base[i], base[j], tip))
            cone.append((base[j], base[i], centre))
        crowns.append(cone)
    return [("ground", ground), ("trunk", trunk), ("lower crown", crowns[0]),
            ("upper crown", crowns[1])]


def number(v):
    text = "%.4f" % v
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def ray_text(groups):
    """Vertex lines hold a, b, c with x = a, y = -b, z = c + 1, each number ended by a blank."""
    lines = []
    for name, triangles in groups:
        lines.append("{ %s: %d triangles }" % (name, len(triangles)))
        for triangle in triangles:
            for x, y, z in triangle:
                lines.append("%s %s %s " % (number(x), number(-y), number(z - 1.0)))
        lines.append("")
    return "".join(line + "\r\n" for line in lines)


def info_text(groups):
    triangles = sum(len(t) for _, t in groups)
    points = [p for _, tris in groups for t in tris for p in t]
    low = [min(p[k] for p in points) for k in range(3)]
    high = [max(p[k] for p in points) for k in range(3)]

    def triple(v):
        return " ".join("%.4f" % x for x in v) + ")"

    # The label of a field ends one column before it: 15 characters in front of the fields
    # taken from column 16, 13 in front of those taken from column 14.
    lines = [
        "Data file    : tree.ray)",
        "Vertices     : %d" % (3 * triangles),
        "Triangles    : %d" % triangles,
        "Display      : shaded",
        "Light        : on",
        "Back faces   : hidden",
        "Palette      : 256 colours",
        "Background   : 0 0 0",
        "Window       : 640 480",
        "Zoom factor: 2.0000",
        "Rotation     : 0.0000 0.0000 0.0000)",
        "Translation  : 0.0000 0.0000 0.0000)",
        "Scale        : 1.0000",
        "Perspective  : on",
        "Clipping     : off",
        "------------------------------------",
        "Object name  : tree.ray)",
        "Extent of the object:",
        "Minimum      : " + triple(low),
        "Maximum      : " + triple(high),
        "Centre       : " + triple([(a + b) / 2 for a, b in zip(low, high)]),
        "Radius       : %.4f" % (math.dist(low, high) / 2),
        "Camera:",
        "Projection   : central",
        "Eye distance : %.4f" % math.dist(EYE, LOOK_AT),
        "View width : 2.4000",
        "From         : " + triple(EYE),
        "At           : " + triple(LOOK_AT),
        "Up           : 0.0000 0.0000 1.0000)",
        "Light from   : 1.0000 -1.0000 1.0000)",
        "End of info.",
    ]
    assert len(lines) == 31
    return "".join(line + "\r\n" for line in lines)


def height_at(triangles, x, y):
    """The highest point of the model straight above (x, y), 0 where nothing is."""
    best = 0.0
    for (x1, y1, z1), (x2, y2, z2), (x3, y3, z3) in triangles:
        det = (y2 - y3) * (x1 - x3) + (x3 - x2) * (y1 - y3)
        if abs(det) < 1e-12:
            continue  # stands upright: seen from above it is a line
        u = ((y2 - y3) * (x - x3) + (x3 - x2) * (y - y3)) / det
        v = ((y3 - y1) * (x - x3) + (x1 - x3) * (y - y3)) / det
        w = 1.0 - u - v
        if u >= -1e-9 and v >= -1e-9 and w >= -1e-9:
            best = max(best, u * z1 + v * z2 + w * z3)
    return best


def grid(size, value):
    """value(x, y) over the ground plate; row 0 is the largest y, column 0 the smallest x."""
    step = 2 * HALF_SIZE / (size - 1)
    return [[value(-HALF_SIZE + i * step, HALF_SIZE - j * step) for i in range(size)]
            for j in range(size)]


def lzw(indices):
    """GIF's variable-width LZW for 8-bit pixels, packed least significant bit first."""
    clear, end = 256, 257
    out = bytearray()
    bits = 0
    count = 0

    def emit(code, width):
        nonlocal bits, count
        bits |= code << count
        count += width
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8

    table = {bytes([i]): i for i in range(256)}
    width, next_code = 9, 258
    emit(clear, width)
    word = b""
    for pixel in indices:
        longer = word + bytes([pixel])
        if longer in table:
            word = longer
            continue
        emit(table[word], width)
        if next_code < 4096:
            table[longer] = next_code
            # The decoder learns each code one step later; it widens once the new code
            # no longer fits.
            if next_code == (1 << width):
                width += 1
            next_code += 1
        else:
            emit(clear, width)
            table = {bytes([i]): i for i in range(256)}
            width, next_code = 9, 258
        word = bytes([pixel])
    if word:
        emit(table[word], width)
    emit(end, width)
    if count:
        out.append(bits & 0xFF)
    return bytes(out)


def gif(width, height, palette, rows):
    """A GIF87a file with a 256-colour table and one image."""
    table = bytearray()
    for colour in palette + [(0, 0, 0)] * (256 - len(palette)):
        table += bytes(colour)
    data = lzw([p for row in rows for p in row])
    blocks = bytearray()
    for start in range(0, len(data), 255):
        piece = data[start:start + 255]
        blocks.append(len(piece))
        blocks += piece
    blocks.append(0)
    return (b"GIF87a" + struct.pack("<HHBBB", width, height, 0xF7, 0, 0) + bytes(table) +
            b"," + struct.pack("<HHHHB", 0, 0, width, height, 0) + bytes([8]) + bytes(blocks) +
            b";")


def pot(heights):
    """The 16-bit heights as the double-width picture: high bytes left, low bytes right."""
    rows = []
    for row in heights:
        values = [min(65535, max(0, round(h / TOP * 65535))) for h in row]
        rows.append([v >> 8 for v in values] + [v & 0xFF for v in values])
    grey = [(i, i, i) for i in range(256)]
    return gif(2 * len(heights[0]), len(heights), grey, rows)


def colours(triangles):
    """Brown earth, a dark trunk and greens that lighten towards the tip, by height."""
    palette = []
    for i in range(256):
        t = i / 255.0
        if i < 32:  # ground
            palette.append((int(120 + 40 * t), int(95 + 40 * t), 50))
        elif i < 64:  # trunk tops seen from above
            palette.append((90, 60, 30))
        else:
            f = (i - 64) / 191.0
            palette.append((int(20 + 70 * f), int(80 + 120 * f), int(25 + 40 * f)))

    def index(x, y):
        h = height_at(triangles, x, y)
        if h <= 1e-6:
            return int(16 + 15 * math.sin(3 * x) * math.cos(2 * y))  # a little texture
        if math.hypot(x, y) < 0.36 and h < 2.5:
            return 48
        return 64 + min(191, int(191 * h / TOP))

    return gif(PICTURE, PICTURE, palette, grid(PICTURE, index))


def main():
    groups = model()
    # Only what stands above the ground is seen from above.
    standing = [t for name, tris in groups if name != "ground" for t in tris]
    os.makedirs(HERE, exist_ok=True)
    outputs = {
        "tree.ray": ray_text(groups).encode("ascii"),
        "info.txt": info_text(groups).encode("ascii"),
        "tree.pot": pot(grid(FIELD, lambda x, y: height_at(standing, x, y))),
        "tree.gif": colours(standing),
    }
    for name, content in outputs.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(content)
        print("%-9s %6d bytes" % (name, len(content)))


if __name__ == "__main__":
    main()
