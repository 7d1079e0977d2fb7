#!/usr/bin/env python3
"""Writes the seeds of explorer_texture: a first byte (0 encoded, 1 decoded) and a stored texture.

Encoded texture data: "VQTX", the kind (5), the decoded size, its CRC-32 and the zlib stream's
length (32-bit little-endian), then the zlib stream. A decoded block: words n, a, b and m at 4,
8, 12 and 44, a table of m words at (n + 3) * 16, then the texels.
"""
import os
import struct
import zlib


def block(width, height):
    a = max(0, (height - 1).bit_length())
    b = max(0, (width - 1).bit_length())
    header = bytearray(48)
    struct.pack_into('<IIII', header, 0, 0, 0, a, b)
    struct.pack_into('<I', header, 44, 2)
    texels = b''.join(struct.pack('<I', (x * 37 + y * 101) & 0xFFFFFF) for y in range(height) for x in range(width))
    return bytes(header) + struct.pack('<II', width, height) + texels


def encoded(decoded):
    stream = zlib.compress(decoded)
    return b'VQTX' + struct.pack('<IIII', 5, len(decoded), zlib.crc32(decoded), len(stream)) + stream


folder = os.path.dirname(os.path.abspath(__file__))
seeds = {
    'encoded-5x3': b'\0' + encoded(block(5, 3)),
    'encoded-no-pixels': b'\0' + encoded(struct.pack('<iii', 640, 480, 1)),
    'empty-record': b'\0' + struct.pack('<Iiii', 0xC001D00D, 64, 32, 1),
    'decoded-4x2': b'\1' + block(4, 2),
}
for name, data in seeds.items():
    with open(os.path.join(folder, name), 'wb') as seed:
        seed.write(data)
