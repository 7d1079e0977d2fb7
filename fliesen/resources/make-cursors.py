#!/usr/bin/env python3
"""Writes the tile window's mode cursors (cursor-36xx.cur, 32 x 32, 32 bits) into this folder.

Each picture is drawn here from lines and circles: black strokes on a white halo, so that the
cursor shows on light and dark plans alike. Run: python3 make-cursors.py
"""
import math
import os
import struct

SIZE = 32


class Picture:
    def __init__(self):
        self.pixels = [[None] * SIZE for _ in range(SIZE)]  # None: transparent

    def dot(self, x, y, colour, width):
        r = width // 2
        for yy in range(y - r, y - r + width):
            for xx in range(x - r, x - r + width):
                if 0 <= xx < SIZE and 0 <= yy < SIZE:
                    self.pixels[yy][xx] = colour

    def line(self, x0, y0, x1, y1, colour=(0, 0, 0), width=1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.dot(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour, width)

    def circle(self, cx, cy, r, colour=(0, 0, 0), width=1, start=0, end=360):
        for a in range(start, end + 1, 3):
            self.dot(round(cx + r * math.cos(math.radians(a))), round(cy - r * math.sin(math.radians(a))), colour, width)


def stroked(draw):
    """The shape in white, three pixels wide, under the same shape in black."""
    picture = Picture()
    draw(picture, (255, 255, 255), 3)
    draw(picture, (0, 0, 0), 1)
    return picture


def crosshair(p, c, w):
    p.line(16, 4, 16, 28, c, w)
    p.line(4, 16, 28, 16, c, w)


def origin(p, c, w):
    crosshair(p, c, w)
    p.circle(16, 16, 5, c, w)


def rotation(p, c, w):
    crosshair(p, c, w)
    p.circle(16, 16, 10, c, w, 20, 160)
    p.line(26, 10, 23, 6, c, w)


def plain_cross(p, c, w):
    p.line(16, 8, 16, 24, c, w)
    p.line(8, 16, 24, 16, c, w)


def arrow(p, c, w):
    p.line(2, 2, 2, 20, c, w)
    p.line(2, 2, 14, 14, c, w)
    p.line(2, 20, 7, 15, c, w)
    p.line(7, 15, 14, 14, c, w)


def no_drop(p, c, w):
    arrow(p, c, w)
    p.circle(22, 22, 7, c, w)
    p.line(17, 27, 27, 17, c, w)


def drop(p, c, w):
    arrow(p, c, w)
    for y in (16, 28):
        p.line(16, y, 28, y, c, w)
    for x in (16, 28):
        p.line(x, 16, x, 28, c, w)


def zoom(p, c, w):
    p.circle(12, 12, 8, c, w)
    p.line(18, 18, 28, 28, c, w + 1)
    p.line(8, 12, 16, 12, c, w)


def vertex_ctrl(p, c, w):
    vertex(p, c, w)
    p.line(24, 20, 24, 30, c, w)
    p.line(19, 25, 29, 25, c, w)


def vertex(p, c, w):
    p.line(2, 2, 2, 16, c, w)
    p.line(2, 2, 12, 12, c, w)
    for y in (10, 18):
        p.line(10, y, 18, y, c, w)
    for x in (10, 18):
        p.line(x, 10, x, 18, c, w)


def pencil(p, c, w):
    p.line(4, 28, 26, 6, c, w)
    p.line(8, 28, 28, 8, c, w)
    p.line(4, 28, 8, 28, c, w)


CURSORS = {  # id: (picture, hot spot)
    3600: (origin, (16, 16)),
    3601: (rotation, (16, 16)),
    3602: (plain_cross, (16, 16)),
    3603: (no_drop, (2, 2)),
    3604: (drop, (2, 2)),
    3605: (zoom, (12, 12)),
    3606: (vertex_ctrl, (2, 2)),
    3607: (vertex, (2, 2)),
    3608: (pencil, (4, 28)),
}


def cursor_file(picture, hot):
    colour = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):  # bottom-up
        bits = 0
        for x in range(SIZE):
            pixel = picture.pixels[y][x]
            if pixel is None:
                colour += bytes((0, 0, 0, 0))
                bits |= 1 << (31 - x)  # transparent
            else:
                colour += bytes((pixel[2], pixel[1], pixel[0], 255))
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    image = header + colour + mask
    directory = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hot[0], hot[1], len(image), 22)
    return directory + image


def icon_file(draw):
    """An icon file of what `draw` draws: a cursor file whose type is 1, and whose two hot-spot
    fields hold the planes (1) and the bits a pixel (32)."""
    picture = Picture()
    draw(picture)
    data = bytearray(cursor_file(picture, (1, 32)))
    data[2:4] = struct.pack("<H", 1)
    return bytes(data)


if __name__ == "__main__":
    folder = os.path.dirname(os.path.abspath(__file__))
    for number, (draw, hot) in CURSORS.items():
        with open(os.path.join(folder, f"cursor-{number}.cur"), "wb") as out:
            out.write(cursor_file(stroked(draw), hot))
