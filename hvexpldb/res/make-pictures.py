#!/usr/bin/env python3
"""Writes the catalogue's resource pictures (24-bit BMP files) into this folder.

Run: python3 make-pictures.py. The pictures are plain line art: folders, documents, a cube for
3D Studio files, an eraser, a database, a question mark for 3D viewer files the host does not
describe, the marks of folders (and of web databases' folders), and the glyphs of the tree and the
tool bar. White (255, 255, 255) is the transparent colour of the tree and tool-bar strips and of
the marks.
"""
import os
import struct

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
GREY = (128, 128, 128)
YELLOW = (240, 200, 80)
DARK_YELLOW = (176, 136, 32)
BLUE = (48, 96, 192)
GREEN = (48, 160, 72)
RED = (200, 48, 48)
PINK = (232, 144, 168)
BROWN = (140, 90, 50)
PAPER = (250, 250, 240)


class Picture:
    def __init__(self, width, height, background=WHITE):
        self.width, self.height = width, height
        self.pixels = [[background] * width for _ in range(height)]

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.pixels[y][x] = colour

    def frame(self, x0, y0, x1, y1, colour):
        self.fill(x0, y0, x1, y0 + 1, colour)
        self.fill(x0, y1 - 1, x1, y1, colour)
        self.fill(x0, y0, x0 + 1, y1, colour)
        self.fill(x1 - 1, y0, x1, y1, colour)

    def paste(self, other, x, y):
        for row in range(other.height):
            for column in range(other.width):
                self.pixels[y + row][x + column] = other.pixels[row][column]

    def save(self, name):
        stride = (self.width * 3 + 3) & ~3
        rows = b''
        for y in range(self.height - 1, -1, -1):
            row = b''.join(bytes((b, g, r)) for (r, g, b) in self.pixels[y])
            rows += row + b'\0' * (stride - len(row))
        header = struct.pack('<2sIHHI', b'BM', 54 + len(rows), 0, 0, 54)
        info = struct.pack('<IiiHHIIiiII', 40, self.width, self.height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name), 'wb') as out:
            out.write(header + info + rows)


def scaled(size, shape, background=WHITE):
    """A square picture of `size` pixels drawn from a shape given on a 16-unit grid."""
    picture = Picture(size, size, background)
    unit = size / 16.0
    for kind, colour, (x0, y0, x1, y1) in shape:
        box = (int(x0 * unit), int(y0 * unit), int(x1 * unit + 0.5), int(y1 * unit + 0.5))
        (picture.fill if kind == 'fill' else picture.frame)(*box, colour)
    return picture


FOLDER = [('fill', DARK_YELLOW, (1, 3, 7, 5)), ('fill', YELLOW, (1, 5, 15, 14)), ('frame', DARK_YELLOW, (1, 5, 15, 14))]
DOCUMENT = [('fill', PAPER, (3, 1, 13, 15)), ('frame', GREY, (3, 1, 13, 15)), ('fill', GREY, (5, 5, 11, 6)),
            ('fill', GREY, (5, 8, 11, 9)), ('fill', GREY, (5, 11, 9, 12))]
CUBE = [('fill', BLUE, (3, 5, 11, 13)), ('fill', (96, 144, 224), (5, 3, 13, 5)), ('fill', (32, 64, 144), (11, 5, 13, 11)),
        ('frame', BLACK, (3, 5, 11, 13))]
ERASER = [('fill', PINK, (2, 6, 14, 12)), ('fill', BLUE, (2, 6, 6, 12)), ('frame', BLACK, (2, 6, 14, 12))]
OVERLAY = [('fill', WHITE, (0, 0, 16, 16)), ('fill', BLACK, (1, 1, 15, 15)), ('fill', YELLOW, (3, 3, 13, 13))]
TEXTURE = [('fill', BROWN, (2, 2, 14, 14)), ('fill', (180, 120, 70), (2, 6, 14, 8)), ('fill', (180, 120, 70), (2, 10, 14, 12))]
MATERIAL = [('fill', RED, (3, 3, 13, 13)), ('fill', (240, 160, 160), (5, 5, 8, 8))]
ANIMATION = [('fill', GREEN, (2, 4, 14, 12)), ('fill', WHITE, (6, 6, 10, 10))]
COMPUTER = [('fill', GREY, (2, 2, 14, 10)), ('fill', BLUE, (3, 3, 13, 9)), ('fill', GREY, (5, 11, 11, 13))]
DRIVE = [('fill', GREY, (1, 6, 15, 11)), ('fill', GREEN, (12, 8, 14, 9))]
GROUP = [('fill', BLUE, (1, 7, 7, 13)), ('fill', GREEN, (9, 3, 15, 9))]
LINK = [('fill', BLUE, (2, 2, 14, 14)), ('fill', WHITE, (4, 7, 12, 9))]
DATABASE = [('fill', (96, 96, 160), (3, 2, 13, 14)), ('fill', (160, 160, 224), (3, 2, 13, 4))]
QUESTION = [('fill', PAPER, (3, 1, 13, 15)), ('frame', GREY, (3, 1, 13, 15)), ('fill', BLUE, (5, 3, 11, 5)),
            ('fill', BLUE, (9, 5, 11, 8)), ('fill', BLUE, (7, 7, 9, 10)), ('fill', BLUE, (7, 11, 9, 13))]
WEB = [('fill', WHITE, (0, 0, 16, 16)), ('fill', BLUE, (1, 1, 15, 15)), ('fill', GREEN, (3, 4, 8, 9)),
       ('fill', GREEN, (9, 8, 13, 12)), ('frame', WHITE, (1, 7, 15, 9)), ('frame', WHITE, (7, 1, 9, 15))]
PARENT = [('fill', YELLOW, (1, 5, 15, 14)), ('fill', BLACK, (7, 3, 9, 11)), ('fill', BLACK, (5, 5, 11, 6))]
DETAILS = [('fill', BLACK, (2, 3, 14, 4)), ('fill', BLACK, (2, 7, 14, 8)), ('fill', BLACK, (2, 11, 14, 12))]
FILTER = [('fill', BLACK, (2, 2, 14, 4)), ('fill', BLACK, (5, 4, 11, 8)), ('fill', BLACK, (7, 8, 9, 14))]
LOADED = TEXTURE + [('frame', GREEN, (0, 0, 16, 16))]
BOX_EMPTY = [('frame', BLACK, (3, 3, 13, 13))]
BOX_TICKED = BOX_EMPTY + [('fill', BLACK, (5, 7, 7, 11)), ('fill', BLACK, (7, 9, 11, 11))]

STRIP_CELL = (16, 15)


def strip(shapes, name):
    width, height = STRIP_CELL
    picture = Picture(width * len(shapes), height)
    for index, shape in enumerate(shapes):
        picture.paste(cell(shape), index * width, 0)
    picture.save(name)


def cell(shape):
    width, height = STRIP_CELL
    square = scaled(16, shape)
    picture = Picture(width, height)
    for y in range(height):
        picture.pixels[y] = square.pixels[y][:width]
    return picture


def main():
    for size, stem in ((64, 'large'), (24, 'small')):
        scaled(size, FOLDER).save('folder-%s.bmp' % stem)
        scaled(size, DOCUMENT).save('item-%s.bmp' % stem)
        scaled(size, CUBE).save('3ds-%s.bmp' % stem)
        scaled(size, ERASER).save('eraser-%s.bmp' % stem)
        scaled(size, QUESTION).save('viewer-%s.bmp' % stem)
    # The large picture of a database's entries that are not items (the database file itself).
    scaled(64, DATABASE).save('database-large.bmp')
    # The folder marks drawn over database folder pictures, at their lower left, and those of the
    # folders of web databases.
    scaled(13, OVERLAY).save('folder-mark-large.bmp')
    scaled(7, OVERLAY).save('folder-mark-small.bmp')
    scaled(13, WEB).save('web-mark-large.bmp')
    scaled(7, WEB).save('web-mark-small.bmp')
    # The picture of the about box.
    about = Picture(96, 96)
    about.paste(scaled(96, CUBE), 0, 0)
    about.save('about.bmp')
    # The overlays that mark a folder whose description file gives its picture.
    scaled(20, FOLDER).save('folder-overlay-large.bmp')
    scaled(9, FOLDER).save('folder-overlay-small.bmp')
    # The tree's 23 images: folder, root, drive, the objects, materials and animations roots, a
    # spare, the textures root, two link kinds, four more link images and database folders.
    tree = [FOLDER, COMPUTER, DRIVE, CUBE, MATERIAL, ANIMATION, DOCUMENT, TEXTURE, LINK, LINK, LINK, LINK, LINK,
            DATABASE, DATABASE, TEXTURE, MATERIAL, GROUP, ANIMATION, FOLDER, FOLDER, FOLDER, FOLDER]
    strip(tree, 'tree.bmp')
    strip([BOX_EMPTY, BOX_EMPTY, BOX_TICKED], 'tree-state.bmp')
    # The tool bar: parent folder, details, filter, objects, groups, textures, loaded textures,
    # materials, animations.
    strip([PARENT, DETAILS, FILTER, CUBE, GROUP, TEXTURE, LOADED, MATERIAL, ANIMATION], 'toolbar.bmp')
    strip([FOLDER + [('fill', BLUE, (9, 9, 15, 15))]], 'my-objects.bmp')
    strip([FOLDER + [('fill', BROWN, (9, 9, 15, 15))]], 'my-textures.bmp')
    strip([FOLDER + [('fill', GREEN, (9, 9, 15, 15))]], 'networks.bmp')
    # The buttons of the object selection: folder up, details, OK, cancel, help.
    OK_MARK = [('fill', GREEN, (3, 8, 6, 12)), ('fill', GREEN, (6, 10, 9, 13)), ('fill', GREEN, (9, 4, 12, 11))]
    CROSS = [('fill', RED, (3 + i, 3 + i, 5 + i, 5 + i)) for i in range(10)] + \
            [('fill', RED, (11 - i, 3 + i, 13 - i, 5 + i)) for i in range(10)]
    HELP = [('frame', BLUE, (5, 2, 11, 8)), ('fill', WHITE, (5, 5, 8, 8)), ('fill', BLUE, (7, 8, 9, 11)),
            ('fill', BLUE, (7, 12, 9, 14))]
    for number, shape in ((15010, PARENT), (15011, DETAILS), (15012, OK_MARK), (15013, CROSS), (15014, HELP)):
        scaled(16, shape, (192, 192, 192)).save('select-%d.bmp' % number)


main()
