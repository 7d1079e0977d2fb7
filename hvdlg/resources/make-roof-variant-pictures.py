#!/usr/bin/env python3
"""Draws the pictures of the roof variant dialog into a folder, beside make-pictures.py's: for each
roof variant a cross section and a longitudinal section of 200 x 200 pixels (the kicked-eaves
cross section 203 x 200), walls in grey and the roof outline in red on white, with the letters
of the dialog's fields written over them by the dialog (a grid of 59 x 54 cells counted from
the bottom left); and the two alignment pictograms, a plan with its ridge across (238, 32 x 24)
and along (237, 24 x 32).

The build runs it: python3 make-roof-variant-pictures.py OUTPUT_FOLDER.
"""
import math
import os
import runpy
import sys
import types

_pictures = types.SimpleNamespace(
    **runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-pictures.py")))

PALETTE = [(255, 255, 255), (0, 0, 0), (160, 160, 160), (190, 50, 40)]
WHITE, BLACK, WALL, ROOF = range(4)


class Canvas:
    """Pixels with y counted upward from the bottom, as the sketch grid counts its rows."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[WHITE] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[self.height - 1 - y][x] = colour

    def box(self, x0, y0, x1, y1, colour):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            for x in range(min(x0, x1), max(x0, x1) + 1):
                self.put(x, y, colour)

    def line(self, points, colour, width=3):
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            steps = max(abs(x1 - x0), abs(y1 - y0), 1)
            for i in range(steps + 1):
                x = round(x0 + (x1 - x0) * i / steps)
                y = round(y0 + (y1 - y0) * i / steps)
                self.box(x - width // 2, y - width // 2, x + width // 2, y + width // 2, colour)

    def bmp(self):
        return _pictures.bmp_8bit(self.width, self.height, PALETTE, lambda x, y: self.pixels[y][x])


def section(roof, wall_top=80, width=200, walls=(22, 178), ground=12):
    """Two walls on a ground line and the roof outline over them."""
    canvas = Canvas(width, 200)
    canvas.line([(0, ground), (width - 1, ground)], BLACK, 1)
    left, right = walls
    tops = wall_top if isinstance(wall_top, tuple) else (wall_top, wall_top)
    canvas.box(left - 6, ground, left + 6, tops[0], WALL)
    canvas.box(right - 6, ground, right + 6, tops[1], WALL)
    canvas.line(roof, ROOF)
    return canvas.bmp()


def barrel():
    points = [(100 + round(95 * math.cos(math.pi * i / 40)), 85 + round(80 * math.sin(math.pi * i / 40)))
              for i in range(41)]
    return section(points, 85)


def pictogram(across):
    """A plan with its ridge line: across (wide picture) or along (tall picture)."""
    width, height = (32, 24) if across else (24, 32)
    canvas = Canvas(width, height)
    canvas.box(0, 0, width - 1, height - 1, WALL)
    canvas.box(3, 3, width - 4, height - 4, WHITE)
    if across:
        canvas.line([(3, height // 2), (width - 4, height // 2)], ROOF, 1)
    else:
        canvas.line([(width // 2, 3), (width // 2, height - 4)], ROOF, 1)
    return canvas.bmp()


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    gable = [(5, 68), (100, 165), (195, 68)]
    ridge_band = [(5, 160), (195, 160)]
    mansard = [(5, 68), (40, 125), (100, 165), (160, 125), (195, 68)]
    pictures = {
        "bitmap-256.bmp": section([(5, 70), (195, 185)], (80, 150)),      # shed
        "bitmap-257.bmp": section([(5, 150), (195, 150)], 145),
        "bitmap-236.bmp": section(gable),                                 # gable
        "bitmap-235.bmp": section(ridge_band, 155),
        "bitmap-251.bmp": section(gable),                                 # hipped
        "bitmap-252.bmp": section([(5, 68), (60, 165), (140, 165), (195, 68)]),
        "bitmap-240.bmp": section(gable),                                 # half-hipped
        "bitmap-239.bmp": section([(5, 95), (22, 110), (60, 168), (140, 168), (178, 110), (195, 95)], 110),
        "bitmap-253.bmp": section(mansard),                               # mansard with gables
        "bitmap-254.bmp": section(ridge_band, 155),
        "bitmap-255.bmp": section(mansard),                               # mansard hipped
        "bitmap-249.bmp": section(mansard),
        "bitmap-274.bmp": barrel(),                                       # barrel
        "bitmap-275.bmp": section(ridge_band, 155),
        "bitmap-320.bmp": section([(5, 40), (35, 75), (101, 165), (167, 75), (197, 40)], 70, 203, (24, 179)),
        "bitmap-321.bmp": section(ridge_band, 155),                       # kicked eaves
        "bitmap-318.bmp": section([(5, 165), (195, 165)], 160),           # flat
        "bitmap-319.bmp": section([(5, 165), (195, 165)], 160),
        "bitmap-238.bmp": pictogram(True),
        "bitmap-237.bmp": pictogram(False),
    }
    _pictures.write_pictures(folder, pictures)


if __name__ == "__main__":
    main()
