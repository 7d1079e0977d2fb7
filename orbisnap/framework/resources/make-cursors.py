#!/usr/bin/env python3
"""Writes the framework's cursors (32 x 32, 32 bits) into this folder.

- cursor-10005.cur: the default arrow of framework windows, hot spot at its tip (1, 1);
- cursor-10018.cur: the rubber band's cross with a dotted corner rectangle, hot spot (15, 15).

Black strokes on a white halo, drawn and written by the tile engine's cursor script, which this one
reuses. Run: python3 make-cursors.py
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
WRITER = os.path.join(HERE, "..", "..", "..", "fliesen", "resources", "make-cursors.py")

writer = importlib.util.spec_from_file_location("cursor_writer", WRITER)
cursors = importlib.util.module_from_spec(writer)
writer.loader.exec_module(cursors)


def arrow(p, c, w):
    outline = [(1, 1), (1, 22), (6, 17), (10, 26), (13, 25), (9, 16), (16, 16), (1, 1)]
    for (x0, y0), (x1, y1) in zip(outline, outline[1:]):
        p.line(x0, y0, x1, y1, c, w)


def band(p, c, w):
    p.line(15, 4, 15, 26, c, w)
    p.line(4, 15, 26, 15, c, w)
    for i in range(19, 31, 2):
        for x, y in ((i, 19), (i, 30), (19, i), (30, i)):
            p.dot(x, y, c, w)


if __name__ == "__main__":
    for number, (draw, hot) in {10005: (arrow, (1, 1)), 10018: (band, (15, 15))}.items():
        with open(os.path.join(HERE, f"cursor-{number}.cur"), "wb") as out:
            out.write(cursors.cursor_file(cursors.stroked(draw), hot))
