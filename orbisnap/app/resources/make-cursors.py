#!/usr/bin/env python3
"""Writes the wizard's cursors (32 x 32, 32 bits) into this folder.

- cursor-135.cur: the hand shown while a preview is turned or moved with the left button; hot spot
  in the palm (15, 15).
- cursor-10021.cur: an arrow with a plus, while a dragged image is over a place that takes it.
- cursor-804.cur: an arrow with a barred circle, while a dragged image is over a place that does
  not take it.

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


def hand(p, c, w):
    # Four fingers over a palm, the thumb to the left.
    for x, top in ((10, 6), (14, 4), (18, 5), (22, 8)):
        p.line(x, top, x, 16, c, w)
    p.line(10, 6, 14, 4, c, w)
    p.line(22, 8, 22, 22, c, w)
    p.line(10, 16, 6, 12, c, w)
    p.line(6, 12, 4, 14, c, w)
    p.line(4, 14, 11, 26, c, w)
    p.line(11, 26, 20, 26, c, w)
    p.line(20, 26, 22, 22, c, w)


if __name__ == "__main__":
    for name, draw, hot in (("cursor-135.cur", hand, (15, 15)),
                            ("cursor-10021.cur", cursors.drop, (2, 2)),
                            ("cursor-804.cur", cursors.no_drop, (2, 2))):
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(cursors.cursor_file(cursors.stroked(draw), hot))
