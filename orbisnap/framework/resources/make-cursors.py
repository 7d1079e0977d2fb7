#!/usr/bin/env python3
"""Writes the framework's cursors (32 x 32, 32 bits) into this folder.

- cursor-10005.cur: the default arrow of framework windows, hot spot at its tip (1, 1);
- cursor-10018.cur: the rubber band's cross with a dotted corner rectangle, hot spot (15, 15).

Black strokes on a white halo, so that they show on light and dark pictures alike.
Run: python3 make-cursors.py
"""
import os
import struct

SIZE = 32


def blank():
    return [[None] * SIZE for _ in range(SIZE)]  # None: transparent


def plot(pixels, points, width, colour):
    r = width // 2
    for x, y in points:
        for yy in range(y - r, y - r + width):
            for xx in range(x - r, x - r + width):
                if 0 <= xx < SIZE and 0 <= yy < SIZE:
                    pixels[yy][xx] = colour


def line(x0, y0, x1, y1):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    return [(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps)) for i in range(steps + 1)]


def stroked(points):
    pixels = blank()
    plot(pixels, points, 3, (255, 255, 255))
    plot(pixels, points, 1, (0, 0, 0))
    return pixels


def arrow():
    outline = [(1, 1), (1, 22), (6, 17), (10, 26), (13, 25), (9, 16), (16, 16), (1, 1)]
    points = []
    for (x0, y0), (x1, y1) in zip(outline, outline[1:]):
        points += line(x0, y0, x1, y1)
    return stroked(points)


def band():
    points = line(15, 4, 15, 26) + line(4, 15, 26, 15)
    for x in range(19, 31, 2):
        points += [(x, 19), (x, 30)]
    for y in range(19, 31, 2):
        points += [(19, y), (30, y)]
    return stroked(points)


def cursor_file(pixels, hot):
    colour = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):  # bottom-up
        bits = 0
        for x in range(SIZE):
            pixel = pixels[y][x]
            if pixel is None:
                colour += bytes((0, 0, 0, 0))
                bits |= 1 << (31 - x)  # transparent
            else:
                colour += bytes((pixel[2], pixel[1], pixel[0], 255))
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    image = header + colour + mask
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hot[0], hot[1], len(image), 22)
    return struct.pack("<HHH", 0, 2, 1) + entry + image


if __name__ == "__main__":
    folder = os.path.dirname(os.path.abspath(__file__))
    for number, (picture, hot) in {10005: (arrow(), (1, 1)), 10018: (band(), (15, 15))}.items():
        with open(os.path.join(folder, f"cursor-{number}.cur"), "wb") as out:
            out.write(cursor_file(picture, hot))
