#!/usr/bin/env python3
"""Writes the pin button's icons (32 x 32, 32 bits) into this folder.

- icon-10007.ico: the pin lying on its side, the sheet hides by itself;
- icon-10008.ico: the pin pushed in, seen from above, the sheet stays.

The pin fills the top left 18 x 18 pixels, the part a 20 x 20 button shows. Drawn and written by
the tile engine's cursor script, which this one reuses (an icon file differs from a cursor file
only in its type and in the two fields that hold a cursor's hot spot). Run: python3 make-icons.py
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
WRITER = os.path.join(HERE, "..", "..", "..", "fliesen", "resources", "make-cursors.py")

writer = importlib.util.spec_from_file_location("cursor_writer", WRITER)
cursors = importlib.util.module_from_spec(writer)
writer.loader.exec_module(cursors)

DARK = (40, 40, 40)
HEAD = (200, 40, 40)


def lying(p):
    p.line(2, 9, 8, 9, DARK)  # the needle
    for x in range(8, 11):
        p.line(x, 5, x, 13, HEAD)  # the plate
    for y in range(7, 12):
        p.line(11, y, 15, y, HEAD)  # the head
    p.line(16, 6, 16, 12, DARK)


def pushed(p):
    p.circle(9, 9, 6, DARK)
    for r in range(1, 6):
        p.circle(9, 9, r, HEAD)
    p.dot(9, 9, DARK, 2)


if __name__ == "__main__":
    for number, draw in {10007: lying, 10008: pushed}.items():
        with open(os.path.join(HERE, f"icon-{number}.ico"), "wb") as out:
            out.write(cursors.icon_file(draw))
