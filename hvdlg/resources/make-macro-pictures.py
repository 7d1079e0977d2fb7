#!/usr/bin/env python3
"""Draws the pictures of the window-macro editor into a folder, beside make-pictures.py's: the
macro list's folder (bitmap-281.bmp 64 x 64, 282 24 x 24) and macro pictures (283, 284: a window
of two sashes), the sash-profile sketch (bitmap-285.bmp, 150 x 80: a section through frame and
sash, the depth and the overlap marked), and the up and pressed pictures of the list's buttons
(20 x 14): up a folder (286, 287), icons or list (288, 289) and show the chosen macro (408, 407).
All 8 bits with a small palette.

The build runs it: python3 make-macro-pictures.py OUTPUT_FOLDER.
"""
import os
import runpy
import sys
import types

_pictures = types.SimpleNamespace(
    **runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-pictures.py")))

PALETTE = [(192, 192, 192), (0, 0, 0), (255, 255, 255), (230, 190, 80), (150, 90, 40), (150, 200, 240),
           (128, 128, 128), (0, 0, 255)]
GREY, BLACK, WHITE, YELLOW, WOOD, GLASS, DARK, BLUE = range(8)


def scaled(size, inside):
    """A size x size picture of a drawing on a 64 x 64 grid."""
    def pixel(x, y):
        value = inside(x * 64 // size, y * 64 // size)
        return GREY if value is None else value
    return _pictures.bmp_8bit(size, size, PALETTE, pixel)


def folder(x, y):
    """A yellow folder with its tab."""
    if 8 <= x <= 28 and 12 <= y <= 18:
        return BLACK if x in (8, 28) or y == 12 else YELLOW
    if 4 <= x <= 59 and 18 <= y <= 54:
        return BLACK if x in (4, 59) or y in (18, 54) else YELLOW
    return None


def window(x, y):
    """A window of two sashes: frame, sash frames and glass."""
    if not (8 <= x <= 55 and 4 <= y <= 59):
        return None
    if x in (8, 55) or y in (4, 59):
        return BLACK
    if x <= 11 or x >= 52 or y <= 7 or y >= 56 or 30 <= x <= 33:
        return WOOD
    if x in (12, 29, 34, 51) or y in (8, 55):
        return BLACK
    if x <= 14 or x >= 49 or y <= 10 or y >= 53 or 27 <= x <= 36:
        return WHITE
    return GLASS


def profile(x, y):
    """A section through the bottom of frame and sash: the sash sits behind the frame's face by the
    depth and overlaps the frame by the overlap, both marked with a blue dimension line."""
    frame = 20 <= x <= 70 and 30 <= y <= 75
    sash = 55 <= x <= 120 and 10 <= y <= 50
    if (frame and (x in (20, 70) or y in (30, 75))) or (sash and (x in (55, 120) or y in (10, 50))):
        return BLACK
    if sash:
        return WHITE
    if frame:
        return WOOD
    if y == 5 and 20 <= x <= 55:  # depth: frame face to sash face
        return BLUE
    if x in (20, 55) and 3 <= y <= 7:
        return BLUE
    if y == 78 and 55 <= x <= 70:  # overlap of the sash over the frame
        return BLUE
    if x in (55, 70) and 76 <= y <= 79:
        return BLUE
    return None


def sketch():
    return _pictures.bmp_8bit(150, 80, PALETTE, lambda x, y: profile(x, y) or GREY)


def button(pressed, symbol):
    """A 20 x 14 button face, sunk when pressed, with its symbol."""
    def pixel(x, y):
        if x in (0, 19) or y in (0, 13):
            return BLACK
        edge_light = x == 1 or y == 1
        edge_dark = x == 18 or y == 12
        if edge_light:
            return DARK if pressed else WHITE
        if edge_dark:
            return WHITE if pressed else DARK
        shift = 1 if pressed else 0
        return BLACK if symbol(x - shift, y - shift) else GREY
    return _pictures.bmp_8bit(20, 14, PALETTE, pixel)


def arrow_up(x, y):
    """An arrow up with a bend: back to the folder above."""
    return (y >= 3 and abs(x - 10) <= y - 3 and y <= 6) or (x in (10, 11) and 6 <= y <= 10) or \
        (y in (9, 10) and 11 <= x <= 15)


def view_toggle(x, y):
    """Two large squares beside three lines: icons or list."""
    return (4 <= x <= 7 and (3 <= y <= 5 or 8 <= y <= 10)) or (10 <= x <= 15 and y in (3, 6, 9))


def show_chosen(x, y):
    """A line with a marked item: scroll to the chosen macro."""
    return (y in (3, 10) and 4 <= x <= 15) or (5 <= y <= 8 and 4 <= x <= 15 and (x in (4, 15) or y in (5, 8)))


def main():
    folder_path = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder_path, exist_ok=True)
    pictures = {
        "bitmap-281.bmp": scaled(64, folder),
        "bitmap-282.bmp": scaled(24, folder),
        "bitmap-283.bmp": scaled(64, window),
        "bitmap-284.bmp": scaled(24, window),
        "bitmap-285.bmp": sketch(),
        "bitmap-286.bmp": button(False, arrow_up),
        "bitmap-287.bmp": button(True, arrow_up),
        "bitmap-288.bmp": button(False, view_toggle),
        "bitmap-289.bmp": button(True, view_toggle),
        "bitmap-408.bmp": button(False, show_chosen),
        "bitmap-407.bmp": button(True, show_chosen),
    }
    for name, data in pictures.items():
        path = os.path.join(folder_path, name)
        with open(path + ".tmp", "wb") as out:
            out.write(data)
        os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main()
