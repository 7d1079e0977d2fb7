#!/usr/bin/env python3
"""Draws the dialog library's pictures into a folder: the start-up picture (bitmap-128.bmp,
464 x 315, 8 bits with a palette), its logo band (bitmap-195.bmp, 63 x 20), the tab icon
(icon-187.ico, 16 x 16) and the library's cursor (cursor-166.cur, 32 x 32).

The build runs it: python3 make-pictures.py OUTPUT_FOLDER. Later folders add their pictures here.
"""
import os
import struct
import sys


def bmp_8bit(width, height, palette, pixel):
    """A BMP file of 8 bits per pixel: palette is a list of (r, g, b), pixel(x, y) an index."""
    stride = (width + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytes(pixel(x, y) for x in range(width))
        rows.append(row + b"\0" * (stride - width))
    bits = b"".join(rows)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(bits), 2835, 2835, len(palette), 0)
    offset = 14 + len(header) + len(table)
    return struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset) + header + table + bits


def startup_picture():
    """A house under an evening sky: a gradient of 200 blues, then the house's own colours."""
    sky = [(40 + i // 2, 70 + i // 2, 120 + i * 3 // 5) for i in range(200)]
    house = [(250, 245, 235), (150, 50, 40), (60, 60, 70), (250, 210, 90), (70, 120, 60)]
    palette = sky + house
    wall, roof, dark, light, grass = range(200, 205)

    def pixel(x, y):
        if y > 270:
            return grass
        roof_top = 120 + abs(x - 140) * 3 // 4
        if 60 <= x <= 220 and roof_top <= y < 190:
            return roof
        if 80 <= x <= 200 and 190 <= y <= 270:
            if 100 <= x <= 130 and 205 <= y <= 235:
                return light
            if 155 <= x <= 180 and 220 <= y <= 270:
                return dark
            return wall
        return y * 199 // 315

    return bmp_8bit(464, 315, palette, pixel)


def logo_band():
    """A band of three roof outlines on white."""
    palette = [(255, 255, 255), (150, 50, 40), (60, 60, 70)]

    def pixel(x, y):
        for start in (2, 22, 42):
            peak = start + 9
            if start <= x <= start + 18 and y >= 4 and abs(y - (4 + abs(x - peak))) <= 1:
                return 1
        return 2 if y >= 18 else 0

    return bmp_8bit(63, 20, palette, pixel)


def icon_or_cursor(kind, size, hotspot, inside):
    """An ICO (kind 1) or CUR (kind 2) file of one 32-bit image; inside(x, y) gives (r, g, b) or None."""
    colour = b""
    mask_stride = ((size + 31) // 32) * 4
    mask = b""
    for y in range(size - 1, -1, -1):
        bits = 0
        for x in range(size):
            c = inside(x, y)
            if c is None:
                colour += b"\0\0\0\0"
                bits |= 1 << (mask_stride * 8 - 1 - x)  # transparent
            else:
                colour += struct.pack("<BBBB", c[2], c[1], c[0], 255)
        mask += bits.to_bytes(mask_stride, "big")
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    image = header + colour + mask
    planes, bpp = (hotspot if kind == 2 else (1, 32))
    entry = struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, planes, bpp, len(image), 22)
    return struct.pack("<HHH", 0, kind, 1) + entry + image


def tab_icon():
    def inside(x, y):
        if y >= 7 and 3 <= x <= 12 and y <= 14:
            return (250, 245, 235) if not (7 <= x <= 8 and y >= 11) else (60, 60, 70)
        if y < 7 and abs(x - 7.5) <= y + 1 and y >= 1:
            return (150, 50, 40)
        return None

    return icon_or_cursor(1, 16, None, inside)


def cursor():
    """A hand-drawn cross with a small roof, hot spot at its centre."""
    def inside(x, y):
        if (x == 16 and 4 <= y <= 28) or (y == 16 and 4 <= x <= 28):
            return (0, 0, 0)
        if (x in (15, 17) and 4 <= y <= 28) or (y in (15, 17) and 4 <= x <= 28):
            return (255, 255, 255)
        return None

    return icon_or_cursor(2, 32, (16, 16), inside)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    pictures = {
        "bitmap-128.bmp": startup_picture(),
        "bitmap-195.bmp": logo_band(),
        "icon-187.ico": tab_icon(),
        "cursor-166.cur": cursor(),
    }
    for name, data in pictures.items():
        path = os.path.join(folder, name)
        with open(path + ".tmp", "wb") as out:
            out.write(data)
        os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main()
