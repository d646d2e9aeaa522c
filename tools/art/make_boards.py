#!/usr/bin/env python3
"""Makes the boards: the flat boards of the 2D view (a large and a small size
of each, both orientations, with coordinates on the border), and the 3D
boards (the squares' textures, the frame's mesh and texture with
coordinates, the highlight markers). The perspective board is rendered
into the perspective backdrops from the 3D board's model and textures.

    python3 tools/art/make_boards.py [--out res]

Needs numpy and Pillow. The output is the same on every run.
"""

import argparse
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artlib import textures, xfile  # noqa: E402
from artlib.mesh import Mesh  # noqa: E402
from artlib.paths import font_path  # noqa: E402
from artlib.sheets import SheetBuilder, write_ini  # noqa: E402

HEADER = 'Made by tools/art/make_boards.py; edit the script, not this file.'
STYLES = ('Wood', 'Marble')
FILES = 'abcdefgh'

# 2D boards: square size, border, where the board stands on the 1024 x 768 screen
SIZES_2D = {'': (80, 32, (160, 8)), '_small': (56, 24, (264, 100))}


def font(res, size):
    return ImageFont.truetype(font_path('LiberationSerif-Bold.ttf'), size)


def bevel(arr, x0, y0, x1, y1, width, light=0.22, dark=0.28, inward=False):
    """Lightens the top and left and darkens the bottom and right edges of a
    rectangle (raised), or the other way round (inward)."""
    h, w = arr.shape[:2]
    y, x = np.mgrid[0:h, 0:w]
    inside = (x >= x0) & (x < x1) & (y >= y0) & (y < y1)
    d_top, d_left = y - y0, x - x0
    d_bottom, d_right = y1 - 1 - y, x1 - 1 - x
    up = np.clip(1 - np.minimum(d_top, d_left) / width, 0, 1) * ((d_top < width) | (d_left < width))
    down = np.clip(1 - np.minimum(d_bottom, d_right) / width, 0, 1) * ((d_bottom < width) | (d_right < width))
    if inward:
        up, down = down, up
    arr[inside] = np.clip(arr[inside] * (1 + light * up[inside, None] - dark * down[inside, None]), 0, 1)


def label(draw, text, cx, cy, fnt, fill, shadow=(0, 0, 0), angle=0, image=None):
    """Centred text with a soft dark edge under it; `angle` 180 turns it
    for the player on the far side."""
    if angle:
        box = fnt.getbbox(text)
        tw, th = box[2] - box[0] + 8, box[3] - box[1] + 8
        tmp = Image.new('RGBA', (tw, th))
        td = ImageDraw.Draw(tmp)
        td.text((4 - box[0] + 1, 4 - box[1] + 1), text, font=fnt, fill=shadow + (160,))
        td.text((4 - box[0], 4 - box[1]), text, font=fnt, fill=fill + (255,))
        tmp = tmp.rotate(angle)
        image.alpha_composite(tmp, (int(cx - tw / 2), int(cy - th / 2)))
        return
    box = fnt.getbbox(text)
    tx = cx - (box[0] + box[2]) / 2
    ty = cy - (box[1] + box[3]) / 2
    draw.text((tx + 1, ty + 1), text, font=fnt, fill=shadow + (160,))
    draw.text((tx, ty), text, font=fnt, fill=fill + (255,))


def flat_board(res, style, square, border, white_on_top):
    """The 2D board: a frame of the style's border material with an inlaid
    line round the squares, the squares, and the files and ranks written on
    the left and bottom border as the player sees them."""
    st = textures.BOARD_STYLES[style]
    size = 8 * square + 2 * border
    frame = st['frame'](size, size, 70)
    bevel(frame, 0, 0, size, size, max(3, border // 8))
    sq = textures.squares(style, square, flat=True)
    if white_on_top:
        sq = sq[::-1, ::-1]
    # a groove and an inlay line round the squares
    g = max(2, border // 10)
    inlay = np.array(st['inlay']) / 255.0
    frame[border - 2 * g:size - border + 2 * g, border - 2 * g:size - border + 2 * g] = inlay
    frame[border - g:size - border + g, border - g:size - border + g] *= 0.35
    frame[border:size - border, border:size - border] = sq
    bevel(frame, border, border, size - border, size - border, max(2, square // 20), 0.1, 0.12, inward=True)
    img = textures.to_image(frame).convert('RGBA')
    d = ImageDraw.Draw(img)
    fnt = font(res, int(border * 0.62))
    ink = st['ink']
    for i in range(8):
        f = FILES[7 - i] if white_on_top else FILES[i]
        r = str(i + 1) if white_on_top else str(8 - i)
        label(d, f, border + square * (i + 0.5), size - border / 2, fnt, ink)
        label(d, r, border / 2, border + square * (i + 0.5), fnt, ink)
    return img


def write_flat_boards(res):
    root = os.path.join(res, 'ChessSets', '2d')
    for style in STYLES:
        for suffix, (square, border, pos) in SIZES_2D.items():
            name = style + suffix
            folder = os.path.join(root, name)
            sheets = SheetBuilder(folder, 'board', HEADER + '\nThe board picture, cut into tiles a texture can hold.',
                                  image_ext='.jpg', pad=0, jpeg_quality=92)
            size = 8 * square + 2 * border
            tile = size if size <= 512 else (size + 1) // 2
            sections = []
            refs = {}
            for orient, key in ((False, 'board'), (True, 'board_r')):
                pic = flat_board(res, style, square, border, orient)
                tiles = []
                for ty in range(0, size, tile):
                    for tx in range(0, size, tile):
                        tname = '%s_%d_%d' % ('Board' if not orient else 'BoardR', tx // tile, ty // tile)
                        sheets.add(tname, pic.crop((tx, ty, min(tx + tile, size), min(ty + tile, size))))
                        tiles.append((tname, tx, ty))
                refs[key] = tiles
            where = sheets.write()
            rows = ','.join(str(border + square * i) for i in range(9))
            far = border + 8 * square
            sections.append(('Description', [('pos', '%d,%d' % pos), ('Perspective', 0)]))
            for key, tiles in refs.items():
                sections.append((key, [('images', ','.join(t for t, _, _ in tiles))]))
                for tname, tx, ty in tiles:
                    sections.append((tname, [('image', '%s,%s' % (where[tname], tname)), ('x', tx), ('y', ty)]))
            sections.append(('Board_Geometry', [('topLeft', '%d,%d' % (border, border)),
                                                ('topRight', '%d,%d' % (far, border)),
                                                ('bottomLeft', '%d,%d' % (border, far)),
                                                ('bottomRight', '%d,%d' % (far, far)),
                                                ('rowHeights', rows)]))
            write_ini(os.path.join(folder, 'board.ini'), HEADER + '\nA board of the 2D view.', sections)


# ---- the 3D boards ------------------------------------------------------------------------------------

OUTER, INNER, TOP, BOTTOM, CHAMFER = 236.0, 200.0, 0.6, -16.0, 3.0
FRAME_TEX = 512


def frame_uv(x, z):
    return ((x + OUTER) / (2 * OUTER), (OUTER - z) / (2 * OUTER))


def frame_mesh():
    """The frame as a ring: top, chamfer and outer side as closed loops."""
    o, i, c = OUTER, INNER, CHAMFER
    s2 = math.sqrt(0.5)
    ps, ns, us, fs = [], [], [], []

    def quad(pts, normal):
        b = len(ps)
        for p in pts:
            ps.append(p)
            ns.append(normal)
            us.append(frame_uv(p[0], p[2]))
        fs.extend([(b, b + 1, b + 2), (b, b + 2, b + 3)])

    corners = [(-1, -1), (1, -1), (1, 1), (-1, 1)]
    for k in range(4):
        a, b = corners[k], corners[(k + 1) % 4]
        side_n = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
        out = (side_n[0], 0.0, side_n[1])
        # top band between the inner edge and the chamfer
        quad([(a[0] * i, TOP, a[1] * i), (b[0] * i, TOP, b[1] * i), (b[0] * (o - c), TOP, b[1] * (o - c)),
              (a[0] * (o - c), TOP, a[1] * (o - c))], (0, 1, 0))
        quad([(a[0] * (o - c), TOP, a[1] * (o - c)), (b[0] * (o - c), TOP, b[1] * (o - c)),
              (b[0] * o, TOP - c, b[1] * o), (a[0] * o, TOP - c, a[1] * o)], (out[0] * s2, s2, out[2] * s2))
        quad([(a[0] * o, TOP - c, a[1] * o), (b[0] * o, TOP - c, b[1] * o), (b[0] * o, BOTTOM, b[1] * o),
              (a[0] * o, BOTTOM, a[1] * o)], out)
        quad([(a[0] * i, -1.0, a[1] * i), (b[0] * i, -1.0, b[1] * i), (b[0] * i, TOP, b[1] * i),
              (a[0] * i, TOP, a[1] * i)], (-out[0], 0, -out[2]))
    quad([(-o, BOTTOM, -o), (o, BOTTOM, -o), (o, BOTTOM, o), (-o, BOTTOM, o)], (0, -1, 0))
    return Mesh(ps, ns, us, fs).orient_outward()


def frame_texture(res, style, black_side=False):
    """The frame seen from above: the border material, an inlay line by the
    squares, files written along the near and far edges and ranks along the
    sides, every one upright for the player the camera sits behind (white,
    or black with `black_side`), each beside its own file or rank."""
    st = textures.BOARD_STYLES[style]
    n = FRAME_TEX
    arr = st['frame'](n, n, 170)
    px = n / (2 * OUTER)
    inner = int(round((OUTER - INNER) * px))
    g = 3
    arr[inner - 2 * g:n - inner + 2 * g, inner - 2 * g:n - inner + 2 * g] = np.array(st['inlay']) / 255.0
    arr[inner - g:n - inner + g, inner - g:n - inner + g] *= 0.4
    bevel(arr, 0, 0, n, n, 4)
    img = textures.to_image(arr).convert('RGBA')
    d = ImageDraw.Draw(img)
    fnt = font(res, int((OUTER - INNER) * px * 0.55))
    band = (OUTER - INNER) * px / 2
    angle = 180 if black_side else 0
    for k in range(8):
        c = (OUTER + (k - 3.5) * 50) * px
        rank = str(8 - k)
        for x, y, text in ((c, n - band, FILES[k]), (c, band, FILES[k]), (band, c, rank), (n - band, c, rank)):
            label(d, text, x, y, fnt, st['ink'], angle=angle, image=img)
    return img


def marker(colour, size=64):
    """A square highlight: a tinted glass with a bright rim, fading inwards."""
    y, x = np.mgrid[0:size, 0:size] + 0.5
    edge = np.minimum(np.minimum(x, size - x), np.minimum(y, size - y))
    rim = np.clip(1 - (edge - 2) / 3, 0, 1)
    glow = np.exp(-edge / 10.0)
    a = np.clip(0.25 + 0.5 * glow + 0.6 * rim, 0, 1)
    rgb = np.ones((size, size, 3)) * np.array(colour) / 255.0
    rgb = rgb * (0.8 + 0.4 * rim[..., None])
    out = np.concatenate([np.clip(rgb, 0, 1), a[..., None]], axis=-1)
    return Image.fromarray((out * 255 + 0.5).astype(np.uint8), 'RGBA')


def write_3d_boards(res):
    root = os.path.join(res, 'ChessSets', '3d')
    frame = frame_mesh()
    for style in STYLES:
        folder = os.path.join(root, style)
        os.makedirs(folder, exist_ok=True)
        sq = textures.squares(style, 64, seed=9)
        textures.to_image(sq).save(os.path.join(folder, 'squares.png'), optimize=True)
        textures.to_image(sq[::-1, ::-1]).save(os.path.join(folder, 'squares_r.png'), optimize=True)
        for suffix, black_side in (('', False), ('_r', True)):
            frame_texture(res, style, black_side).convert('RGB').save(
                os.path.join(folder, 'frame%s.png' % suffix), optimize=True)
            material = xfile.Material((1, 1, 1, 1), 30.0, (0.25, 0.25, 0.25), (0, 0, 0), 'frame%s.png' % suffix)
            xfile.write(os.path.join(folder, 'frame%s.x' % suffix), frame, [material], 'Frame')
        marker((120, 220, 140)).save(os.path.join(folder, 'hilite_light.png'), optimize=True)
        marker((250, 214, 110)).save(os.path.join(folder, 'hilite_dark.png'), optimize=True)
        write_ini(os.path.join(folder, 'board.ini'), HEADER + '\nA board of the 3D view.', [
            ('hilite', [('white', 'hilite_light.png'), ('black', 'hilite_dark.png'), ('alpha', 0.9),
                        ('glow', 0.6235), ('scale', 1.0)]),
            ('board', [('squaresize', 50.0), ('boardsize', 400.0), ('reflection', 0.3), ('xoffs', 0.0),
                       ('zoffs', 0.0), ('model', 'frame.x'), ('flippedmodel', 'frame_r.x')]),
            ('BoardTexture', [('normal', 'squares.png'), ('flipped', 'squares_r.png')]),
        ])


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--out', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'res'))
    args = ap.parse_args()
    res = os.path.abspath(args.out)
    write_flat_boards(res)
    write_3d_boards(res)


if __name__ == '__main__':
    main()
