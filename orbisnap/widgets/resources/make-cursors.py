#!/usr/bin/env python3
"""Writes the widget set's cursors (32 x 32, 32 bits) into this folder.

- cursor-10001.cur: the pan cursor shown while a widget's content is dragged with Alt and the
  left button: four arrows from a centre, hot spot at the centre (15, 15).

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


def pan(p, c, w):
    p.line(15, 3, 15, 27, c, w)
    p.line(3, 15, 27, 15, c, w)
    for (x0, y0), (x1, y1), (x2, y2) in (
        ((11, 7), (15, 3), (19, 7)),
        ((11, 23), (15, 27), (19, 23)),
        ((7, 11), (3, 15), (7, 19)),
        ((23, 11), (27, 15), (23, 19)),
    ):
        p.line(x0, y0, x1, y1, c, w)
        p.line(x1, y1, x2, y2, c, w)


if __name__ == "__main__":
    with open(os.path.join(HERE, "cursor-10001.cur"), "wb") as out:
        out.write(cursors.cursor_file(cursors.stroked(pan), (15, 15)))
