#!/usr/bin/env python3
"""Makes the pictures of the game's dialogs and screens that the skin does not
hold: the set-up palette's tiles (a piece of either colour, the hand, the
eraser), the file list's icons, and the pictures of the title, splash and
credits screens.

    python3 tools/art/make_dialog_art.py [--out res]

Writes res/Interface/Dialogs/*.png and their sheet INIs. The palette's pieces
are cut from the small flat piece set (ChessSets/2d/Classic_small), so run
it after the sprites are made. Needs numpy and Pillow
(scripts/install-art-tools.sh). The output is the same on every run.
"""

import argparse
import math
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artlib import palette as P  # noqa: E402
from artlib.canvas import (Canvas, coverage, rgba, sdf_circle, sdf_polygon, sdf_round_rect,  # noqa: E402
                           sdf_segment, value_noise, vgradient)
from artlib.sheetread import SheetCache  # noqa: E402
from artlib.sheets import SheetBuilder  # noqa: E402
from make_skin import plate  # noqa: E402

HEADER = 'Made by tools/art/make_dialog_art.py; edit the script, not this file.'
STATES = ('Up', 'Dn', 'Hover', 'Dis')
TILE = 56
KINDS = (('King', 'king'), ('Queen', 'queen'), ('Rook', 'rook'), ('Bishop', 'bishop'), ('Knight', 'knight'),
         ('Pawn', 'pawn'))


# ---- the palette ---------------------------------------------------------------------------------

def tile_base(state):
    """A palette tile: the skin's button plate; the chosen tool (Dn) wears a
    brass ring that glows."""
    c = plate(TILE, TILE, state, radius=7, seed=11)
    if state == 'Dn':
        x, y = c.grid()
        ring = sdf_round_rect(x, y, 2.5, 2.5, TILE - 2.5, TILE - 2.5, 6)
        c.fill(coverage(np.abs(ring) - 1.3), rgba(P.GOLD_GLOW), 0.95)
        c.fill(coverage(np.abs(ring + 2.6) - 1.6), rgba(P.GOLD_GLOW), 0.25)
    return c


def faded(img, state):
    """Pictures on a disabled tile are greyed and dimmed."""
    if state != 'Dis':
        return img
    arr = np.asarray(img, np.float32)
    grey = arr[..., :3].mean(axis=-1, keepdims=True)
    arr[..., :3] = grey * 0.8 + 30
    arr[..., 3] *= 0.45
    return Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8), 'RGBA')


def fit(img, box):
    """Scales a picture to fit a box, keeping its proportions."""
    s = min(box / img.width, box / img.height)
    return img.resize((max(1, round(img.width * s)), max(1, round(img.height * s))), Image.LANCZOS)


def piece_tile(piece, state):
    c = tile_base(state)
    img = faded(fit(piece, 44), state)
    layer = Canvas.from_image(img)
    dy = 1 if state == 'Dn' else 0
    c.over(layer, (TILE - img.width) // 2, (TILE - img.height) // 2 + dy)
    return c


def hand_icon(size=40):
    """An open hand seen from its palm: four fingers, a thumb, a palm."""
    c = Canvas(size, size)
    x, y = c.grid()
    s = size / 40.0
    d = sdf_round_rect(x, y, 11 * s, 17 * s, 29 * s, 35 * s, 6 * s)
    for fx, top in ((12.5, 6), (17.5, 3.5), (22.5, 4), (27.5, 7.5)):
        d = np.minimum(d, sdf_segment(x, y, fx * s, top * s, fx * s, 22 * s, 2.4 * s))
    d = np.minimum(d, sdf_segment(x, y, 8 * s, 18 * s, 12 * s, 27 * s, 2.5 * s))
    c.shadow(coverage(d), offset=(1, 2), blur=2, opacity=0.5)
    c.fill(coverage(d), rgba(P.INK))
    body = vgradient(size, size, [(0.0, (252, 236, 208)), (1.0, (222, 184, 140))])
    c.fill(coverage(d + 1.1 * s), body)
    # the creases between the fingers
    for fx in (15, 20, 25):
        c.fill(coverage(np.abs(x - fx * s) - 0.35 * s) * (y > 12 * s) * (y < 20 * s) * coverage(d + 1.1 * s),
               rgba((150, 110, 80)), 0.6)
    return c


def eraser_icon(size=40):
    """A rubber lying across the tile: a pale sleeve over a rose block."""
    c = Canvas(size, size)
    x, y = c.grid()
    cx, cy, ang = size / 2, size / 2, math.radians(-35)
    u = (x - cx) * math.cos(ang) + (y - cy) * math.sin(ang)
    v = -(x - cx) * math.sin(ang) + (y - cy) * math.cos(ang)
    body = sdf_round_rect(u, v, -16, -8, 16, 8, 3)
    c.shadow(coverage(body), offset=(1, 2), blur=2, opacity=0.5)
    c.fill(coverage(body), rgba(P.INK))
    inner = body + 1.2
    c.fill(coverage(inner) * (u < 2), rgba((226, 120, 128)))
    c.fill(coverage(inner) * (u >= 2), rgba((96, 128, 186)))
    c.fill(coverage(inner) * coverage(np.abs(u - 2) - 0.6), rgba(P.INK), 0.6)
    c.fill(coverage(inner) * np.clip(1 - (v + 8) / 6, 0, 1), rgba((255, 255, 255)), 0.35)
    return c


def icon_tile(icon, state):
    c = tile_base(state)
    img = faded(icon.to_image(), state)
    c.over(Canvas.from_image(img), (TILE - img.width) // 2, (TILE - img.height) // 2 + (1 if state == 'Dn' else 0))
    return c


def make_palette(res, out):
    cache = SheetCache(res)
    sheet = os.path.join(res, 'ChessSets', '2d', 'Classic_small', 'Pieces.txt')
    b = SheetBuilder(out, 'Palette', HEADER + '\nThe set-up palette: a tile a tool in four states (Up, Dn, Hover, Dis).')
    for colour, prefix in (('White', '2dWht'), ('Black', '2dBlk')):
        for name, kind in KINDS:
            piece = cache.picture(sheet, prefix + kind)
            for state in STATES:
                b.add('%s%s_%s' % (colour, name, state), piece_tile(piece, state).to_image())
    for name, icon in (('Hand', hand_icon()), ('Eraser', eraser_icon())):
        for state in STATES:
            b.add('%s_%s' % (name, state), icon_tile(icon, state).to_image())
    b.write()


# ---- the file list's icons -----------------------------------------------------------------------

def folder_icon():
    c = Canvas(18, 16)
    x, y = c.grid()
    tab = sdf_round_rect(x, y, 1.5, 2.5, 8.5, 6.5, 1.5)
    body = sdf_round_rect(x, y, 1.5, 4.5, 16.5, 14.5, 1.5)
    c.fill(coverage(np.minimum(tab, body)), rgba(P.INK))
    fill = vgradient(16, 18, [(0.0, P.BRASS_LIGHT), (1.0, P.BRASS)])
    c.fill(coverage(np.minimum(tab, body) + 1.0), fill)
    c.fill(coverage(np.abs(y - 6.5) - 0.5) * coverage(body + 1.0), rgba(P.BRASS_DARK), 0.7)
    return c


def file_icon():
    """A page with a turned corner and a small pawn: a saved game."""
    c = Canvas(18, 16)
    x, y = c.grid()
    page = sdf_polygon(x, y, [(3.5, 0.5), (11.5, 0.5), (15.5, 4.5), (15.5, 15.5), (3.5, 15.5)])
    c.fill(coverage(page), rgba(P.INK))
    c.fill(coverage(page + 1.0), rgba(P.PARCHMENT))
    fold = sdf_polygon(x, y, [(11.5, 0.5), (15.5, 4.5), (11.5, 4.5)])
    c.fill(coverage(fold), rgba(P.PARCHMENT_EDGE))
    pawn = np.minimum(sdf_circle(x, y, 9.5, 6.8, 1.9), sdf_polygon(x, y, [(8.3, 8.2), (10.7, 8.2), (12.2, 13), (6.8, 13)]))
    c.fill(coverage(pawn), rgba(P.INK), 0.85)
    return c


def make_icons(out):
    b = SheetBuilder(out, 'FileIcons', HEADER + '\nThe file lists\' icons: a folder and a saved file.')
    b.add('DirIcon', folder_icon().to_image())
    b.add('FileIcon', file_icon().to_image())
    b.write()


def build(res):
    out = os.path.join(res, 'Interface', 'Dialogs')
    make_palette(res, out)
    make_icons(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--out', default=os.path.join(os.path.dirname(__file__), '..', '..', 'res'))
    args = ap.parse_args()
    build(os.path.abspath(args.out))


if __name__ == '__main__':
    main()
