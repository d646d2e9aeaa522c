#!/usr/bin/env python3
"""Writes the small seed pictures of the image-decoder fuzz harness:
PNG (palette and RGBA), BMP (24-bit and 8-bit palette), TGA (plain and
run-length), DDS (DXT1 and 32-bit) and JPEG (grey and colour with chroma
subsampling), each a few pixels.

    tools/images/make_fuzz_seeds.py platform/fuzz/image_corpus
"""
import os
import struct
import sys
import zlib


def png(width, height, rows, color_type, palette=None):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + r for r in rows)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0))
    if palette:
        out += chunk(b"PLTE", palette) + chunk(b"tRNS", b"\x00\xff")
    return out + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def bmp(width, height, bpp, pixels, palette=b""):
    stride = (width * bpp + 31) // 32 * 4
    body = b"".join(row + b"\0" * (stride - len(row)) for row in pixels)
    offset = 54 + len(palette)
    header = b"BM" + struct.pack("<IHHI", offset + len(body), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, 0, len(body), 2835, 2835, len(palette) // 4, 0)
    return header + info + palette + body


def tga(width, height, rle):
    head = struct.pack("<BBBHHBHHHHBB", 0, 0, 10 if rle else 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    px = b"\x10\x20\x30\xff"
    if rle:
        return head + b"\x83" + px + b"\x03" + px * 4 + b"\x80" + px * 0 + px
    return head + px * (width * height)


def dds(fourcc, width, height, data, bits=0, masks=(0, 0, 0, 0)):
    flags = 0x4 if fourcc else 0x41
    pf = struct.pack("<II4sI4I", 32, flags, fourcc or b"\0\0\0\0", bits, *masks)
    header = struct.pack("<7I", 124, 0x1007, height, width, 0, 0, 1) + b"\0" * 44 + pf + b"\0" * 20
    return b"DDS " + header + data


def jpeg(components):
    """A baseline JPEG of one 8 x 8 block per component (16 x 16 with
    4:2:0 subsampling for colour): every coefficient 0, so a flat picture,
    with one-code Huffman tables (DC size 0, AC end of block)."""
    def segment(marker, body):
        return struct.pack(">BBH", 0xFF, marker, len(body) + 2) + body
    size = 8 if components == 1 else 16
    out = b"\xff\xd8"
    out += segment(0xDB, b"\x00" + b"\x01" * 64)
    comps = [(1, 0x11 if components == 1 else 0x22)] + [(2, 0x11), (3, 0x11)][: components - 1]
    sof = struct.pack(">BHHB", 8, size, size, components) + b"".join(struct.pack(">BBB", c, hv, 0) for c, hv in comps)
    out += segment(0xC0, sof)
    one_code = b"\x01" + b"\x00" * 15 + b"\x00"
    out += segment(0xC4, b"\x00" + one_code) + segment(0xC4, b"\x10" + one_code)
    out += segment(0xDA, bytes([components]) + b"".join(bytes([c, 0]) for c, _ in comps) + b"\x00\x3f\x00")
    blocks = 1 if components == 1 else 6
    bits = "00" * blocks
    bits += "1" * (-len(bits) % 8)
    out += bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
    return out + b"\xff\xd9"


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "image_corpus"
    os.makedirs(out, exist_ok=True)
    files = {
        "rgba.png": png(3, 2, [b"\xff\0\0\xff\0\xff\0\x80\0\0\xff\0", b"\x10\x20\x30\xff" * 3], 6),
        "palette.png": png(2, 2, [b"\0\1", b"\1\0"], 3, palette=b"\0\0\0\xff\xff\xff"),
        "rgb24.bmp": bmp(3, 2, 24, [b"\0\0\xff\0\xff\0\xff\0\0", b"\x10\x20\x30" * 3]),
        "palette8.bmp": bmp(2, 2, 8, [b"\0\1", b"\1\0"], palette=b"\0\0\0\0\xff\xff\xff\0"),
        "plain.tga": tga(2, 2, False),
        "rle.tga": tga(3, 3, True),
        "dxt1.dds": dds(b"DXT1", 4, 4, b"\x00\xf8\x1f\x00\x00\x00\x00\x40"),
        "rgba32.dds": dds(None, 2, 1, b"\x01\x02\x03\x04" * 2, 32, (0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
        "grey.jpg": jpeg(1),
        "colour.jpg": jpeg(3),
    }
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
