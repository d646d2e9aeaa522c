#!/usr/bin/env python3
"""Writes the soft round shadow the 3D board draws under each piece when
stencil shadows are off: black, half opaque out to where a piece's foot
ends, then fading to nothing at the rim.

    tools/images/make_shadow.py res/Textures/Shadow2d.png
"""
import math
import struct
import sys
import zlib

SIZE = 64


def png_rgba(width, height, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\0" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


def main(path):
    pixels = []
    centre = (SIZE - 1) / 2
    for y in range(SIZE):
        for x in range(SIZE):
            r = math.hypot(x - centre, y - centre) / (SIZE / 2)
            # Even under the piece's foot (the quad is 1.25 times as wide),
            # then a smooth fade to nothing at the rim.
            t = min(1.0, max(0.0, (1.0 - r) / 0.4))
            alpha = int(round(150 * t * t * (3 - 2 * t)))
            pixels += [0, 0, 0, alpha]
    with open(path, "wb") as f:
        f.write(png_rgba(SIZE, SIZE, pixels))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "res/Textures/Shadow2d.png")
