#!/usr/bin/env python3
"""Makes the bundled example examples/lsystem-vivid/ from a small L-system: a bush.

It writes, from the same branches and leaves so that they agree with each other:

  output.inc  the generator's include file: a line a branch (l_base scaled, turned twice and
              moved) and a line a leaf triangle, as the L-system generator writes them
  info.txt    the viewer's description of a view that shows the whole bush (31 lines, CR LF)

The L-system is read by a turtle as the generator reads it: F draws a branch and moves to its
end, + and - turn it about its up axis, & and ^ pitch it, / and \\ roll it, [ and ] keep and
take back its state, " shortens the next branches and ! thins them, L hangs a leaf at its place.

A branch line reads as a cylinder along y from 0 to 1.5 times its second scale number (of radius
0.375 times the first in POV-Ray), turned first about z and then about y, then moved: so each
branch is written as the tilt from y and the turn about y of its direction, and every branch
starts where its parent ends, computed from the numbers as written.

Standard library only; run it again with `python3 examples/make_lsystem_example.py`.
"""

import math
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsystem-vivid")

AXIOM = '!F"A'
RULES = {"A": '[&FL!"A]/////[&FL!"A]///////[&FL!"A]'}
DEPTH = 3
PITCH = 32.0      # degrees of each & and ^ (and + and -)
ROLL = 24.0       # degrees of each / and \
LENGTH = 2.4      # the first branch
SHRINK = 0.75     # what " leaves of the length
THIN = 0.65       # what ! leaves of the width
WIDTH = 0.4       # the first branch's first scale number
LEAF = 0.9        # a leaf's length
WOOD, LEAVES = "col_1", ("col_4", "col_8")
# The viewer looks at the middle of the bush from this direction, from far enough for all of it.
VIEW_FROM = (0.62, -0.78, 0.28)
ZOOM, VIEW_WIDTH = 1.2, 1.0
FILL = 0.85       # of the picture's half width and height the bush may take


def expand(text, depth):
    for _ in range(depth):
        text = "".join(RULES.get(c, c) for c in text)
    return text


def add(a, b, s=1.0):
    return tuple(x + s * y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def unit(v):
    n = math.sqrt(sum(x * x for x in v))
    return tuple(x / n for x in v)


def turn(v, axis, degrees):
    """v turned about the unit axis (Rodrigues)."""
    t = math.radians(degrees)
    c, s = math.cos(t), math.sin(t)
    d = sum(x * y for x, y in zip(v, axis))
    k = cross(axis, v)
    return tuple(v[i] * c + k[i] * s + axis[i] * d * (1 - c) for i in range(3))


def direction(tilt, around):
    """Where y points after POV-Ray's rotate <0, 0, tilt> and then rotate <0, around, 0>."""
    t, a = math.radians(tilt), math.radians(around)
    return (-math.sin(t) * math.cos(a), math.cos(t), math.sin(t) * math.sin(a))


def number(v, places=4):
    text = ("%." + str(places) + "f") % v
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def grow():
    """The branches (start, tilt, around, scale x, scale y) and leaves (three corners, colour)
    in POV-Ray's axes (y up), as the turtle draws the expanded L-system."""
    # heading, left, up: the turtle's frame; it starts upright.
    state = {"at": (0.0, 0.0, 0.0), "h": (0.0, 1.0, 0.0), "l": (-1.0, 0.0, 0.0), "u": (0.0, 0.0, -1.0),
             "length": LENGTH, "width": WIDTH}
    stack, branches, leaves = [], [], []
    for c in expand(AXIOM, DEPTH):
        s = state
        if c == "F":
            h = s["h"]
            tilt = round(math.degrees(math.acos(max(-1.0, min(1.0, h[1])))), 2)
            around = round(math.degrees(math.atan2(h[2], -h[0])) % 360, 2) if tilt else 0.0
            sy = round(s["length"] / 1.5, 4)
            sx = round(s["width"], 4)
            branches.append((s["at"], tilt, around, sx, sy))
            # The end of the branch as the numbers written put it.
            s["at"] = add(s["at"], direction(tilt, around), 1.5 * sy)
        elif c in "+-":
            angle = PITCH if c == "+" else -PITCH
            s["h"], s["l"] = turn(s["h"], s["u"], angle), turn(s["l"], s["u"], angle)
        elif c in "&^":
            angle = PITCH if c == "&" else -PITCH
            s["h"], s["u"] = turn(s["h"], s["l"], angle), turn(s["u"], s["l"], angle)
        elif c in "/\\":
            angle = ROLL if c == "/" else -ROLL
            s["l"], s["u"] = turn(s["l"], s["h"], angle), turn(s["u"], s["h"], angle)
        elif c == '"':
            s["length"] *= SHRINK
        elif c == "!":
            s["width"] *= THIN
        elif c == "[":
            stack.append(dict(s))
        elif c == "]":
            state = stack.pop()
        elif c == "L":
            # A diamond of two triangles from the branch's end, along it and leaning out.
            along = unit(add(s["h"], s["u"], 0.5))
            tip = add(s["at"], along, LEAF)
            side = unit(cross(along, s["u"]))
            middle = add(s["at"], along, 0.45 * LEAF)
            colour = LEAVES[len(leaves) // 2 % len(LEAVES)]
            for sign in (1, -1):
                leaves.append(((s["at"], add(middle, side, sign * 0.28 * LEAF), tip), colour))
    return branches, leaves


def vector(v):
    return "<" + ", ".join(number(x) for x in v) + ">"


def include_text(branches, leaves):
    lines = ["// Lsystem bush: %d branches, %d leaves" % (len(branches), len(leaves))]
    for at, tilt, around, sx, sy in branches:
        lines.append("object { l_base scale <%s, %s, %s> rotate <0, 0, %s> rotate <0, %s, 0> translate %s "
                     "finish { t_base } pigment { %s } }"
                     % (number(sx), number(sy), number(sx), number(tilt, 2), number(around, 2), vector(at), WOOD))
    for corners, colour in leaves:
        lines.append("triangle { %s finish { t_leaf } pigment { %s } }"
                     % (", ".join(vector(p) for p in corners), colour))
    lines.append("// end of the Lsystem")
    return "".join(line + "\r\n" for line in lines)


def points(branches, leaves):
    """Every branch end and leaf corner, in the viewer's axes (x, POV-Ray's z, POV-Ray's y)."""
    found = []
    for at, tilt, around, sx, sy in branches:
        found += [at, add(at, direction(tilt, around), 1.5 * sy)]
    for corners, _ in leaves:
        found += corners
    return [(x, z, y) for x, y, z in found]


def info_text(branches, leaves):
    seen = points(branches, leaves)
    low = [min(p[k] for p in seen) for k in range(3)]
    high = [max(p[k] for p in seen) for k in range(3)]
    centre = [(a + b) / 2 for a, b in zip(low, high)]
    radius = math.dist(low, high) / 2
    # POV-Ray's picture of the view is 2 atan(0.5 / (1.45 * width / zoom)) high and 4/3 of that
    # wide; the eye stands as near as leaves every point inside FILL of either half.
    half_high = 0.5 / (1.45 * VIEW_WIDTH / ZOOM)
    forward = unit(tuple(-x for x in VIEW_FROM))
    right = unit(cross(forward, (0.0, 0.0, 1.0)))
    up = cross(right, forward)
    distance = 0.0
    for p in seen:
        d = add(p, centre, -1.0)
        depth = sum(a * b for a, b in zip(d, forward))
        across = abs(sum(a * b for a, b in zip(d, right)))
        over = abs(sum(a * b for a, b in zip(d, up)))
        # The nearest eye distance at which this point stands inside the frame.
        distance = max(distance, across / (FILL * 4 / 3 * half_high) - depth, over / (FILL * half_high) - depth)
    eye = add(centre, unit(VIEW_FROM), distance)

    def triple(v):
        return " ".join(number(x, 3) for x in v) + ")"

    lines = [
        "Data file    : bush.vol)",
        "Vertices     : %d" % (len(branches) * 2 + len(leaves) * 3),
        "Polygons     : %d" % (len(branches) + len(leaves)),
        "Mode         : shaded",
        "Light        : on",
        "Back faces   : shown",
        "Palette      : default",
        "Background   : black",
        "Window       : 640 480",
        "Zoom factor: %s" % number(ZOOM),
        "Rotation     : 0 0 0",
        "Translation  : 0 0 0",
        "Scale        : 1",
        "Perspective  : on",
        "Clipping     : off",
        "Grid         : off",
        "Object name  : bush.vol)",
        "Extent of the object",
        "Minimum      : " + triple(low),
        "Maximum      : " + triple(high),
        "Centre       : " + triple(centre),
        "Radius       : %s" % number(radius, 1),
        "Camera",
        "Projection   : central",
        "Eye distance : %s" % number(distance, 1),
        "View width : %s" % number(VIEW_WIDTH, 1),
        "From         : " + triple(eye),
        "At           : " + triple(centre),
        "Up           : 0 0 1)",
        "Light from   : 1 1 1)",
        "End of info",
    ]
    assert len(lines) == 31
    return "".join(line + "\r\n" for line in lines)


def main():
    branches, leaves = grow()
    outputs = {"output.inc": include_text(branches, leaves), "info.txt": info_text(branches, leaves)}
    for name, content in outputs.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(content.encode("ascii"))
        print("%-10s %6d bytes" % (name, len(content)))


if __name__ == "__main__":
    main()
