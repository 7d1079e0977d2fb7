#!/usr/bin/env python3
"""Draws the dimension sketches of the dormer dialogs into a folder, beside make-pictures.py's:
for each dormer kind a section through the dormer and the main roof (outside at the left) and a
front view; for the roof loggia a section and a plan. Each is 150 x 150 pixels (the triangular
dormer's front 153 x 150) with 4 bits.

The dialogs write their dimension letters on a 45 x 45 grid, counted from the left and from the
bottom; every drawing leaves a white patch where a letter goes, so the positions below are those of
the dialogs' letters.

The build runs it: python3 make-dormer-pictures.py OUTPUT_FOLDER.
"""
import os
import runpy
import sys
import types

_pictures = types.SimpleNamespace(
    **runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-pictures.py")))

WHITE, BLACK, ROOF, DARK, GREY, GLASS, WOOD = range(7)
GRID = 45


def sketch(shapes, letters, width=150, height=150):
    """shapes: (polygon in grid cells, colour), later ones on top; letters: cells left white."""
    def pixel(x, y):
        cx, cy = (x + 0.5) * GRID / width, GRID - (y + 0.5) * GRID / height
        for (lx, ly) in letters:
            if abs(cx - lx) <= 2.2 and -0.6 <= cy - ly <= 2.6:
                return WHITE
        colour = WHITE
        for (polygon, c) in shapes:
            if _pictures.inside_polygon(cx, cy, polygon):
                colour = c
        if colour == GREY and (x + y) % 6 == 0:
            return DARK  # the hatching of cut masonry
        return colour

    return _pictures.bmp_4bit(width, height, _pictures.LIST_PALETTE, pixel)


def band(x0, y0, x1, y1, thickness):
    """A sloped band from (x0, y0) to (x1, y1), thickness cells high."""
    return [(x0, y0), (x1, y1), (x1, y1 + thickness), (x0, y0 + thickness)]


def box(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


FLOOR = (box(0, 0, 45, 3), GREY)
MAIN_ROOF = (band(0, 10, 45, 40, 3), ROOF)  # the main roof, rising to the right


def section(roof_shapes, wall_top=30):
    """The front wall of the dormer on the floor, the main roof behind it and the dormer's roof."""
    return [FLOOR, MAIN_ROOF, (box(15, 3, 19, wall_top), GREY)] + roof_shapes


def front(body, roof_shapes, window=(14, 4, 30, 20)):
    """The dormer's front wall (a polygon) with its window and its roof."""
    x0, y0, x1, y1 = window
    return [(body, GREY)] + roof_shapes + [(box(x0, y0, x1, y1), GLASS), (box(x0, y0, x1, y0 + 1), DARK)]


def pictures():
    shed_roof = [(band(11, 31, 45, 37, 2), ROOF)]
    gable_ridge = [(band(11, 33, 45, 33, 2), ROOF)]
    hipped_roof = [(band(11, 30, 20, 34, 2), ROOF), (band(20, 34, 45, 34, 2), ROOF)]
    triangle_roof = [(band(13, 31, 45, 41, 2), ROOF)]
    barrel_roof = [(band(11, 34, 45, 34, 2), ROOF)]
    loggia_section = [FLOOR, (band(0, 10, 20, 22.7, 3), ROOF), (band(30, 29.3, 45, 40, 3), ROOF),
                      (box(20, 12, 34, 14), WOOD), (box(33, 14, 35, 29), GREY)]

    wide = box(6, 3, 39, 30)
    gable_front = [(band(4, 30, 22.5, 38, 2), ROOF), (band(22.5, 38, 41, 30, 2), ROOF)]
    shed_front = [(box(4, 30, 41, 33), ROOF)]
    trapezoid_body = [(6, 3), (39, 3), (33, 34), (12, 34)]
    trapezoid_front = [(box(10, 34, 35, 36), ROOF)]
    hipped_front = gable_front + [(box(18, 36, 27, 38), ROOF)]
    barrel_front = [([(4, 30), (10, 35), (22.5, 38), (35, 35), (41, 30), (41, 32), (35, 37), (22.5, 40),
                      (10, 37), (4, 32)], ROOF)]
    curved_body = [(6, 3), (39, 3), (38, 20), (33, 32), (12, 32), (7, 20)]
    curved_front = [(box(9, 32, 36, 35), ROOF), (band(4, 30, 10, 35, 2), ROOF), (band(35, 35, 41, 30, 2), ROOF)]
    triangle_body = [(6, 3), (39, 3), (22.5, 34)]
    triangle_front = [(band(4, 3, 22.5, 35, 2), ROOF), (band(22.5, 35, 41, 3, 2), ROOF)]
    loggia_plan = [(box(0, 0, 45, 45), ROOF), (box(8, 8, 37, 34), WHITE), (box(8, 8, 37, 12), WOOD),
                   (box(8, 30, 37, 34), GREY)]

    window_letters = {"fb": (18, 9), "fh": (5, 16), "bh": (5, 9)}
    return {
        # shed: section 134, front 271
        134: sketch(section(shed_roof), [(13, 22), (25, 39), (39, 15), (13, 39), (16, 7), (30, 10)]),
        271: sketch(front(wide, shed_front), [(24, 40), (8, 40), (39, 40), (14, 6), (4, 14), (41, 6)]),
        # gable: section 139, front 177
        139: sketch(section(gable_ridge), [(14, 21), (14, 40), (17, 5), (31, 10)]),
        177: sketch(front(wide, gable_front), [(23, 39), (11, 39), (33, 39), (41, 13), (12, 28), (32, 28)]
                    + list(window_letters.values())),
        # trapezoid: section 175, front 176
        175: sketch(section(shed_roof), [(13, 22), (25, 39), (39, 15), (13, 39), (16, 7), (30, 10)]),
        176: sketch(front(trapezoid_body, trapezoid_front, (15, 5, 30, 20)),
                    [(28, 7), (24, 40), (43, 17), (19, 9), (4, 17), (4, 8)]),
        # hipped: section 181, front 182
        181: sketch(section(hipped_roof, 28), [(14, 22), (14, 40), (3, 15), (12, 32), (17, 5), (32, 10)]),
        182: sketch(front(wide, hipped_front), [(23, 39), (11, 39), (33, 39), (41, 13), (12, 28), (32, 28)]
                    + list(window_letters.values())),
        # triangular: section 183, front 272 (153 wide)
        183: sketch(section(triangle_roof, 29), [(8, 22), (13, 40), (7, 30), (16, 6), (30, 10)]),
        272: sketch(front(triangle_body, triangle_front, (17, 5, 28, 16)),
                    [(23, 38), (40, 19), (12, 25), (32, 25), (21, 9), (3, 9)], width=153),
        # barrel roof: section 186, front 187
        186: sketch(section(barrel_roof), [(14, 21), (14, 40), (17, 5), (30, 10)]),
        187: sketch(front(wide, barrel_front), [(23, 37), (11, 37), (33, 37), (41, 12), (41, 26)]
                    + list(window_letters.values())),
        # curved cheeks: section 190, front 189
        190: sketch(section(shed_roof), [(13, 22), (25, 39), (39, 15), (13, 39), (16, 7), (30, 10)]),
        189: sketch(front(curved_body, curved_front, (16, 5, 30, 20)),
                    [(28, 6), (24, 40), (11, 40), (38, 40), (21, 9), (4, 17), (4, 8)]),
        # roof loggia: section 193, plan 192
        193: sketch(loggia_section, [(10, 40), (26, 10), (39, 16), (23, 40), (29, 16), (16, 24)]),
        192: sketch(loggia_plan, [(25, 3), (4, 20), (15, 40), (36, 40), (26, 27), (26, 14), (12, 26), (40, 26)]),
    }


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    for picture_id, data in pictures().items():
        path = os.path.join(folder, f"bitmap-{picture_id}.bmp")
        with open(path + ".tmp", "wb") as out:
            out.write(data)
        os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main()
