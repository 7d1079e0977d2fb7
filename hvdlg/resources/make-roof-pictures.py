#!/usr/bin/env python3
"""Draws the pictures of the roof dialogs into a folder, beside make-pictures.py's: the eaves
representations of the picture radios (bitmap-152, 153, 155, 156: rafter head, then three
cornice boxes) and the purlin-head forms (bitmap-262 square, 260 chamfered, 261 rounded), each
30 x 30 with 8 bits and a small palette, a section through the eaves seen from the gable.
The roof editor's face types: a 30 x 30 picture per type for its radio (227 simple, 226 gable,
225 hip, 224 open hip, 147 mansard, 148 single, 325 kicked, 317 flat) and a 104 x 160 section
per type for its dimension sketch (232, 228, 229, 233, 151, 234, 324, 316) with white room where
the letters go (a grid of 26 x 40 cells of 4 pixels, counted from the bottom left); the undo and
redo arrows, dark when there are steps (263, 264) and pale when there are none (265, 266).

The build runs it: python3 make-roof-pictures.py OUTPUT_FOLDER.
"""
import os
import runpy
import sys
import types

_pictures = types.SimpleNamespace(
    **runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-pictures.py")))

PALETTE = [(192, 192, 192), (0, 0, 0), (150, 90, 40), (200, 60, 40), (255, 255, 255)]
GREY, BLACK, WOOD, TILE, WHITE = range(5)
SIZE = 30


def picture(inside):
    """A 30 x 30 picture: inside(x, y) gives a palette index or None for the background."""
    def pixel(x, y):
        value = inside(x, y)
        return GREY if value is None else value
    return _pictures.bmp_8bit(SIZE, SIZE, PALETTE, pixel)


def rafter(x, y):
    """The sloped rafter and its covering, rising to the upper left (y grows downwards)."""
    line = 26 - x * 2 // 3  # top edge of the rafter
    if line - 3 <= y < line:
        return TILE
    if line <= y < line + 5:
        return WOOD
    return None


def eaves(kind):
    """0: a bare rafter head; 1, 2, 3: cornice boxes closed flat, sloped and boxed."""
    def inside(x, y):
        if kind == 0:
            if x > 24:
                return None
            return rafter(x, y)
        if kind == 1 and 16 <= y <= 17 and x <= 26:
            return BLACK
        if kind == 2 and x <= 26 and abs(y - (10 + x // 3)) <= 0:
            return BLACK
        if kind == 3 and ((x in (4, 26) and 10 <= y <= 24) or (y in (10, 24) and 4 <= x <= 26)):
            return BLACK
        return rafter(x, y)
    return picture(inside)


def purlin_head(kind):
    """0 square, 1 chamfered, 2 rounded end of a purlin, seen from the side."""
    def inside(x, y):
        if not (4 <= x <= 25 and 9 <= y <= 20):
            return None
        if kind == 1 and x - 25 + (20 - y) > -4:
            return None
        if kind == 2 and x > 19 and (x - 19) ** 2 + (y - 14.5) ** 2 > 36:
            return None
        return WOOD if 5 <= x and 10 <= y <= 19 else BLACK
    return picture(inside)


SKETCH_CELLS = (26, 40)
SKETCH_CELL = 4
# Where the letters of the five values stand on each sketch, by type (cells).
LETTERS = {
    1735: [(20, 3), (8, 17), (11, 32)],
    1736: [(20, 3)],
    1737: [(20, 3), (6, 22), (15, 35)],
    1738: [(20, 3), (10, 20), (16, 33), (2, 22)],
    1739: [(20, 3), (10, 16), (17, 25), (3, 20), (3, 35)],
    1740: [(20, 3), (10, 15), (12, 31)],
    1743: [(20, 3), (8, 14), (21, 33), (21, 24), (7, 35)],
    1744: [(20, 3), (10, 22)],
}


def roof_line(points):
    """The roof along a line of points (cells, rising to the left): covering on timber, 2 cells."""
    shapes = []
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        if abs(x1 - x0) < abs(y1 - y0):  # steep: the layers lie side by side, the covering outside
            shapes.append(([(x0 + 1, y0), (x1 + 1, y1), (x1, y1), (x0, y0)], _pictures.WOOD))
            shapes.append(([(x0, y0), (x1, y1), (x1 - 1, y1), (x0 - 1, y0)], _pictures.ROOF))
            continue
        shapes.append(([(x0, y0 - 1), (x1, y1 - 1), (x1, y1), (x0, y0)], _pictures.WOOD))
        shapes.append(([(x0, y0), (x1, y1), (x1, y1 + 1), (x0, y0 + 1)], _pictures.ROOF))
    return shapes


# The section of each face type: the roof line from the eaves (right) up to the left.
PROFILES = {
    1735: [(25, 12), (0, 37)],
    1736: [(22, 12), (22, 38)],
    1737: [(25, 12), (2, 35)],
    1738: [(25, 12), (11, 26), (11, 38)],
    1739: [(25, 12), (19, 30), (0, 36)],
    1740: [(25, 12), (2, 35)],
    1743: [(25, 12), (17, 16), (0, 36)],
    1744: [(25, 14), (0, 14)],
}


def face_sketch(kind):
    """The face in section over its wall, the overhang's dimension line at the bottom."""
    shapes = [([(15, 0), (19, 0), (19, 12), (15, 12)], _pictures.GREY),  # the wall
              ([(19, 1), (25, 1), (25, 1.5), (19, 1.5)], _pictures.DARK)]  # the overhang
    if kind == 1737:  # a hip: the face seen as a triangle behind its section
        shapes.append(([(2, 14), (24, 14), (13, 34)], _pictures.LIGHT))
    if kind == 1740:  # the other faces become gables: one upright on the left
        shapes.append(([(0, 12), (2, 12), (2, 36), (0, 36)], _pictures.GREY))
    shapes += roof_line(PROFILES[kind])
    letters = LETTERS[kind]
    cells_x, cells_y = SKETCH_CELLS

    def pixel(x, y):
        cx, cy = (x + 0.5) / SKETCH_CELL, cells_y - (y + 0.5) / SKETCH_CELL
        for (lx, ly) in letters:
            if abs(cx - lx) <= 2 and -0.5 <= cy - ly <= 3:
                return _pictures.WHITE
        colour = _pictures.WHITE
        for polygon, c in shapes:
            if _pictures.inside_polygon(cx, cy, polygon):
                colour = c
        return colour
    return _pictures.bmp_4bit(cells_x * SKETCH_CELL, cells_y * SKETCH_CELL, _pictures.LIST_PALETTE, pixel)


def face_type(kind):
    """The section of the sketch drawn small (30 x 30, 8 bits)."""
    points = [(x * 30 / 26, y * 30 / 40) for x, y in PROFILES[kind]]

    def inside(x, y):
        up = 29 - y
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            dx, dy = x1 - x0, y1 - y0
            t = max(0.0, min(1.0, ((x - x0) * dx + (up - y0) * dy) / (dx * dx + dy * dy)))
            px, py = x0 + t * (x1 - x0), y0 + t * (y1 - y0)
            if (x - px) ** 2 + (up - py) ** 2 <= 2.3:
                return TILE
        if 17 <= x <= 21 and up <= 9:
            return GREY if (x + y) % 2 else BLACK
        return None
    return picture(inside)


def arrow(redo, has_steps):
    """16 x 16: a curved arrow to the left (undo) or to the right (redo)."""
    colour = BLACK if has_steps else WHITE

    def inside(x, y):
        fx = 15 - x if redo else x
        if 3 <= fx <= 12 and (fx - 8) ** 2 + (y - 9) ** 2 <= 25 and (fx - 8) ** 2 + (y - 9) ** 2 >= 10 and y <= 9:
            return colour
        if 1 <= fx <= 6 and 8 <= y <= 13 and abs(fx - 3.5) <= (13 - y) * 0.6 + 0.5:
            return colour
        return None
    return _pictures.bmp_8bit(16, 16, PALETTE, lambda x, y: inside(x, y) if inside(x, y) is not None else GREY)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    pictures = {f"bitmap-{picture_id}.bmp": eaves(kind) for kind, picture_id in enumerate((152, 153, 155, 156))}
    pictures.update({f"bitmap-{picture_id}.bmp": purlin_head(kind)
                     for kind, picture_id in enumerate((262, 260, 261))})
    for kind, radio, sketch in ((1735, 227, 232), (1736, 226, 228), (1737, 225, 229), (1738, 224, 233),
                                (1739, 147, 151), (1740, 148, 234), (1743, 325, 324), (1744, 317, 316)):
        pictures[f"bitmap-{radio}.bmp"] = face_type(kind)
        pictures[f"bitmap-{sketch}.bmp"] = face_sketch(kind)
    for picture_id, redo, has_steps in ((263, False, True), (264, True, True), (265, False, False),
                                        (266, True, False)):
        pictures[f"bitmap-{picture_id}.bmp"] = arrow(redo, has_steps)
    _pictures.write_pictures(folder, pictures)


if __name__ == "__main__":
    main()
