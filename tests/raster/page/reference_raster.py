"""Reference pixels of a plotted shape, worked out independently of the host.

Usage: reference_raster.py WIDTH HEIGHT triangle X0 Y0 X1 Y1 X2 Y2
       reference_raster.py WIDTH HEIGHT line X0 Y0 X1 Y1 LINE_WIDTH

Prints one line "x y edge" for every pixel centre (x, y), 0 <= x <= WIDTH and
0 <= y <= HEIGHT, that the closed shape covers; edge is 1 when the centre lies
exactly on the shape's boundary. A triangle is the closed triangle; a line is
the set of centres within half its width of the segment, measured across the
segment's main direction (vertically when it is wider than high).
"""
import sys
from fractions import Fraction


def triangle(width, height, a, b, c):
    corners = (a, b, c)
    area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
    sign = 1 if area > 0 else -1
    for y in range(height + 1):
        for x in range(width + 1):
            sides = [sign * ((q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]))
                     for p, q in zip(corners, corners[1:] + corners[:1])]
            if min(sides) >= 0:
                yield x, y, min(sides) == 0


def line(width, height, a, b, line_width):
    half = Fraction(line_width, 2)
    x_major = abs(b[0] - a[0]) > abs(b[1] - a[1])
    if not x_major:
        # Work along y: swap the axes and swap them back on output.
        a, b, width, height = (a[1], a[0]), (b[1], b[0]), height, width
    a, b = sorted((a, b))
    for u in range(max(a[0], 0), min(b[0], width) + 1):
        v_line = Fraction(a[1]) if b[0] == a[0] else a[1] + Fraction((u - a[0]) * (b[1] - a[1]), b[0] - a[0])
        for v in range(height + 1):
            distance = abs(v - v_line)
            if distance <= half:
                yield (u, v, distance == half) if x_major else (v, u, distance == half)


def main(arguments):
    width, height, shape = int(arguments[0]), int(arguments[1]), arguments[2]
    numbers = [int(value) for value in arguments[3:]]
    if shape == "triangle" and len(numbers) == 6:
        pixels = triangle(width, height, *zip(numbers[0::2], numbers[1::2]))
    elif shape == "line" and len(numbers) == 5:
        pixels = line(width, height, (numbers[0], numbers[1]), (numbers[2], numbers[3]), numbers[4])
    else:
        sys.exit("usage: WIDTH HEIGHT triangle X0 Y0 X1 Y1 X2 Y2 | WIDTH HEIGHT line X0 Y0 X1 Y1 LINE_WIDTH")
    for x, y, edge in pixels:
        print(x, y, int(edge))


if __name__ == "__main__":
    main(sys.argv[1:])
