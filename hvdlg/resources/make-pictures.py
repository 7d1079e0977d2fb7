#!/usr/bin/env python3
"""Draws the dialog library's pictures into a folder: the start-up picture (bitmap-128.bmp,
464 x 315, 8 bits with a palette), its logo band (bitmap-195.bmp, 63 x 20), the tab icon
(icon-187.ico, 16 x 16), the library's cursor (cursor-166.cur, 32 x 32) and the pictures of the
host's type lists (bitmap-<id>.bmp: the kinds at 20 x 20 with 16 colours, the window list views at
64 x 64 and 24 x 24) and the rebate sketches of the window dialogs (bitmap-212.bmp inner rebates,
213 none, 214 outer rebates: 136 x 248, four pixels a cell of the 34 x 62 grid the dialog writes
its letters on), the glazing-bar pictures (bitmap-197.bmp to bitmap-202.bmp: the two bar directions
of a plain, an arched and a triangular top, each of its own size) and the light well
(bitmap-301.bmp), the roof assistant's eaves section (bitmap-129.bmp, 140 x 140, two pixels a cell
of its 70 x 70 grid), its wall-plate section (bitmap-290.bmp, 146 x 140 for 73 x 70 cells) and the
small pictures beside its groups (bitmap-205.bmp wall top, 206 knee wall, 207 eaves line, 270 the
heights list; 16 x 16).

The build runs it: python3 make-pictures.py OUTPUT_FOLDER. Later folders add their pictures here.
"""
import os
import struct
import sys


def bmp_8bit(width, height, palette, pixel):
    """A BMP file of 8 bits per pixel: palette is a list of (r, g, b), pixel(x, y) an index."""
    stride = (width + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytes(pixel(x, y) for x in range(width))
        rows.append(row + b"\0" * (stride - width))
    bits = b"".join(rows)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(bits), 2835, 2835, len(palette), 0)
    offset = 14 + len(header) + len(table)
    return struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset) + header + table + bits


def startup_picture():
    """A house under an evening sky: a gradient of 200 blues, then the house's own colours."""
    sky = [(40 + i // 2, 70 + i // 2, 120 + i * 3 // 5) for i in range(200)]
    house = [(250, 245, 235), (150, 50, 40), (60, 60, 70), (250, 210, 90), (70, 120, 60)]
    palette = sky + house
    wall, roof, dark, light, grass = range(200, 205)

    def pixel(x, y):
        if y > 270:
            return grass
        roof_top = 120 + abs(x - 140) * 3 // 4
        if 60 <= x <= 220 and roof_top <= y < 190:
            return roof
        if 80 <= x <= 200 and 190 <= y <= 270:
            if 100 <= x <= 130 and 205 <= y <= 235:
                return light
            if 155 <= x <= 180 and 220 <= y <= 270:
                return dark
            return wall
        return y * 199 // 315

    return bmp_8bit(464, 315, palette, pixel)


def logo_band():
    """A band of three roof outlines on white."""
    palette = [(255, 255, 255), (150, 50, 40), (60, 60, 70)]

    def pixel(x, y):
        for start in (2, 22, 42):
            peak = start + 9
            if start <= x <= start + 18 and y >= 4 and abs(y - (4 + abs(x - peak))) <= 1:
                return 1
        return 2 if y >= 18 else 0

    return bmp_8bit(63, 20, palette, pixel)


def icon_or_cursor(kind, size, hotspot, inside):
    """An ICO (kind 1) or CUR (kind 2) file of one 32-bit image; inside(x, y) gives (r, g, b) or None."""
    colour = b""
    mask_stride = ((size + 31) // 32) * 4
    mask = b""
    for y in range(size - 1, -1, -1):
        bits = 0
        for x in range(size):
            c = inside(x, y)
            if c is None:
                colour += b"\0\0\0\0"
                bits |= 1 << (mask_stride * 8 - 1 - x)  # transparent
            else:
                colour += struct.pack("<BBBB", c[2], c[1], c[0], 255)
        mask += bits.to_bytes(mask_stride, "big")
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    image = header + colour + mask
    planes, bpp = (hotspot if kind == 2 else (1, 32))
    entry = struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, planes, bpp, len(image), 22)
    return struct.pack("<HHH", 0, kind, 1) + entry + image


def tab_icon():
    def inside(x, y):
        if y >= 7 and 3 <= x <= 12 and y <= 14:
            return (250, 245, 235) if not (7 <= x <= 8 and y >= 11) else (60, 60, 70)
        if y < 7 and abs(x - 7.5) <= y + 1 and y >= 1:
            return (150, 50, 40)
        return None

    return icon_or_cursor(1, 16, None, inside)


def cursor():
    """A curved double arrow (a quarter circle with a head at each end), black outlined in white,
    hot spot at the top-left corner."""
    def black(x, y):
        if x < 0 or y < 0 or x > 31 or y > 31:
            return False
        radius = (x * x + y * y) ** 0.5
        if abs(radius - 19) <= 1 and x >= 5 and y >= 5:
            return True
        if y <= 7 and abs(x - 19) <= y - 1:  # head pointing up, apex at (19, 1)
            return True
        if x <= 7 and abs(y - 19) <= x - 1:  # head pointing left, apex at (1, 19)
            return True
        return False

    def inside(x, y):
        if black(x, y):
            return (0, 0, 0)
        if any(black(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
            return (255, 255, 255)
        return None

    return icon_or_cursor(2, 32, (0, 0), inside)


def bmp_4bit(width, height, palette, pixel):
    """A BMP file of 4 bits per pixel: palette is a list of at most 16 (r, g, b), pixel(x, y) an index."""
    stride = ((width * 4 + 31) // 32) * 4
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytearray(stride)
        for x in range(width):
            row[x // 2] |= pixel(x, y) << (0 if x % 2 else 4)
        rows.append(bytes(row))
    bits = b"".join(rows)
    palette = palette + [(0, 0, 0)] * (16 - len(palette))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(bits), 2835, 2835, 16, 0)
    offset = 14 + len(header) + len(table)
    return struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset) + header + table + bits


# The 16 colours of the list pictures.
LIST_PALETTE = [(255, 255, 255), (0, 0, 0), (150, 50, 40), (60, 60, 70), (200, 200, 200), (120, 160, 210),
                (140, 100, 60), (250, 210, 90), (70, 120, 60)]
WHITE, BLACK, ROOF, DARK, GREY, GLASS, WOOD, LIGHT, GREEN = range(9)

STAIR_KINDS = [107, 108, 109, 110, 114, 115, 116, 117, 123, 122, 118, 119, 164, 203, 216, 215, 217]
ROOF_KINDS = [246, 241, 242, 243, 244, 245, 247, 276, 322, 323]
DORMER_KINDS = [167, 171, 179, 170, 178, 180, 188, 191]
WINDOW_KINDS = [140, 142, 196, 280, 291]
NO_PICTURE = 141
WINDOW_VIEWS_LARGE = [311, 304, 306, 308, 310]
WINDOW_VIEWS_SMALL = [303, 305, 307, 309, 302]


def stair_kind(variant, size):
    """Steps rising to the right; the variant sets their number and a landing."""
    steps = 3 + variant % 5
    landing = variant % 3 == 1

    def pixel(x, y):
        s = size - 3
        step = max(1, s // steps)
        level = min(steps, (x - 1) // step + 1) if x >= 1 else 0
        top = size - 2 - level * step
        if landing and x > size // 2 and y >= top:
            return WOOD if y >= size - 2 - (steps // 2) * step else WHITE
        if x >= 1 and y >= top and y <= size - 2:
            return WOOD if (y - top) < 2 else GREY
        return WHITE

    return pixel


def roof_kind(variant, size):
    """A house with a roof whose slope and overhang change with the variant."""
    pitch = 1 + variant % 3
    shed = variant % 4 == 3

    def pixel(x, y):
        wall_top = size * 11 // 20
        if wall_top <= y < size - 1 and 3 <= x < size - 3:
            return GREY if (x + y) % 7 else DARK
        centre = size // 2 if not shed else size - 3
        if y < wall_top and abs(x - centre) * pitch <= (y - 1) * 2 and x >= 1 and x < size - 1:
            return ROOF
        return WHITE

    return pixel


def dormer_kind(variant, size):
    """A roof face with a dormer whose width changes with the variant."""
    width = 4 + variant % 4 * 2

    def pixel(x, y):
        if y > size - 3 - x // 2:
            if abs(x - size // 2) <= width // 2 and y > size // 3:
                return GLASS if abs(x - size // 2) < width // 2 - 1 and y > size // 3 + 2 else DARK
            return ROOF
        return WHITE

    return pixel


def window_kind(variant, size):
    """A window: a frame with glass and bars, more bars for later kinds."""
    bars = variant

    def pixel(x, y):
        m = max(1, size // 10)
        if m <= x < size - m and m <= y < size - m:
            inner = m * 2 <= x < size - 2 * m and m * 2 <= y < size - 2 * m
            if not inner:
                return WOOD
            if bars and (x - 2 * m) % max(2, (size - 4 * m) // (bars + 1)) == 0:
                return WOOD
            if variant == 4 and y < size // 3:
                return LIGHT
            return GLASS
        return WHITE

    return pixel


def no_picture(size):
    def pixel(x, y):
        if x in (0, size - 1) or y in (0, size - 1):
            return GREY
        return DARK if x == y or x == size - 1 - y else WHITE

    return pixel


def list_pictures():
    pictures = {}
    for kinds, draw in ((STAIR_KINDS, stair_kind), (ROOF_KINDS, roof_kind), (DORMER_KINDS, dormer_kind),
                        (WINDOW_KINDS, window_kind)):
        for variant, picture_id in enumerate(kinds):
            pictures[f"bitmap-{picture_id}.bmp"] = bmp_4bit(20, 20, LIST_PALETTE, draw(variant, 20))
    pictures[f"bitmap-{NO_PICTURE}.bmp"] = bmp_4bit(20, 20, LIST_PALETTE, no_picture(20))
    for size, ids in ((64, WINDOW_VIEWS_LARGE), (24, WINDOW_VIEWS_SMALL)):
        for variant, picture_id in enumerate(ids):
            pictures[f"bitmap-{picture_id}.bmp"] = bmp_4bit(size, size, LIST_PALETTE, window_kind(variant, size))
    return pictures


# The rebate sketches: a plan section of the wall opening above a vertical section, outside at the
# top of the plan and at the left of the section. The dialog writes its letters at grid cells
# counted from the bottom: t (31, 46), l (9, 57), r (21, 57), o (26, 30), u (26, 16); the drawing
# leaves those places white.
REBATE_WIDTH, REBATE_HEIGHT, REBATE_CELL = 136, 248, 4
REBATE_NONE, REBATE_INNER, REBATE_OUTER = 213, 212, 214


def rebate_sketch(kind):
    """kind: 0 none, 1 inner, 2 outer."""
    boxes = []  # (left, top, right, bottom, colour), later ones on top

    def box(l, t, r, b, colour):
        boxes.append((l, t, r, b, colour))

    # Plan: the wall from y 28 (outside) to y 92 (inside). Without rebates the opening runs from x 44
    # to 76; with rebates it is 24 pixels wider, except where the wall's nose stands into it (on the
    # inside for inner rebates, on the outside for outer ones), and the frame sits against the nose.
    box(4, 28, 116, 92, GREY)
    if kind == 0:
        box(44, 28, 76, 92, WHITE)
        frame = (44, 52, 76, 64)
    else:
        box(32, 28, 88, 92, WHITE)
        box(44, 28, 76, 92, WHITE)
        nose_top, nose_bottom = (72, 92) if kind == 1 else (28, 44)
        box(32, nose_top, 44, nose_bottom, DARK)
        box(76, nose_top, 88, nose_bottom, DARK)
        frame = (32, 60, 88, 72) if kind == 1 else (32, 44, 88, 56)
    left, frame_top, right, frame_bottom = frame
    box(left, frame_top, right, frame_bottom, WOOD)
    box(left + 4, frame_top + 4, right - 4, frame_bottom - 4, GLASS)
    box(118, 28, 119, frame_top, DARK)  # the depth
    box(115, 28, 122, 29, DARK)
    box(115, frame_top - 1, 122, frame_top, DARK)

    # Section: the wall from x 44 (outside) to x 100 (inside), lintel above and sill below.
    box(44, 104, 100, 120, GREY)
    box(44, 208, 100, 240, GREY)
    head, foot = 120, 208
    if kind == 1:
        box(84, 120, 100, 132, DARK)
        box(84, 196, 100, 208, DARK)
        head, foot = 132, 196
    elif kind == 2:
        box(44, 120, 60, 132, DARK)
        box(44, 196, 60, 208, DARK)
        head, foot = 132, 196
    x0 = 60 if kind == 2 else 68 if kind == 0 else 72
    box(x0, head, x0 + 12, foot, WOOD)
    box(x0 + 4, head + 4, x0 + 8, foot - 4, GLASS)

    def pixel(x, y):
        colour = WHITE
        for (l, t, r, b, c) in boxes:
            if l <= x < r and t <= y < b:
                colour = c
        if colour == GREY and (x + y) % 6 == 0:
            return DARK  # the hatching of cut masonry
        return colour

    return bmp_4bit(REBATE_WIDTH, REBATE_HEIGHT, LIST_PALETTE, pixel)


def rebate_sketches():
    return {f"bitmap-{picture_id}.bmp": rebate_sketch(kind)
            for kind, picture_id in enumerate((REBATE_NONE, REBATE_INNER, REBATE_OUTER))}


# The glazing-bar pictures: a glazed section with its bars drawn dark. Each has its own size, so
# a picture can be told by its size.
SPROSSEN = {
    197: ("plain", "vertical", 72, 96),
    198: ("arched", "radiating", 96, 64),
    199: ("arched", "concentric", 96, 66),
    200: ("triangle", "radiating", 96, 62),
    201: ("triangle", "parallel", 96, 60),
    202: ("plain", "horizontal", 72, 94),
}


def glazing_bars(top, bars, width, height):
    import math
    cx, base = width / 2, height - 6  # the foot of the section's top

    def inside(x, y):
        if not (6 <= x < width - 6 and 6 <= y <= base):
            return False
        if top == "arched":
            r = width / 2 - 6
            return (x - cx) ** 2 + (y - base) ** 2 <= r * r
        if top == "triangle":
            return y >= 6 + abs(x - cx) * (base - 6) / (width / 2 - 6)
        return True

    def on_bar(x, y):
        if bars == "vertical":
            return any(abs(x - width * k / 3) < 1.5 for k in (1, 2))
        if bars == "horizontal":
            return any(abs(y - height * k / 3) < 1.5 for k in (1, 2))
        if bars == "concentric":
            d = math.hypot(x - cx, y - base)
            return any(abs(d - (width / 2 - 6) * k / 3) < 1.5 for k in (1, 2))
        if bars == "parallel":
            edge = (base - 6) / (width / 2 - 6)
            return any(abs(y - (6 + abs(x - cx) * edge) - (base - 6) * k / 3) < 1.5 for k in (1,))
        # radiating: lines from the foot's centre
        angle = math.atan2(base - y, x - cx)
        return any(abs(angle - math.pi * k / 4) < 0.04 for k in (1, 2, 3))

    def pixel(x, y):
        if not inside(x, y):
            return WHITE
        if not (inside(x - 3, y) and inside(x + 3, y) and inside(x, y - 3) and inside(x, y + 3)):
            return WOOD
        return DARK if on_bar(x, y) else GLASS

    return bmp_4bit(width, height, LIST_PALETTE, pixel)


def glazing_bar_pictures():
    return {f"bitmap-{picture_id}.bmp": glazing_bars(*shape) for picture_id, shape in SPROSSEN.items()}


def light_well():
    """A basement window in its wall with the light well in front, in section: ground, grid on top."""
    width, height = 96, 60

    def pixel(x, y):
        if y < 8:
            return WHITE
        if 60 <= x < 70 and 20 <= y < 40:
            return GLASS if 62 <= x < 68 else WOOD  # the window in the wall
        if 70 <= x:
            return GREY if (x + y) % 6 else DARK  # the wall
        if 16 <= x < 60 and 8 <= y < 48:
            if y < 11:
                return DARK if x % 4 == 0 else GREY  # the grid
            return WHITE  # the well
        if 12 <= x < 16 or (12 <= x < 60 and 48 <= y < 52):
            return GREY  # the shell
        return GREEN if y < 12 else ROOF  # soil

    return bmp_4bit(width, height, LIST_PALETTE, pixel)

# The roof assistant's sketches: a section through the eaves, outside at the left. The dialogs
# write their letters at grid cells counted from the bottom-left; the drawing leaves a white patch
# around each letter. A shape is a polygon of (x, y) cells.
ASSISTANT_SKETCH, WALL_PLATE_SKETCH = 129, 290
SKETCH_CELL = 2


def inside_polygon(px, py, points):
    """Even-odd test of the point against the polygon."""
    inside = False
    for i in range(len(points)):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % len(points)]
        if (y0 > py) != (y1 > py) and px < x0 + (py - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


def section_sketch(cells_x, cells_y, shapes, letters):
    """shapes: (polygon in cells, colour), later ones on top; letters: cells left white."""
    width, height = cells_x * SKETCH_CELL, cells_y * SKETCH_CELL

    def pixel(x, y):
        cx, cy = (x + 0.5) / SKETCH_CELL, cells_y - (y + 0.5) / SKETCH_CELL
        for (lx, ly) in letters:
            if abs(cx - lx) <= 3.5 and -1 <= cy - ly <= 4:
                return WHITE
        colour = WHITE
        for (polygon, c) in shapes:
            if inside_polygon(cx, cy, polygon):
                colour = c
        if colour == GREY and (x + y) % 6 == 0:
            return DARK  # the hatching of cut masonry
        return colour

    return bmp_4bit(width, height, LIST_PALETTE, pixel)


def assistant_sketch():
    """The wall under the eaves, the knee wall on it and the roof rising to the right."""
    slope = 0.6  # rise per cell
    roof_top = lambda x: 16 + slope * x  # noqa: E731
    shapes = [
        ([(40, 0), (52, 0), (52, 22), (40, 22)], GREY),  # the wall
        ([(40, 22), (52, 22), (52, roof_top(52) - 7), (40, roof_top(40) - 7)], GREY),  # the knee wall
        ([(0, roof_top(0) - 7), (70, roof_top(70) - 7), (70, roof_top(70) - 3), (0, roof_top(0) - 3)], WOOD),
        ([(0, roof_top(0) - 3), (70, roof_top(70) - 3), (70, roof_top(70)), (0, roof_top(0))], ROOF),
        ([(1, 0), (2, 0), (2, roof_top(1)), (1, roof_top(1))], DARK),  # the eaves line
        ([(40, 56), (52, 56), (52, 57), (40, 57)], DARK),  # the knee-wall distance
    ]
    letters = [(58, 32), (42, 25), (50, 29), (33, 62), (5, 26)]
    return section_sketch(70, 70, shapes, letters)


def wall_plate_sketch():
    """The knee wall with the wall plate on it under the sloping rafters."""
    slope = 0.7
    top = lambda x: 30 + slope * x  # noqa: E731
    shapes = [
        ([(30, 0), (44, 0), (44, 36), (30, 36)], GREY),  # the knee wall
        ([(32, 36), (42, 36), (42, 42), (32, 42)], WOOD),  # the wall plate
        ([(0, top(0) - 10), (73, top(73) - 10), (73, top(73) - 4), (0, top(0) - 4)], WOOD),  # rafters
        ([(0, top(0) - 4), (73, top(73) - 4), (73, top(73)), (0, top(0))], ROOF),
        ([(20, 62), (32, 62), (32, 63), (20, 63)], DARK),  # the distance
    ]
    letters = [(56, 21), (56, 33), (38, 65), (54, 60), (29, 65)]
    return section_sketch(73, 70, shapes, letters)


def small_picture(kind):
    """16 x 16: 0 the wall top, 1 the knee wall, 2 the eaves line, 3 the heights list."""
    def pixel(x, y):
        if kind == 0:
            return ROOF if y == 5 else GREY if 6 <= y <= 15 and 4 <= x <= 11 else WHITE
        if kind == 1:
            return GREY if 4 <= x <= 9 and y >= 6 else ROOF if abs(y - (10 - x // 2)) <= 1 else WHITE
        if kind == 2:
            return DARK if y == 13 else ROOF if abs(y - (12 - x * 3 // 4)) <= 1 and x < 15 else WHITE
        return DARK if y in (3, 7, 11) and 2 <= x <= 13 else WHITE

    return bmp_4bit(16, 16, LIST_PALETTE, pixel)


def assistant_pictures():
    pictures = {f"bitmap-{ASSISTANT_SKETCH}.bmp": assistant_sketch(),
                f"bitmap-{WALL_PLATE_SKETCH}.bmp": wall_plate_sketch()}
    for kind, picture_id in enumerate((205, 206, 207, 270)):
        pictures[f"bitmap-{picture_id}.bmp"] = small_picture(kind)
    return pictures


def write_pictures(folder, pictures):
    """Writes each file of {name: bytes} into the folder, whole or not at all."""
    for name, data in pictures.items():
        path = os.path.join(folder, name)
        with open(path + ".tmp", "wb") as out:
            out.write(data)
        os.replace(path + ".tmp", path)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    pictures = {
        "bitmap-128.bmp": startup_picture(),
        "bitmap-195.bmp": logo_band(),
        "icon-187.ico": tab_icon(),
        "cursor-166.cur": cursor(),
    }
    pictures.update(list_pictures())
    pictures.update(rebate_sketches())
    pictures.update(glazing_bar_pictures())
    pictures["bitmap-301.bmp"] = light_well()
    pictures.update(assistant_pictures())
    write_pictures(folder, pictures)


if __name__ == "__main__":
    main()
