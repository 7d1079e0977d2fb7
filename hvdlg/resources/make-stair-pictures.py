#!/usr/bin/env python3
"""Draws the pictures of the railing dialogs into a folder, beside make-pictures.py's: the four
railing types of the picture radios (bitmap-130 softened corners, 131 classic balusters, 132
panel infill, 133 modern horizontal bars; 32 x 32), the railing-height sketch (bitmap-250,
80 x 80, four pixels a cell of the 20 x 20 grid the dialog writes its letter on) and the panel
sketch of the handrail parameters (bitmap-259, 220 x 140 for its 55 x 35 cells), all 8 bits with
a small palette.

The build runs it: python3 make-stair-pictures.py OUTPUT_FOLDER.
"""
import os
import runpy
import sys
import types

_pictures = types.SimpleNamespace(
    **runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-pictures.py")))

PALETTE = [(255, 255, 255), (0, 0, 0), (150, 90, 40), (190, 190, 190), (200, 60, 40), (90, 120, 170)]
WHITE, BLACK, WOOD, GREY, RED, BLUE = range(6)
TYPE_SIZE = 32


def railing_type(kind):
    """0 softened corners, 1 classic, 2 panels, 3 modern; a railing seen from the side."""
    def pixel(x, y):
        if kind == 0 and (x - 6) ** 2 + (y - 9) ** 2 <= 9 and x <= 6 and y <= 9:
            return WOOD  # the rounded corner of the handrail
        if 6 <= y <= 8 and 3 <= x <= 28:
            return WOOD  # handrail
        if x in (3, 4, 27, 28) and 6 <= y <= 28:
            return WOOD  # posts
        if y >= 29:
            return GREY  # the floor
        if kind in (0, 1) and 9 <= y <= 28 and x % 5 == 0 and 5 <= x <= 26:
            return BLACK  # balusters
        if kind == 2 and 11 <= y <= 25 and 7 <= x <= 24:
            return BLUE if x not in (7, 24) and y not in (11, 25) else BLACK
        if kind == 3 and y in (13, 18, 23) and 5 <= x <= 26:
            return BLACK  # horizontal bars
        return WHITE
    return _pictures.bmp_8bit(TYPE_SIZE, TYPE_SIZE, PALETTE, pixel)


def height_sketch():
    """Steps rising to the right with a post and the handrail; the height h beside the post."""
    cell = 4
    size = 20 * cell

    def pixel(x, y):
        cx, cy = x / cell, 20 - (y + 0.5) / cell  # cells from the bottom left
        step = int(cx // 4)
        if cy <= step * 2 + 2 and cx >= 6:
            return GREY  # the steps
        if 9 <= cx <= 10 and cy <= 17:
            return WOOD  # the post
        if abs(cy - (15 + (cx - 9) * 0.5)) <= 0.5 and cx >= 6:
            return WOOD  # the handrail
        if 6 <= cx <= 6.3 and 2 <= cy <= 15:
            return RED  # the height h, written at cell (3, 7)
        return WHITE
    return _pictures.bmp_8bit(size, size, PALETTE, pixel)


def panel_sketch():
    """A railing with two panels from above: the panel interval e at the top right, the stringer
    and the nosing distance a at the bottom left."""
    cell = 4
    width, height = 55 * cell, 35 * cell

    def pixel(x, y):
        cx, cy = x / cell, 35 - (y + 0.5) / cell
        if 2 <= cy <= 3:
            return WOOD  # the stringer
        if 8 <= cx <= 9 and 4 <= cy <= 6:
            return RED  # the distance a to the nosing
        if 4 <= cy <= 26 and any(abs(cx - post) <= 0.7 for post in (10, 30, 50)):
            return WOOD  # posts
        if 6 <= cy <= 24 and (12 <= cx <= 28 or 32 <= cx <= 48):
            return BLUE  # panels
        if 26 <= cy <= 27 and 9 <= cx <= 51:
            return WOOD  # the handrail
        if 28 <= cy <= 28.3 and 30 <= cx <= 50:
            return RED  # the interval e
        return WHITE
    return _pictures.bmp_8bit(width, height, PALETTE, pixel)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    pictures = {f"bitmap-{130 + kind}.bmp": railing_type(kind) for kind in range(4)}
    pictures["bitmap-250.bmp"] = height_sketch()
    pictures["bitmap-259.bmp"] = panel_sketch()
    _pictures.write_pictures(folder, pictures)


if __name__ == "__main__":
    main()
