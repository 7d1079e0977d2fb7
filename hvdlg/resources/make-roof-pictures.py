#!/usr/bin/env python3
"""Draws the pictures of the roof dialogs into a folder, beside make-pictures.py's: the eaves
representations of the picture radios (bitmap-152, 153, 155, 156: rafter head, then three
cornice boxes) and the purlin-head forms (bitmap-262 square, 260 chamfered, 261 rounded), each
30 x 30 with 8 bits and a small palette, a section through the eaves seen from the gable.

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


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    pictures = {f"bitmap-{picture_id}.bmp": eaves(kind) for kind, picture_id in enumerate((152, 153, 155, 156))}
    pictures.update({f"bitmap-{picture_id}.bmp": purlin_head(kind)
                     for kind, picture_id in enumerate((262, 260, 261))})
    _pictures.write_pictures(folder, pictures)


if __name__ == "__main__":
    main()
