#!/usr/bin/env python3
"""Writes the older forms of a saved adventure, as the game's first releases
did: version 102 has no fifth scoring rule and no count of artifacts used;
version 101 also lacks the played flag of every graphic event.

    make_old_saves.py <saved-103.vcg> <out-folder>

writes TestChapter101.vcg and TestChapter102.vcg. The fixtures in this folder
come from the test chapter after: accept, finish 1 (the sign), accept, answer 0,
finish 1 (the sphinx), accept, finish 1 (the lesson), use Cloak (advtool play).
"""
import struct
import sys


def text_end(data, at):
    """The offset after the text chunk at `at`."""
    length = struct.unpack_from('<i', data, at + 8)[0]
    return at + 13 + max(length, 0)


def convert(data, version):
    out = bytearray(data)
    struct.pack_into('<i', out, 8, version)
    # Root: ECCA, size, version, NAME, MAPF, DESC, base score, five SCRF.
    at = 12
    for _ in range(3):
        at = text_end(out, at)
    at += 4 + 4 * 20
    del out[at:at + 20]  # the fifth scoring rule
    # Artifacts used: the last int32 of PLYR, the last field of the file.
    del out[-4:]
    if version == 101:
        grev = out.index(b'GREV')
        count = struct.unpack_from('<i', out, grev + 8)[0]
        at = grev + 12
        for _ in range(count):
            at = text_end(out, at + 8) + 4  # element tag and size, GENM, pending
            del out[at:at + 4]  # played
    return bytes(out)


def main():
    data = open(sys.argv[1], 'rb').read()
    for version in (101, 102):
        with open(f'{sys.argv[2]}/TestChapter{version}.vcg', 'wb') as f:
            f.write(convert(data, version))


if __name__ == '__main__':
    main()
