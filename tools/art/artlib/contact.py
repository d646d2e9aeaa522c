"""The sections of the contact sheet: each finds what the art tools made
under res/ and returns pictures to show. A section whose files are not
there yet is left out."""

import glob
import os

from PIL import Image

from .sheetread import SheetCache, read_ini


def checker(size, cell=8):
    """A grey checkerboard, so transparent parts of a picture show as such."""
    w, h = size
    im = Image.new('RGBA', (w, h), (96, 96, 96, 255))
    light = Image.new('RGBA', (cell, cell), (128, 128, 128, 255))
    for y in range(0, h, cell):
        for x in range((y // cell) % 2 * cell, w, 2 * cell):
            im.paste(light, (x, y))
    return im


def sheet_pictures(res, pattern):
    """Every picture sheet matching a glob under res, whole, with its name."""
    images, labels = [], []
    for ini_path in sorted(glob.glob(os.path.join(res, pattern))):
        ini = read_ini(ini_path)
        if 'description' not in ini or 'filename' not in ini['description']:
            continue
        pic = os.path.join(os.path.dirname(ini_path), ini['description']['filename'])
        if os.path.exists(pic):
            images.append(Image.open(pic).convert('RGBA'))
            labels.append(os.path.relpath(ini_path, res))
    return images, labels


def cursors(res):
    cache = SheetCache(res)
    images, labels = [], []
    for ini_path in sorted(glob.glob(os.path.join(res, 'Interface', 'Cursors', '*.txt'))):
        ini = read_ini(ini_path)
        for name, sec in ini.items():
            if name == 'description' or 'l' not in sec:
                continue
            pic = cache.picture(ini_path, name).copy()
            hx, hy = int(sec.get('hx', 0)), int(sec.get('hy', 0))
            big = pic.resize((pic.width * 3, pic.height * 3), Image.NEAREST)
            for dx in range(-1, 2):
                big.putpixel((min(big.width - 1, hx * 3 + 1 + dx), hy * 3 + 1), (255, 0, 0, 255))
                big.putpixel((hx * 3 + 1, min(big.height - 1, hy * 3 + 1 + dx)), (255, 0, 0, 255))
            images.append(big)
            labels.append('%s (hot spot %d,%d)' % (name, hx, hy))
    return images, labels


def sections(res):
    """(title, images, scale, labels) for every kind of asset present."""
    out = []
    imgs, labels = cursors(res)
    if imgs:
        out.append(('Cursors (x3, the red cross marks the hot spot)', imgs, 1.0, labels))
    imgs, labels = sheet_pictures(res, os.path.join('Interface', 'Skin', '*.txt'))
    if imgs:
        out.append(('Skin sheets', imgs, 1.0, labels))
    return out
