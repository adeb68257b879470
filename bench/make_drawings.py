#!/usr/bin/env python3
"""Writes the benchmark drawings into drawings/ beside this script.

Each drawing is written twice, as plot files (one per colour system) and as
PostScript for Ghostscript, from the same numbers, so that both describe the
same drawing at the same density. Coordinates are worked out in points
(1/72 inch) and turned into device pixels at 600 dpi with the same rounding
the a0-lines plot files use.

    make_drawings.py [--out DIR]

Drawings written (PAGE is a3 or a0):
  a3-lines      a0-lines scaled to the A3 page: 200 horizontal and 200
                vertical lines 0.5 pt wide, a row of 100 small triangles
  PAGE-fills    large filled areas: a page-size rectangle, a big triangle,
                a 48-sided disc and a fan of long triangles
  PAGE-images   four images as generated patterns (32-, 8- and 1-bit by
                colour system), together as many pixels as a plot allows
"""

import argparse
import json
import math
import os
import sys

DPI = 600
PIXELS_PER_POINT = DPI / 72
COLOR_SYSTEMS = ("rgb", "index", "bitonal")

# The pages: media name and description of the plot file, printable area in
# millimetres, PostScript page size in points.
PAGES = {
    "a3": {"media": "A3_Roll_Paper_Portrait", "description": "ISO A3 portrait", "mm": (297, 420), "pt": (842, 1191)},
    "a0": {"media": "A0_Roll_Paper_Portrait", "description": "ISO A0 portrait", "mm": (841, 1189), "pt": (2384, 3370)},
}

# Limits of the plot file format that the image drawings fill up to.
MAX_IMAGE_SIDE = 8192
MAX_IMAGE_PIXELS = 16777216
MAX_PLOT_IMAGE_PIXELS = 67108864

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def px(points):
    """A length or coordinate in points as whole device pixels."""
    return round(points * PIXELS_PER_POINT)


def page_pixels(page):
    """The page in pixels as the host works it out from millimetres."""
    width_mm, height_mm = PAGES[page]["mm"]
    return round(width_mm / 25.4 * DPI), round(height_mm / 25.4 * DPI)


def hex_color(rgb):
    return "#%02X%02X%02X" % rgb


def ps_color(rgb):
    return " ".join("%.4f" % (c / 255) for c in rgb)


def device_palette():
    """The index colour system's palette with a white background: entry 0 the
    background, a 6 x 6 x 6 colour cube in entries 1 to 216, a grey ramp of
    steps of 7 (clipped to white) in entries 217 to 255."""
    palette = [WHITE]
    for i in range(216):
        palette.append(((i // 36) * 51, (i // 6 % 6) * 51, (i % 6) * 51))
    for step in range(39):
        level = min(step * 7, 255)
        palette.append((level, level, level))
    return palette


def cube_index(r, g, b):
    """The palette index of a colour of the cube, each level 0 to 5."""
    return 1 + r * 36 + g * 6 + b


def plot_file(page, color_system, name, calls):
    media = PAGES[page]
    width_mm, height_mm = media["mm"]
    return {
        "format": "cadhost plot",
        "version": 1,
        "plugin": {"language": "en"},
        "media": {
            "name": media["media"],
            "description": {"name": media["description"], "kind": 1},
            "printable_area": {"x0": 0, "x1": width_mm, "y0": 0, "y1": height_mm},
            "paper_source": "P0",
            "roll": True,
        },
        "resolution": {"color_system": color_system, "color_value": 256, "dpi": DPI},
        "copies": 1,
        "document_path": "C:\\Users\\CADUser\\Documents\\%s.dwg" % name,
        "custom": {"RASTER_RGB_Back_Color": 16777215},
        "pages": [{"calls": [{"call": "clear"}] + calls}],
    }


def plot_file_text(document):
    """The plot file with one drawing call a line."""
    head = {key: value for key, value in document.items() if key != "pages"}
    text = json.dumps(head)[:-1] + ', "pages": [{"calls": [\n'
    calls = document["pages"][0]["calls"]
    text += ",\n".join(json.dumps(call) for call in calls)
    return text + "\n]}]}\n"


def ps_header(page, comment):
    width, height = PAGES[page]["pt"]
    return "%%!PS\n%% %s; made by make_drawings.py\n<< /PageSize [%d %d] >> setpagedevice\n" % (comment, width, height)


def strip(color, points):
    return {"call": "triangle_strip", "color": hex_color(color), "points": [list(p) for p in points]}


# ---- lines: a0-lines at any scale -------------------------------------------


def lines_drawing(page, scale):
    """The a0-lines drawing with every position multiplied by `scale` (1 gives
    the A0 page); the line width stays 0.5 pt. Returns the calls of each
    colour system and the colour and mono PostScript."""
    k = lambda v: round(v * scale, 3)
    left, right, bottom, top = k(20), k(2364), k(20), k(3350)
    dy, dx = k(16.5), k(11.8)
    tri_dx, tri_x = k(23), (k(30), k(50), k(40))
    tri_y = (k(100), k(140), k(180))
    half = round(0.25 * PIXELS_PER_POINT)

    colored, mono = [], []
    for i in range(200):
        color = (round(i % 7 / 7 * 255), round(0.3 * 255), round(i % 13 / 13 * 255))
        y = px(i * dy + bottom)
        horizontal = [(px(left), y - half), (px(right), y - half), (px(left), y + half), (px(right), y + half)]
        x = px(i * dx + left)
        vertical = [(x - half, px(bottom)), (x + half, px(bottom)), (x - half, px(top)), (x + half, px(top))]
        for points in (horizontal, vertical):
            colored.append(strip(color, points))
            mono.append(strip(BLACK, points))
    for i in range(100):
        color = (round(0.2 * 255), round(i / 100 * 255), round(0.8 * 255))
        points = [(px(i * tri_dx + tri_x[n]), px(tri_y[n])) for n in range(3)]
        colored.append(strip(color, points))
        mono.append(strip(BLACK, points))

    def postscript(color_line, triangle_color, comment):
        return ps_header(page, comment) + (
            "0.5 setlinewidth\n"
            "0 1 199 { /i exch def\n"
            "  %s\n"
            "  newpath %g i %g mul %g add moveto %g i %g mul %g add lineto stroke\n"
            "  newpath i %g mul %g add %g moveto i %g mul %g add %g lineto stroke\n"
            "} for\n"
            "0 1 99 { /i exch def\n"
            "  %s\n"
            "  newpath i %g mul %g add %g moveto i %g mul %g add %g lineto i %g mul %g add %g lineto closepath fill\n"
            "} for\nshowpage\n"
        ) % (color_line, left, dy, bottom, right, dy, bottom, dx, left, bottom, dx, left, top, triangle_color,
             tri_dx, tri_x[0], tri_y[0], tri_dx, tri_x[1], tri_y[1], tri_dx, tri_x[2], tri_y[2])

    what = "200 horizontal and 200 vertical lines 0.5 pt wide, a row of 100 filled triangles"
    colored_ps = postscript("i 7 mod 7 div 0.3 i 13 mod 13 div setrgbcolor", "0.2 i 100 div 0.8 setrgbcolor",
                            "a0-lines.ps scaled to the %s page: %s" % (page.upper(), what))
    mono_ps = postscript("0 setgray", "0 setgray",
                         "a0-lines-mono.ps scaled to the %s page: %s, all black" % (page.upper(), what))
    return {"rgb": colored, "index": colored, "bitonal": mono}, {"": colored_ps, "mono": mono_ps}


# ---- fills: large filled areas ----------------------------------------------


def zigzag(vertices):
    """A convex polygon's vertices in triangle-strip order."""
    order, low, high = [], 0, len(vertices) - 1
    while low <= high:
        order.append(vertices[low])
        if low != high:
            order.append(vertices[high])
        low, high = low + 1, high - 1
    # v0, vN-1, v1, vN-2, ...: every three in a row form a triangle of the polygon.
    return order


def fills_drawing(page):
    """Large filled polygons covering most of the page: (colour, mono colour,
    vertices in points) each, drawn in order."""
    width, height = PAGES[page]["pt"]
    margin = round(20 * width / 2384, 3)
    shapes = []
    # A rectangle over the page inside the margin.
    shapes.append(((255, 233, 168), BLACK,
                   [(margin, margin), (width - margin, margin), (width - margin, height - margin),
                    (margin, height - margin)]))
    # A big triangle across it.
    shapes.append(((91, 141, 217), WHITE,
                   [(width * 0.1, height * 0.1), (width * 0.9, height * 0.1), (width * 0.5, height * 0.9)]))
    # A 48-sided disc.
    cx, cy, radius = width * 0.5, height * 0.42, width * 0.3
    disc = [(cx + radius * math.cos(2 * math.pi * n / 48), cy + radius * math.sin(2 * math.pi * n / 48))
            for n in range(48)]
    shapes.append(((192, 57, 43), BLACK, disc))
    # A fan of twelve long triangles from the lower left corner to the top edge.
    for n in range(12):
        x0 = margin + (width - 2 * margin) * n / 12
        x1 = margin + (width - 2 * margin) * (n + 0.5) / 12
        shapes.append(((46, 139, 87) if n % 2 == 0 else (44, 62, 80), WHITE if n % 2 == 0 else BLACK,
                       [(margin, margin), (x1, height - margin), (x0, height - margin)]))
    shapes = [(color, mono, [(round(x, 3), round(y, 3)) for x, y in vertices]) for color, mono, vertices in shapes]

    def calls(pick):
        return [strip(pick(color, mono), zigzag([(px(x), px(y)) for x, y in vertices]))
                for color, mono, vertices in shapes]

    def postscript(pick, set_color, comment):
        text = ps_header(page, comment)
        for color, mono, vertices in shapes:
            path = " ".join("%g %g %s" % (x, y, "moveto" if n == 0 else "lineto") for n, (x, y) in enumerate(vertices))
            text += "%s newpath %s closepath fill\n" % (set_color(pick(color, mono)), path)
        return text + "showpage\n"

    what = "a page-size rectangle, a big triangle, a 48-sided disc and a fan of 12 long triangles"
    colored = lambda color, mono: color
    black_white = lambda color, mono: mono
    colored_ps = postscript(colored, lambda c: ps_color(c) + " setrgbcolor",
                            "%s portrait page of large filled areas: %s" % (page.upper(), what))
    mono_ps = postscript(black_white, lambda c: "%d setgray" % (c[0] // 255),
                         "%s portrait page of large filled areas, black and white: %s" % (page.upper(), what))
    return ({"rgb": calls(colored), "index": calls(colored), "bitonal": calls(black_white)},
            {"": colored_ps, "mono": mono_ps})


# ---- images: generated patterns ---------------------------------------------

# The images of each colour system, top to bottom: (bits, pattern, cell,
# values). 32-bit values are colours, 8-bit values indexes of the device
# palette (which the images carry as their palette), 1-bit values 0 or 1.
IMAGE_SETS = {
    "rgb": [
        (32, "gradient", 8, [(31, 78, 154), (242, 183, 5)]),
        (32, "checker", 64, [(231, 76, 60), (236, 240, 241)]),
        (8, "stripes", 48, [cube_index(5, 0, 0), cube_index(0, 3, 5), cube_index(1, 4, 1), cube_index(4, 4, 0),
                            cube_index(2, 0, 3)]),
        (1, "checker", 32, [0, 1]),
    ],
    "index": [
        (8, "stripes", 48, [cube_index(5, 0, 0), cube_index(0, 3, 5), cube_index(1, 4, 1), cube_index(4, 4, 0),
                            cube_index(2, 0, 3)]),
        (8, "bands", 32, list(range(217, 256, 3))),
        (8, "checker", 64, [cube_index(0, 0, 5), cube_index(5, 5, 3)]),
        (8, "stripes", 16, [cube_index(0, 2, 0), 0, cube_index(5, 2, 0), 0]),
    ],
    "bitonal": [
        (1, "checker", 32, [0, 1]),
        (1, "stripes", 8, [1, 0, 0, 0]),
        (1, "bands", 16, [1, 0]),
        (1, "checker", 128, [1, 0]),
    ],
}

IMAGE_PS_PROCEDURES = """% Row builders: n pixel-procedure -> string; the procedure maps column x to a
% pixel ([r g b] for 24-bit rows, an index for 8-bit rows, 0 or 1 for 1-bit rows).
/mkrow24 { /p exch def /n exch def /s n 3 mul string def
  0 1 n 1 sub { /x exch def x p aload pop
    s x 3 mul 2 add 3 -1 roll put s x 3 mul 1 add 3 -1 roll put s x 3 mul 3 -1 roll put } for s } def
/mkrow8 { /p exch def /n exch def /s n string def
  0 1 n 1 sub { /x exch def s x x p put } for s } def
/mkrow1 { /p exch def /n exch def /s n 7 add 8 idiv string def
  0 1 n 1 sub { /x exch def x p 0 ne { s x 8 idiv 2 copy get 128 x 8 mod neg bitshift or put } if } for s } def
% Image rows from the top: row y is rows[(y / cell) mod (number of rows)].
/rowsource { /cell exch def /rows exch def /y 0 def
  { rows y cell idiv rows length mod get /y y 1 add def } } def
"""


def image_calls_and_ps(page, color_system):
    """The image calls of a colour system and the PostScript that draws them."""
    width, height = page_pixels(page)
    images = IMAGE_SETS[color_system]
    count = len(images)
    margin = px(20 * PAGES[page]["pt"][0] / 2384)
    image_width = min(MAX_IMAGE_SIDE, width - 2 * margin)
    image_height = min(MAX_IMAGE_SIDE, MAX_IMAGE_PIXELS // image_width, (height - (count + 1) * margin) // count,
                       MAX_PLOT_IMAGE_PIXELS // (count * image_width))
    gap = (height - count * image_height) // (count + 1)
    left = (width - image_width) // 2
    palette = device_palette()

    calls = []
    ps = IMAGE_PS_PROCEDURES
    ps += "/palette [/Indexed /DeviceRGB 255 <%s>] def\n" % "".join("%02X%02X%02X" % c for c in palette)
    for n, (bits, name, cell, values) in enumerate(images):
        top = height - gap - n * (gap + image_height)  # device y grows upward
        call = {"call": "image", "pixel_bits": bits, "at": [left, top], "width": image_width, "height": image_height}
        json_values = [hex_color(v) for v in values] if bits == 32 else values
        call["pattern"] = {"name": name, "cell": cell, "values": json_values}
        if bits == 8:
            call["palette"] = [hex_color(c) for c in palette]
        calls.append(call)

        ps_values = "[%s]" % " ".join("[%d %d %d]" % v if bits == 32 else "%d" % v for v in values)
        builder = {32: "mkrow24", 8: "mkrow8", 1: "mkrow1"}[bits]
        if name == "checker":
            rows = ["{ %d idiv %d add 2 mod vals exch get }" % (cell, r) for r in (0, 1)]
        elif name == "stripes":
            rows = ["{ %d idiv vals length mod vals exch get }" % cell]
        elif name == "bands":
            rows = ["{ pop vals %d get }" % j for j in range(len(values))]
        else:  # gradient: each byte evenly from the left column's to the right column's
            span = max(image_width - 1, 1)
            rows = ["{ /c exch def [ 0 1 2 { /b exch def vals 0 get b get %d c sub mul vals 1 get b get c mul add "
                    "%d add %d idiv } for ] }" % (span, span // 2, span)]
        # The image's pixel rows lie from device row top - height + 1 to top.
        ps += "gsave %d 72 mul 600 div %d 72 mul 600 div translate %d 72 mul 600 div %d 72 mul 600 div scale\n" % (
            left, top - image_height + 1, image_width, image_height)
        ps += "/vals %s def\n" % ps_values
        ps += "[ %s ] %d rowsource /data exch def\n" % (" ".join("%d %s %s" % (image_width, r, builder) for r in rows),
                                                         cell)
        matrix = "[%d 0 0 %d neg 0 %d]" % (image_width, image_height, image_height)
        if bits == 32:
            ps += "%d %d 8 %s /data load false 3 colorimage\n" % (image_width, image_height, matrix)
        else:
            space = "palette" if bits == 8 else "/DeviceGray"
            decode = "[0 255]" if bits == 8 else "[1 0]"
            ps += ("%s setcolorspace << /ImageType 1 /Width %d /Height %d /BitsPerComponent %d /Decode %s "
                   "/ImageMatrix %s /DataSource /data load >> image\n") % (space, image_width, image_height, bits,
                                                                        decode, matrix)
        ps += "grestore\n"
    kinds = ", ".join("%d-bit %s" % (bits, name) for bits, name, _, _ in images)
    comment = "%s portrait page of four %d x %d images, top to bottom: %s" % (page.upper(), image_width,
                                                                               image_height, kinds)
    return calls, ps_header(page, comment) + ps + "showpage\n"


# ---- writing -----------------------------------------------------------------


def write(path, text):
    """Writes a file beside its final name and renames it into place."""
    temporary = path + ".new"
    with open(temporary, "w", encoding="utf-8", newline="\n") as file:
        file.write(text)
    os.replace(temporary, path)


def write_drawing(out, base, calls_by_system, postscript):
    for color_system in COLOR_SYSTEMS:
        name = "%s-600dpi-%s" % (base, color_system)
        page = base.split("-")[0]
        document = plot_file(page, color_system, base, calls_by_system[color_system])
        write(os.path.join(out, name + ".json"), plot_file_text(document))
    for suffix, text in postscript.items():
        write(os.path.join(out, base + ("-" + suffix if suffix else "") + ".ps"), text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "drawings"),
                        help="folder to write the drawings to (default: drawings/ beside this script)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)

    calls, postscript = lines_drawing("a3", PAGES["a3"]["mm"][0] / PAGES["a0"]["mm"][0])
    write_drawing(args.out, "a3-lines", calls, postscript)
    for page in ("a3", "a0"):
        calls, postscript = fills_drawing(page)
        write_drawing(args.out, page + "-fills", calls, postscript)
        calls, postscript = {}, {}
        for color_system in COLOR_SYSTEMS:
            calls[color_system], postscript[color_system if color_system != "bitonal" else "mono"] = \
                image_calls_and_ps(page, color_system)
        write_drawing(args.out, page + "-images", calls, postscript)
    return 0


if __name__ == "__main__":
    sys.exit(main())
