#!/usr/bin/env python3
"""Draws the shell extension's icons and bitmaps (python3 make-pictures.py, in this folder).

Each picture is a few filled polygons in a unit square, sampled at every pixel: the 16-colour
entries take the colour at the pixel's centre from the standard 16-colour palette; the 256-colour
ones average 4 x 4 samples and take the nearest colour of a 6 x 6 x 6 cube with a grey ramp. Icons
are written with uncompressed (BMP) entries and a transparency mask; bitmaps as BMP files.
"""
import struct

# The standard 16-colour palette, as (r, g, b).
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
       (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
       (255, 0, 255), (0, 255, 255), (255, 255, 255)]
CUBE = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
CUBE += [(v, v, v) for v in range(8, 248, 6)][:256 - len(CUBE)]
CUBE += [(0, 0, 0)] * (256 - len(CUBE))

# Shapes: (colour, [(x, y), ...]) in the unit square, y down, drawn in order.
OBJECT = [  # a box seen from above and the front left
    ((60, 90, 200), [(0.50, 0.06), (0.94, 0.28), (0.50, 0.50), (0.06, 0.28)]),
    ((30, 50, 140), [(0.06, 0.28), (0.50, 0.50), (0.50, 0.94), (0.06, 0.72)]),
    ((110, 150, 240), [(0.50, 0.50), (0.94, 0.28), (0.94, 0.72), (0.50, 0.94)]),
]
PROJECT = [  # a house with a red roof, a door and a window
    ((230, 220, 190), [(0.16, 0.46), (0.84, 0.46), (0.84, 0.94), (0.16, 0.94)]),
    ((200, 30, 30), [(0.50, 0.06), (0.96, 0.50), (0.04, 0.50)]),
    ((120, 70, 30), [(0.24, 0.64), (0.42, 0.64), (0.42, 0.94), (0.24, 0.94)]),
    ((60, 140, 220), [(0.54, 0.60), (0.76, 0.60), (0.76, 0.78), (0.54, 0.78)]),
]
SCENE = [  # a room: back wall, floor and a green block standing on it
    ((200, 220, 250), [(0.04, 0.04), (0.96, 0.04), (0.96, 0.60), (0.04, 0.60)]),
    ((150, 110, 70), [(0.04, 0.60), (0.96, 0.60), (0.96, 0.96), (0.04, 0.96)]),
    ((40, 150, 60), [(0.30, 0.40), (0.62, 0.40), (0.62, 0.80), (0.30, 0.80)]),
    ((20, 100, 40), [(0.62, 0.40), (0.72, 0.34), (0.72, 0.72), (0.62, 0.80)]),
]
MARK = [  # a folder tab on a yellow folder, with a black edge
    ((0, 0, 0), [(0.0, 0.1), (0.45, 0.1), (0.55, 0.3), (1.0, 0.3), (1.0, 1.0), (0.0, 1.0)]),
    ((255, 255, 0), [(0.1, 0.2), (0.4, 0.2), (0.5, 0.4), (0.9, 0.4), (0.9, 0.9), (0.1, 0.9)]),
]
BACKGROUND = [((255, 255, 255), [(0, 0), (1, 0), (1, 1), (0, 1)])]
FRAME = [((128, 128, 128), [(0, 0), (1, 0), (1, 1), (0, 1)]),
         ((255, 255, 255), [(0.02, 0.02), (0.98, 0.02), (0.98, 0.98), (0.02, 0.98)])]


def inside(x, y, polygon):
    result = False
    j = len(polygon) - 1
    for i in range(len(polygon)):
        (xi, yi), (xj, yj) = polygon[i], polygon[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def sample(shapes, x, y):
    colour = None
    for fill, polygon in shapes:
        if inside(x, y, polygon):
            colour = fill
    return colour


def nearest(colour, palette):
    return min(range(len(palette)), key=lambda i: sum((a - b) ** 2 for a, b in zip(colour, palette[i])))


def render(shapes, width, height, palette, smooth):
    """Rows top-down of (palette index, opaque)."""
    rows = []
    steps = 4 if smooth else 1
    for py in range(height):
        row = []
        for px in range(width):
            seen = []
            for sy in range(steps):
                for sx in range(steps):
                    c = sample(shapes, (px + (sx + 0.5) / steps) / width, (py + (sy + 0.5) / steps) / height)
                    if c:
                        seen.append(c)
            if not seen or len(seen) * 2 < steps * steps:
                row.append((0, False))
                continue
            mean = tuple(sum(c[k] for c in seen) // len(seen) for k in range(3))
            row.append((nearest(mean, palette), True))
        rows.append(row)
    return rows


def pack_rows(rows, bits):
    """Bottom-up rows of palette indices, each padded to 4 bytes."""
    out = b''
    for row in reversed(rows):
        value, count, line = 0, 0, bytearray()
        for index, _ in row:
            value = (value << bits) | index
            count += bits
            if count == 8:
                line.append(value)
                value, count = 0, 0
        if count:
            line.append(value << (8 - count))
        while len(line) % 4:
            line.append(0)
        out += bytes(line)
    return out


def pack_mask(rows):
    out = b''
    for row in reversed(rows):
        line = bytearray((len(row) + 7) // 8)
        for x, (_, opaque) in enumerate(row):
            if not opaque:
                line[x // 8] |= 0x80 >> (x % 8)
        while len(line) % 4:
            line.append(0)
        out += bytes(line)
    return out


def palette_bytes(palette):
    return b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in palette)


def info_header(width, height, bits, colours, image_bytes):
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, image_bytes, 0, 0, colours, 0)


def write_icon(path, shapes, entries):
    """entries: (size, bits) with bits 4 or 8."""
    images = []
    for size, bits in entries:
        palette = VGA if bits == 4 else CUBE
        rows = render(shapes, size, size, palette, bits == 8)
        pixels = pack_rows(rows, bits)
        mask = pack_mask(rows)
        images.append((size, bits, info_header(size, size * 2, bits, len(palette), len(pixels) + len(mask)) +
                       palette_bytes(palette) + pixels + mask))
    data = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bits, image in images:
        data += struct.pack('<BBBBHHII', size % 256, size % 256, 16 if bits == 4 else 0, 0, 1, bits, len(image),
                            offset)
        offset += len(image)
    data += b''.join(image for _, _, image in images)
    with open(path, 'wb') as f:
        f.write(data)


def write_bitmap(path, shapes, width, height, bits):
    palette = VGA if bits == 4 else CUBE
    rows = render(shapes, width, height, palette, bits == 8)
    pixels = pack_rows(rows, bits)
    head = info_header(width, height, bits, len(palette), len(pixels)) + palette_bytes(palette)
    with open(path, 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', 14 + len(head) + len(pixels), 0, 0, 14 + len(head)) + head + pixels)


def inset(shapes, margin):
    return [(c, [(margin + x * (1 - 2 * margin), margin + y * (1 - 2 * margin)) for x, y in p]) for c, p in shapes]


if __name__ == '__main__':
    write_icon('object.ico', OBJECT, [(32, 4), (16, 4), (48, 8), (32, 8), (16, 8)])
    write_icon('project.ico', PROJECT, [(32, 4), (16, 4)])
    write_icon('scene.ico', SCENE, [(32, 4)])
    write_bitmap('object.bmp', FRAME + inset(OBJECT, 0.2), 120, 120, 8)
    write_bitmap('project.bmp', FRAME + inset(PROJECT, 0.2), 176, 176, 8)
    write_bitmap('scene.bmp', FRAME + inset(SCENE, 0.2), 120, 120, 8)
    write_bitmap('folder-mark.bmp', MARK, 11, 11, 4)
    write_bitmap('logo.bmp', BACKGROUND + inset(OBJECT, 0.1), 64, 64, 8)
