#!/usr/bin/env python3
"""Writes the explorer window's icon and its help cursor (32 x 32, 32 bits) into this folder.

- icon-10251.ico: the window's icon, a blue cube in front of a folder;
- cursor-15003.cur: the cursor of the context-help mode, an arrow with a question mark; hot spot at
  the arrow's tip (2, 2).

Drawn and written by the tile engine's cursor script, which this one reuses (an icon file differs
from a cursor file only in its type and in the two fields that hold a cursor's hot spot).
Run: python3 make-icons.py
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
WRITER = os.path.join(HERE, "..", "..", "fliesen", "resources", "make-cursors.py")

writer = importlib.util.spec_from_file_location("cursor_writer", WRITER)
cursors = importlib.util.module_from_spec(writer)
writer.loader.exec_module(cursors)

FOLDER = (240, 200, 80)
FOLDER_EDGE = (176, 136, 32)
CUBE = (48, 96, 192)
CUBE_TOP = (96, 144, 224)
CUBE_SIDE = (32, 64, 144)


def catalogue(p):
    for y in range(6, 27):
        p.line(2, y, 29, y, FOLDER)
    p.line(2, 4, 12, 4, FOLDER_EDGE, 2)
    for x0, y0, x1, y1 in ((2, 6, 29, 6), (2, 26, 29, 26), (2, 6, 2, 26), (29, 6, 29, 26)):
        p.line(x0, y0, x1, y1, FOLDER_EDGE)
    for y in range(14, 30):
        p.line(10, y, 24, y, CUBE)
    for y in range(10, 14):
        p.line(14 - (y - 10), y, 28 - (y - 10), y, CUBE_TOP)
    for x in range(25, 29):
        p.line(x, 10 + (28 - x), x, 26, CUBE_SIDE)


def help_arrow(p, c, w):
    cursors.arrow(p, c, w)
    p.circle(22, 12, 4, c, w, -60, 180)
    p.line(24, 15, 22, 18, c, w)
    p.line(22, 18, 22, 21, c, w)
    p.dot(22, 25, c, w + 1)


if __name__ == "__main__":
    with open(os.path.join(HERE, "icon-10251.ico"), "wb") as out:
        out.write(cursors.icon_file(catalogue))
    with open(os.path.join(HERE, "cursor-15003.cur"), "wb") as out:
        out.write(cursors.cursor_file(cursors.stroked(help_arrow), (2, 2)))
