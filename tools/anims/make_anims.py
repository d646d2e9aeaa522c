#!/usr/bin/env python3
"""Makes the game's small frame animations: a picture sheet (PNG), its sheet
INI and the anim INI for each.

    python3 tools/anims/make_anims.py            # writes res/Interface/Anims
    python3 tools/anims/make_anims.py --out DIR

Only python3 is needed. The output is deterministic.
"""

import argparse
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9))
    png += chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def spinner_frame(size, frame, frames, colour):
    """A ring of soft dots; the lit dot moves one place per frame and the
    ones behind it fade, like a comet's tail."""
    cx = cy = (size - 1) / 2.0
    ring = size * 0.34
    radius = size * 0.1
    dots = []
    for k in range(frames):
        angle = 2 * math.pi * k / frames - math.pi / 2
        behind = (frame - k) % frames
        level = max(0.18, 1.0 - behind * 0.22)
        dots.append((cx + ring * math.cos(angle), cy + ring * math.sin(angle), level))
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            alpha = 0.0
            for dx, dy, level in dots:
                d = math.hypot(x - dx, y - dy)
                cover = min(1.0, max(0.0, radius + 0.5 - d))  # antialiased edge
                alpha = max(alpha, cover * level)
            row.append((colour[0], colour[1], colour[2], int(round(alpha * 255))))
        rows.append(row)
    return rows


def make_spinner(out, name='Spinner', size=32, frames=8, colour=(236, 214, 160)):
    images = [spinner_frame(size, f, frames, colour) for f in range(frames)]
    width = size * frames
    sheet = [sum((images[f][y] for f in range(frames)), []) for y in range(size)]
    write_png(os.path.join(out, name + '.png'), width, size, sheet)
    with open(os.path.join(out, name + 'Sheet.ini'), 'w') as f:
        f.write('; Frames of the %s animation, side by side (made by tools/anims).\n' % name)
        f.write('[Description]\nfilename=%s.png\n' % name)
        for i in range(frames):
            f.write('\n[%s%d]\nl=%d\nt=0\nr=%d\nb=%d\n' % (name, i + 1, i * size, i * size + size - 1, size - 1))
    with open(os.path.join(out, name + '.ini'), 'w') as f:
        f.write('; A waiting indicator: %d frames, %d x %d pixels (made by tools/anims).\n' % (frames, size, size))
        f.write('[Description]\nloop=1\nframeRate=12\nframeCount=%d\n' % frames)
        for i in range(frames):
            f.write('\n[Frame%d]\nimage=%sSheet.ini,%s%d\n' % (i + 1, name, name, i + 1))


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=os.path.join(root, 'res', 'Interface', 'Anims'))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    make_spinner(args.out)
    return 0


if __name__ == '__main__':
    sys.exit(main())
