#!/usr/bin/env python3
"""Writes hand.cur (32 x 32, 32 bits, hot spot at the tip of the index finger) into this folder.

The hand is drawn from the outline below: '#' black, '.' white, ' ' transparent.
Run: python3 make-hand-cursor.py
"""
import os
import struct

SIZE = 32
HOT = (9, 1)
OUTLINE = [
    "        ##                      ",
    "       #..#                     ",
    "       #..#                     ",
    "       #..#                     ",
    "       #..#                     ",
    "       #..###                   ",
    "       #..#..###                ",
    "       #..#..#..##              ",
    "    ## #..#..#..#.#             ",
    "   #..##........#..#            ",
    "   #...#...........#            ",
    "    #..#...........#            ",
    "     #.............#            ",
    "     #.............#            ",
    "      #...........#             ",
    "      #...........#             ",
    "       #.........#              ",
    "       #.........#              ",
    "       ###########              ",
]


def write(path):
    rows = OUTLINE + [" " * SIZE] * (SIZE - len(OUTLINE))
    colour = b""
    mask = b""
    for row in reversed(rows):  # bottom-up
        bits = 0
        for x in range(SIZE):
            c = row[x] if x < len(row) else " "
            if c == "#":
                colour += bytes((0, 0, 0, 255))
            elif c == ".":
                colour += bytes((255, 255, 255, 255))
            else:
                colour += bytes((0, 0, 0, 0))
                bits |= 1 << (SIZE - 1 - x)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    image = header + colour + mask
    directory = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, HOT[0], HOT[1], len(image), 22)
    with open(path, "wb") as out:
        out.write(directory + image)


if __name__ == "__main__":
    write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "hand.cur"))
