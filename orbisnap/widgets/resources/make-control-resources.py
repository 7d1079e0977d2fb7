#!/usr/bin/env python3
"""Writes the pictures of the tool bars' buttons into this folder (magenta is never used: these
pictures are blended through masks, white keeping the picture and black showing the background).

- bitmap-10043.bmp, bitmap-10038.bmp, bitmap-10040.bmp: the full-screen button, normal, disabled
  and hot: strips of eight 24 x 24 frames, each frame the same picture (a screen with four arrows
  pointing to its corners); bitmap-10036.bmp, bitmap-10041.bmp, bitmap-10042.bmp their masks.
- bitmap-10035.bmp (horizontal) and bitmap-10034.bmp (vertical): the collapse button, three 8 x 8
  cells (normal, disabled, hot) of a double chevron pointing back; bitmap-10045.bmp and
  bitmap-10046.bmp their masks.
- bitmap-814.bmp: the expand button of a multi-choice button's palette, three 16 x 16 frames
  (normal, disabled, hot) of a double chevron pointing on, and bitmap-10044.bmp its mask.

Run: python3 make-control-resources.py
"""
import os
import runpy
import types

HERE = os.path.dirname(os.path.abspath(__file__))
spin = types.SimpleNamespace(**runpy.run_path(os.path.join(HERE, "make-spin-resources.py")))

BLACK, WHITE = (0, 0, 0), (255, 255, 255)
NORMAL, DISABLED, HOT = (0, 0, 0), (128, 128, 128), (0, 0, 192)


def full_screen_cells():
    """The set pixels of one 24 x 24 frame: a screen outline and four corner arrows."""
    cells = set()
    for x in range(6, 18):
        cells.update({(x, 7), (x, 16)})
    for y in range(7, 17):
        cells.update({(6, y), (17, y)})
    for i in range(5):  # diagonals from the screen's corners outward
        cells.update({(4 - i, 5 - i), (19 + i, 5 - i), (4 - i, 18 + i), (19 + i, 18 + i)})
    for i in range(3):  # arrow heads in the corners
        cells.update({(i, 1), (1, i), (23 - i, 1), (22, i), (i, 22), (1, 23 - i), (23 - i, 22), (22, 23 - i)})
    return cells


def chevrons(vertical):
    """A double chevron in an 8 x 8 cell pointing left (or up when vertical)."""
    cells = set()
    for start in (1, 4):
        for d in range(-2, 3):
            cells.add((start + abs(d), 3 + d))
    if vertical:
        cells = {(y, x) for x, y in cells}
    return cells


def expand_cells():
    """A double chevron in a 16 x 16 frame pointing right, two pixels thick."""
    cells = set()
    for start in (3, 8):
        for d in range(-4, 5):
            for thick in (0, 1):
                cells.add((start + 4 - abs(d) + thick, 7 + d))
    return cells


def strip(cells, size, colours, background):
    width, height = size * len(colours), size
    pixels = [[background] * width for _ in range(height)]
    for frame, colour in enumerate(colours):
        for x, y in cells:
            pixels[y][frame * size + x] = colour
    return pixels


def write(name, pixels):
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(spin.bmp(pixels))


if __name__ == "__main__":
    screen = full_screen_cells()
    for picture, mask, colour in ((10043, 10036, NORMAL), (10038, 10041, DISABLED), (10040, 10042, HOT)):
        write(f"bitmap-{picture}.bmp", strip(screen, 24, [colour] * 8, WHITE))
        write(f"bitmap-{mask}.bmp", strip(screen, 24, [WHITE] * 8, BLACK))
    expand = expand_cells()
    write("bitmap-814.bmp", strip(expand, 16, [NORMAL, DISABLED, HOT], WHITE))
    write("bitmap-10044.bmp", strip(expand, 16, [WHITE] * 3, BLACK))
    for picture, mask, vertical in ((10035, 10045, False), (10034, 10046, True)):
        cells = chevrons(vertical)
        write(f"bitmap-{picture}.bmp", strip(cells, 8, [NORMAL, DISABLED, HOT], WHITE))
        write(f"bitmap-{mask}.bmp", strip(cells, 8, [WHITE] * 3, BLACK))
