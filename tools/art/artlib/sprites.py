"""Piece sprites: cutting renders down to the piece, the hover glow, and
writing a set's sheets and pieces.ini as the boards read them.

Image names (the boards look them up across the set's sheets):
  flat sets      2d + Wht|Blk + king|queen|rook|bishop|knight|pawn   (2dWhtking)
  perspective    white|black _ kind _ normal|glow|no_shadow _ block   (white_king_glow_16)
Each picture's section holds "off": the anchor, the point that stands on the
centre of the piece's square.
"""

import os
import re

import numpy as np
from PIL import Image

from .canvas import soft_blur
from .sheets import SheetBuilder, write_ini

HEADER = 'Made by tools/art (render_sprites.py, render_perspective.py); edit the scripts, not this file.'
WORDS = {'King': 'king', 'Queen': 'queen', 'Rook': 'rook', 'Bishop': 'bishop', 'Knight': 'knight', 'Pawn': 'pawn'}
ABBREV = {'White': 'Wht', 'Black': 'Blk'}
HIT_ALPHA = 172  # the board's hit test: pixels with this alpha or more belong to the piece


def to_image(rgba):
    return Image.fromarray(np.clip(rgba * 255 + 0.5, 0, 255).astype(np.uint8), 'RGBA')


def outline(img, colour=(24, 18, 14), opacity=0.8):
    """A thin dark edge round the piece, so a light piece stands out on a
    light square. The shadow (faint alpha) is left as it is."""
    arr = np.asarray(img, np.float64) / 255.0
    solid = np.clip((arr[..., 3] - 0.35) / 0.4, 0, 1)
    grown = solid.copy()
    for dy, dx in ((-1, 0), (1, 0), (0, -1), (0, 1), (-1, -1), (-1, 1), (1, -1), (1, 1)):
        grown = np.maximum(grown, np.roll(np.roll(solid, dy, 0), dx, 1) * (0.7 if dx and dy else 1.0))
    edge = np.clip(grown - solid, 0, 1) * opacity
    a = arr[..., 3:4]
    e = edge[..., None]
    out_a = a + e * (1 - a)
    rgb = (arr[..., :3] * a + np.array(colour) / 255.0 * e * (1 - a)) / np.maximum(out_a, 1e-6)
    return Image.fromarray(np.clip(np.concatenate([rgb, out_a], -1) * 255 + 0.5, 0, 255).astype(np.uint8))


def crop_sprite(rgba, anchor, factor, margin=2, edge=False):
    """Scales a render by `factor` and cuts it to what it shows; returns the
    picture and the anchor inside it (rounded to whole pixels). With `edge`
    the piece gets a thin dark outline."""
    img = to_image(rgba)
    if factor != 1.0:
        img = img.resize((max(1, round(img.width * factor)), max(1, round(img.height * factor))), Image.LANCZOS)
    if edge:
        img = outline(img)
    ax, ay = anchor[0] * factor, anchor[1] * factor
    a = np.asarray(img)[..., 3]
    ys, xs = np.nonzero(a > 2)
    x0, x1 = max(xs.min() - margin, 0), min(xs.max() + margin + 1, img.width)
    y0, y1 = max(ys.min() - margin, 0), min(ys.max() + margin + 1, img.height)
    out = img.crop((x0, y0, x1, y1))
    return out, (int(round(ax - x0)), int(round(ay - y0)))


def glow(img, colour=(255, 214, 120), radius=3, strength=0.9):
    """The hover picture: the piece brightened a little with a warm halo round it."""
    arr = np.asarray(img, np.float64) / 255.0
    pad = radius * 3
    a = np.pad(arr[..., 3], pad)
    halo = np.clip(soft_blur(a, radius) * 2.2, 0, 1) * strength
    h, w = a.shape
    base = np.zeros((h, w, 4))
    base[..., :3] = np.array(colour) / 255.0
    base[..., 3] = halo
    piece = np.pad(arr, ((pad, pad), (pad, pad), (0, 0)))
    piece[..., :3] = np.clip(piece[..., :3] * 1.08 + 0.03, 0, 1)
    pa = piece[..., 3:4]
    out_a = pa + base[..., 3:4] * (1 - pa)
    out_rgb = (piece[..., :3] * pa + base[..., :3] * base[..., 3:4] * (1 - pa)) / np.maximum(out_a, 1e-6)
    return Image.fromarray(np.clip(np.concatenate([out_rgb, out_a], -1) * 255 + 0.5, 0, 255).astype(np.uint8)), pad


def check_anchor(name, img, anchor):
    x, y = anchor
    a = np.asarray(img)[..., 3]
    if not (0 <= x < img.width and 0 <= y < img.height) or a[y, x] < HIT_ALPHA:
        raise ValueError('%s: the anchor %s is not on the piece' % (name, anchor))


def write_piece_set(folder, sprites, form):
    """sprites: {(kind, colour): (picture, anchor)} for flat and captured
    sets, {(kind, colour, variant, block): (picture, anchor)} for
    perspective sets."""
    os.makedirs(folder, exist_ok=True)
    if form == 'captured':
        for colour, stem in (('White', 'White'), ('Black', 'Black')):
            b = SheetBuilder(folder, stem, HEADER + '\nCaptured pieces, %s.' % colour.lower())
            for (kind, c), (img, anchor) in sorted(sprites.items()):
                if c == colour:
                    name = '2d%s%s' % (ABBREV[c], WORDS[kind])
                    check_anchor(name, img, anchor)
                    b.add(name, img, off=anchor)
            b.write()
        write_ini(os.path.join(folder, 'Pieces.ini'), HEADER + '\nThe sheets of the captured-pieces window.',
                  [('Description', [('wFilename', 'White.txt'), ('bFilename', 'Black.txt')])])
        return
    b = SheetBuilder(folder, 'Pieces', HEADER)
    for key, (img, anchor) in sorted(sprites.items()):
        if form == 'flat':
            kind, colour = key
            name = '2d%s%s' % (ABBREV[colour], WORDS[kind])
        else:
            kind, colour, variant, block = key
            name = '%s_%s_%s_%d' % (colour.lower(), WORDS[kind], variant, block)
        if variant_needs_check(form, key):
            check_anchor(name, img, anchor)
        b.add(name, img, off=anchor)
    b.write()
    drop_stale_sheets(folder, b.sheet_names)
    n = len(b.sheet_names)
    desc = [('filename', 'Pieces.txt' if n == 1 else 'Pieces'), ('fileCount', n)]
    write_ini(os.path.join(folder, 'pieces.ini'), HEADER + '\nA piece set of the %s view.' %
              ('2D' if form == 'flat' else 'perspective'), [('Description', desc)])


def drop_stale_sheets(folder, written):
    """Removes the set's sheets an earlier, larger set left behind: the game
    never reads them, but the archive would carry them."""
    kept = {os.path.splitext(n)[0] for n in written}
    for name in os.listdir(folder):
        stem, ext = os.path.splitext(name)
        if ext in ('.png', '.txt') and re.fullmatch(r'Pieces(_\d+)?', stem) and stem not in kept:
            os.remove(os.path.join(folder, name))


def variant_needs_check(form, key):
    return form == 'flat' or key[2] == 'normal'
