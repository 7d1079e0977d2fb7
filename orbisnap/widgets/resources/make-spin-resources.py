#!/usr/bin/env python3
"""Writes the spin button's pictures into this folder.

- bitmap-818.bmp: the arrow strip, 8-pixel cells on magenta (the transparent colour), 8 x 5 each:
  cells 0, 1, 2 the up arrow normal, disabled and highlighted, cells 4, 5, 6 the down arrow the
  same; cells 3 and 7 stay empty.
- cursor-817.cur: the cursor while a spin button is dragged: a vertical double arrow, hot spot at
  the centre (15, 15), drawn and written by the tile engine's cursor script.

Run: python3 make-spin-resources.py
"""
import importlib.util
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
WRITER = os.path.join(HERE, "..", "..", "..", "fliesen", "resources", "make-cursors.py")

CELL, HEIGHT, CELLS = 8, 5, 8
MAGENTA = (255, 0, 255)
COLOURS = [(0, 0, 0), (128, 128, 128), (0, 0, 192)]  # normal, disabled, highlighted


def strip():
    pixels = [[MAGENTA] * (CELL * CELLS) for _ in range(HEIGHT)]
    for base, up in ((0, True), (4, False)):
        for shade, colour in enumerate(COLOURS):
            left = (base + shade) * CELL
            for row in range(4):  # a triangle 7, 5, 3, 1 wide
                y = 3 - row if up else row + 1
                for x in range(row, 7 - row):
                    pixels[y][left + x] = colour
    return pixels


def bmp(pixels):
    height, width = len(pixels), len(pixels[0])
    stride = (width * 3 + 3) & ~3
    body = b""
    for row in reversed(pixels):  # bottom-up
        line = b"".join(bytes((b, g, r)) for r, g, b in row)
        body += line + b"\0" * (stride - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(body), 0, 0, 14 + len(header)) + header + body


def double_arrow(p, c, w):
    p.line(15, 3, 15, 27, c, w)
    p.line(10, 8, 15, 3, c, w)
    p.line(15, 3, 20, 8, c, w)
    p.line(10, 22, 15, 27, c, w)
    p.line(15, 27, 20, 22, c, w)


if __name__ == "__main__":
    with open(os.path.join(HERE, "bitmap-818.bmp"), "wb") as out:
        out.write(bmp(strip()))
    writer = importlib.util.spec_from_file_location("cursor_writer", WRITER)
    cursors = importlib.util.module_from_spec(writer)
    writer.loader.exec_module(cursors)
    with open(os.path.join(HERE, "cursor-817.cur"), "wb") as out:
        out.write(cursors.cursor_file(cursors.stroked(double_arrow), (15, 15)))
