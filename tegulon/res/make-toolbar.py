#!/usr/bin/env python3
"""Makes Toolbar.bmp: one 16 x 15 picture per tool-bar button of the editor, in the buttons' order.

    python3 make-toolbar.py        (writes Toolbar.bmp beside this script)

Each picture is drawn in the few plain colours of a tool bar of its time, on the bar's grey
(192, 192, 192), which the bar shows through; black outlines keep them readable when a disabled
button draws them faded.
"""
import math
import os
import struct

W, H = 16, 15
FACE = (192, 192, 192)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
YELLOW = (255, 255, 0)
OLIVE = (128, 128, 0)
BLUE = (0, 0, 255)
NAVY = (0, 0, 128)
RED = (255, 0, 0)
GREEN = (0, 160, 0)
TILE = (160, 200, 240)   # a pale blue tile
JOINT = (96, 96, 96)


class Picture:
    def __init__(self):
        self.pixels = [[FACE] * W for _ in range(H)]

    def dot(self, x, y, colour):
        if 0 <= x < W and 0 <= y < H:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, fill=None, outline=BLACK):
        """A rectangle from (x0, y0) to (x1, y1), both corners included."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge and outline:
                    self.dot(x, y, outline)
                elif fill:
                    self.dot(x, y, fill)

    def line(self, x0, y0, x1, y1, colour=BLACK, dash=0):
        """Bresenham's line, both ends included; with dash, `dash` pixels on and `dash` off."""
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        error, step = dx + dy, 0
        while True:
            if not dash or (step // dash) % 2 == 0:
                self.dot(x0, y0, colour)
            step += 1
            if (x0, y0) == (x1, y1):
                return
            e2 = 2 * error
            if e2 >= dy:
                error += dy
                x0 += sx
            if e2 <= dx:
                error += dx
                y0 += sy

    def polygon(self, points, fill=None, outline=BLACK, pattern=None):
        """Fills the pixels whose centres lie inside (even-odd), then draws the outline."""
        if fill or pattern:
            for y in range(H):
                for x in range(W):
                    if inside(points, x + 0.5, y + 0.5):
                        self.dot(x, y, pattern(x, y) if pattern else fill)
        if outline:
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                self.line(ax, ay, bx, by, outline)

    def arc(self, cx, cy, r, start, end, colour=BLACK):
        """The pixels about r from (cx, cy) between the angles start and end (degrees, y up)."""
        for y in range(H):
            for x in range(W):
                dx, dy = x - cx, cy - y
                angle = math.degrees(math.atan2(dy, dx)) % 360
                if abs(math.hypot(dx, dy) - r) <= 0.5 and (start <= angle <= end or start <= angle + 360 <= end):
                    self.dot(x, y, colour)

    def tiles(self, x, y):
        """A tiled surface: pale tiles of 4 pixels with dark joints."""
        return JOINT if x % 4 == 3 or y % 4 == 3 else TILE


def inside(points, px, py):
    crossings = 0
    for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
        if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
            crossings += 1
    return crossings % 2 == 1


def arrow_head(p, x, y, direction, colour=BLACK):
    """A filled head of 3 pixels' reach whose tip is (x, y), pointing left, right, up or down."""
    dx, dy = {"left": (1, 0), "right": (-1, 0), "up": (0, 1), "down": (0, -1)}[direction]
    for k in range(4):
        for s in range(-k, k + 1):
            p.dot(x + dx * k + dy * s, y + dy * k + dx * s, colour)


# ---- the pictures, in the order of the buttons ----

def open_plan(p):  # an open folder
    p.polygon([(0, 3), (5, 3), (6, 4), (12, 4), (12, 12), (0, 12)], fill=OLIVE)
    p.polygon([(3, 7), (15, 7), (12, 12), (0, 12)], fill=YELLOW)


def save_plan(p):  # a floppy disk
    p.rect(1, 1, 14, 13, fill=NAVY)
    p.rect(4, 1, 11, 6, fill=WHITE)
    p.line(5, 3, 10, 3, GREY)
    p.rect(4, 9, 11, 13, fill=GREY)
    p.rect(8, 10, 9, 12, fill=NAVY, outline=NAVY)


def import_drawing(p):  # a drawing sheet with a polyline, and an arrow into it
    p.polygon([(1, 0), (8, 0), (11, 3), (11, 14), (1, 14)], fill=WHITE)
    p.line(8, 0, 8, 3)
    p.line(8, 3, 11, 3)
    p.polygon([(3, 5), (8, 5), (8, 11), (5, 12), (3, 9)], outline=BLUE)
    p.line(15, 8, 12, 8, GREEN)
    p.line(15, 9, 12, 9, GREEN)
    arrow_head(p, 9, 8, "left", GREEN)
    arrow_head(p, 9, 9, "left", GREEN)


def select(p):  # the arrow pointer
    p.polygon([(4, 1), (4, 12), (7, 9), (9, 13), (11, 12), (9, 8), (12, 8)], fill=WHITE)


def cross(p, x, y):
    p.line(x - 2, y, x + 2, y)
    p.line(x, y - 2, x, y + 2)


def free_guide_line(p):  # a guide line through two points
    p.line(0, 14, 15, 0, BLUE, dash=2)
    cross(p, 4, 10)
    cross(p, 11, 3)


def parallel_guide_lines(p):  # a line and its parallel
    p.line(0, 9, 9, 0)
    p.line(0, 10, 9, 1)
    p.line(5, 14, 15, 4, BLUE, dash=2)


def perpendicular_guide_line(p):  # a line and the one at right angles to it
    p.rect(0, 12, 15, 13, fill=BLACK)
    p.line(6, 0, 6, 11, BLUE, dash=2)
    p.rect(7, 8, 10, 11, outline=BLACK)


def horizontal_guide_line(p):
    p.line(3, 7, 12, 7, BLUE, dash=2)
    arrow_head(p, 0, 7, "left", BLUE)
    arrow_head(p, 15, 7, "right", BLUE)


def vertical_guide_line(p):
    p.line(7, 3, 7, 11, BLUE, dash=2)
    arrow_head(p, 7, 0, "up", BLUE)
    arrow_head(p, 7, 14, "down", BLUE)


def rectangle_area(p):  # a tiled rectangle
    p.polygon([(1, 2), (14, 2), (14, 12), (1, 12)], pattern=p.tiles)


def polygon_area(p):  # a tiled polygon
    p.polygon([(1, 13), (1, 5), (7, 1), (14, 5), (12, 13)], pattern=p.tiles)


def texture_origin(p):  # the origin marker of a tiled area: a ring and its two axes
    p.arc(5, 9, 3, 0, 360)
    p.line(9, 9, 12, 9)
    arrow_head(p, 15, 9, "right")
    p.line(5, 5, 5, 4)
    arrow_head(p, 5, 1, "up")


def texture_angle(p):  # a turned tile and the arc of its turn
    p.polygon([(8, 5), (12, 9), (8, 13), (4, 9)], pattern=p.tiles)
    p.arc(8, 9, 6, 30, 180, RED)
    arrow_head(p, 13, 8, "down", RED)


def send_back(p):  # the coloured square goes behind the white one
    p.rect(5, 5, 14, 13, fill=BLUE)
    p.rect(1, 1, 9, 9, fill=WHITE)


def bring_front(p):  # the coloured square comes in front of the white one
    p.rect(1, 1, 9, 9, fill=WHITE)
    p.rect(5, 5, 14, 13, fill=BLUE)


def delete(p):  # a red cross
    for k in range(12):
        for w in (0, 1):
            p.dot(2 + k + w, 1 + k, RED)
            p.dot(12 - k + w, 1 + k, RED)


def zoom(p):  # a magnifying glass
    p.polygon([(3, 1), (7, 1), (9, 3), (9, 7), (7, 9), (3, 9), (1, 7), (1, 3)], fill=WHITE)
    p.line(3, 3, 4, 3, TILE)
    for k in range(5):
        p.rect(9 + k, 9 + k, 10 + k, 10 + k, fill=GREY, outline=BLACK)


def show_all(p):  # the plan in the middle, the window's corners around it
    p.rect(4, 4, 11, 10, fill=TILE)
    for x, y, sx, sy in [(0, 0, 1, 1), (15, 0, -1, 1), (0, 14, 1, -1), (15, 14, -1, -1)]:
        p.line(x, y, x + 3 * sx, y)
        p.line(x, y, x, y + 3 * sy)


def grid(p):  # grid points
    for y in range(1, 14, 3):
        for x in range(1, 14, 3):
            p.rect(x, y, x + 1, y + 1, fill=BLACK)


def show_guide_lines(p):  # guide lines across a plan
    p.rect(0, 0, 15, 14, fill=WHITE)
    p.line(1, 5, 14, 5, BLUE, dash=2)
    p.line(9, 1, 9, 13, BLUE, dash=2)
    p.line(2, 13, 13, 2, BLUE, dash=3)


def show_colours(p):  # four tiles of four colours
    p.rect(1, 1, 7, 6, fill=RED)
    p.rect(8, 1, 14, 6, fill=GREEN)
    p.rect(1, 7, 7, 13, fill=BLUE)
    p.rect(8, 7, 14, 13, fill=YELLOW)


def tile_list(p):  # a list of tiles: a swatch and a name a row
    p.rect(0, 0, 15, 14, fill=WHITE)
    for row, colour in enumerate([TILE, YELLOW, RED]):
        y = 2 + 4 * row
        p.rect(2, y, 4, y + 2, fill=colour)
        p.line(6, y + 1, 13, y + 1, GREY)


PICTURES = [open_plan, save_plan, import_drawing, select, free_guide_line, parallel_guide_lines,
            perpendicular_guide_line, horizontal_guide_line, vertical_guide_line, rectangle_area,
            polygon_area, texture_origin, texture_angle, send_back, bring_front, delete, zoom, show_all,
            grid, show_guide_lines, show_colours, tile_list]


def write_bmp(path, rows):
    """A 24-bit bottom-up Windows bitmap of the rows of (r, g, b) pixels."""
    width, height = len(rows[0]), len(rows)
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        data += line + bytes(stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def main():
    strip = [[] for _ in range(H)]
    for draw in PICTURES:
        picture = Picture()
        draw(picture)
        for y in range(H):
            strip[y] += picture.pixels[y]
    write_bmp(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Toolbar.bmp"), strip)


if __name__ == "__main__":
    main()
