#!/usr/bin/env python3
"""Draws the pictures of the catalogue stair dialogs into a folder, beside make-pictures.py's:

- the plan-model picker's tree icons (16 x 16): icon-131 the catalogue, icon-132 a category
  (a folder), icon-133 a shape (a folder with a stair outline), icon-134 a plan form (a sheet
  with a stair plan);
- the catalogue dialog's picture buttons (8 bits, 20 x 18): bitmap-135 the list-mode switch,
  bitmap-223 and bitmap-137 walking up to the left and to the right, and the texture targets
  bitmap-218 steps, 222 handrail, 221 sleeves, 219 bars, 220 posts, 143 bolts.

The build runs it: python3 make-catalogue-stair-pictures.py OUTPUT_FOLDER.
"""
import os
import runpy
import sys
import types

_pictures = types.SimpleNamespace(
    **runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-pictures.py")))

PALETTE = [(212, 208, 200), (0, 0, 0), (150, 90, 40), (128, 128, 128), (200, 60, 40), (90, 120, 170),
           (255, 255, 255)]
FACE, BLACK, WOOD, GREY, RED, BLUE, WHITE = range(7)
BUTTON_W, BUTTON_H = 20, 18

FOLDER = (220, 180, 60)
PAPER = (250, 250, 245)
INK = (60, 60, 70)


def catalogue_icon():
    """A closed book: the catalogue of the maker."""
    def inside(x, y):
        if 3 <= x <= 12 and 1 <= y <= 14:
            return (150, 50, 40) if x > 4 else (100, 30, 25)
        return None
    return _pictures.icon_or_cursor(1, 16, None, inside)


def folder_icon(stair):
    """A folder; with a small flight of steps on it for a shape."""
    def inside(x, y):
        if stair and 6 <= x <= 13 and 7 <= y <= 12 and y >= 13 - (x - 5):
            return INK
        if 1 <= x <= 6 and 2 <= y <= 3:
            return FOLDER
        if 1 <= x <= 14 and 4 <= y <= 13:
            return FOLDER if (x not in (1, 14) and y not in (4, 13)) else (150, 120, 30)
        return None
    return _pictures.icon_or_cursor(1, 16, None, inside)


def plan_icon():
    """A sheet with the plan of a quarter-turn stair."""
    def inside(x, y):
        if not (2 <= x <= 13 and 1 <= y <= 14):
            return None
        if x in (2, 13) or y in (1, 14):
            return INK
        if 4 <= x <= 6 and 3 <= y <= 12 and y % 2 == 0:
            return INK  # the treads of the flight
        if 4 <= x <= 11 and 10 <= y <= 12 and x % 2 == 1:
            return INK
        return PAPER
    return _pictures.icon_or_cursor(1, 16, None, inside)


def button(draw):
    """A 20 x 18 button face; draw(x, y) gives a palette index or None for the face."""
    def pixel(x, y):
        c = draw(x, y)
        return FACE if c is None else c
    return _pictures.bmp_8bit(BUTTON_W, BUTTON_H, PALETTE, pixel)


def list_mode(x, y):
    """Lines of a list beside small squares."""
    if y in (4, 8, 12) and 4 <= x <= 6:
        return BLUE
    if y in (4, 8, 12) and 8 <= x <= 15:
        return BLACK
    return None


def walking(left):
    """A flight seen from above with an arrow turning left or right at its top."""
    def draw(x, y):
        mx = x if not left else BUTTON_W - 1 - x
        if 8 <= mx <= 11 and 6 <= y <= 16:
            return GREY if y % 2 == 0 else None
        if mx == 9 and 4 <= y <= 15:
            return RED
        if y == 4 and 9 <= mx <= 15:
            return RED
        if 13 <= mx <= 15 and abs(y - 4) <= 15 - mx:
            return RED  # the arrow head
        return None
    return draw


def steps(x, y):
    tread = (x - 2) // 4
    if 2 <= x <= 17 and y >= 15 - tread * 3 and y <= 15:
        return WOOD
    return None


def handrail(x, y):
    if abs(y - (12 - (x - 2) * 0.5)) <= 1 and 2 <= x <= 17:
        return WOOD
    return None


def sleeves(x, y):
    if x in (5, 14) and 2 <= y <= 15:
        return GREY
    if 3 <= x <= 7 and 8 <= y <= 10 or 12 <= x <= 16 and 8 <= y <= 10:
        return BLUE
    return None


def bars(x, y):
    if x % 4 == 2 and 2 <= x <= 17 and 3 <= y <= 15:
        return BLACK
    return None


def posts(x, y):
    if 8 <= x <= 11 and 2 <= y <= 15:
        return WOOD
    if 6 <= x <= 13 and y == 15:
        return BLACK
    return None


def bolts(x, y):
    if (x - 9.5) ** 2 + (y - 5) ** 2 <= 9:
        return GREY
    if 8 <= x <= 11 and 7 <= y <= 15:
        return BLACK if y % 2 == 0 else GREY
    return None


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    pictures = {
        "icon-131.ico": catalogue_icon(),
        "icon-132.ico": folder_icon(False),
        "icon-133.ico": folder_icon(True),
        "icon-134.ico": plan_icon(),
        "bitmap-135.bmp": button(list_mode),
        "bitmap-223.bmp": button(walking(True)),
        "bitmap-137.bmp": button(walking(False)),
        "bitmap-218.bmp": button(steps),
        "bitmap-222.bmp": button(handrail),
        "bitmap-221.bmp": button(sleeves),
        "bitmap-219.bmp": button(bars),
        "bitmap-220.bmp": button(posts),
        "bitmap-143.bmp": button(bolts),
    }
    _pictures.write_pictures(folder, pictures)


if __name__ == "__main__":
    main()
