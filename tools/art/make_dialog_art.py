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


# ---- the title pages and the credits' strips ------------------------------------------------------

def font(res, name, size):
    from PIL import ImageFont
    return ImageFont.truetype(os.path.join(res, 'Fonts', name), size)


def emblem(res, size):
    """A brass medallion with the white knight of the large flat set."""
    cache = SheetCache(res)
    knight = cache.picture(os.path.join(res, 'ChessSets', '2d', 'Classic', 'Pieces.txt'), '2dWhtknight')
    margin = 16
    full = size + 2 * margin
    c = Canvas(full, full)
    x, y = c.grid()
    r = size / 2 - 2
    cx = cy = full / 2
    disc = sdf_circle(x, y, cx, cy, r)
    c.shadow(coverage(disc), offset=(0, 4), blur=6, opacity=0.6)
    c.fill(coverage(disc), vgradient(full, full, [(0.0, P.BRASS_LIGHT), (0.5, P.BRASS), (1.0, P.BRASS_DARK)]))
    inner = sdf_circle(x, y, cx, cy, r - size * 0.06)
    c.fill(coverage(inner), vgradient(full, full, [(0.0, P.TITLE_TOP), (1.0, P.PANEL_DEEP)]))
    c.fill(coverage(np.abs(inner) - 0.8), rgba(P.INK), 0.7)
    piece = fit(knight, int(size * 0.66))
    c.over(Canvas.from_image(piece), (full - piece.width) // 2, (full - piece.height) // 2 + int(size * 0.02))
    return c


def logo_page(res):
    """The intro's first page: the medallion and the name on deep teal."""
    from PIL import ImageDraw
    w, h = 1024, 768
    base = Canvas(w, h)
    base.fill(np.ones((h, w), np.float32), vgradient(h, w, [(0.0, P.PANEL), (0.6, P.PANEL_DEEP), (1.0, (8, 14, 18))]))
    x, y = base.grid()
    glow = np.clip(1 - np.hypot(x - w / 2, y - 300) / 420, 0, 1) ** 2
    base.fill(glow, rgba(P.TITLE_TOP), 0.55)
    base.over(emblem(res, 300), (w - 332) // 2, 114)
    img = base.to_image().convert('RGB')
    d = ImageDraw.Draw(img)
    title = font(res, 'LiberationSerif-Bold.ttf', 84)
    tag = font(res, 'LiberationSerif-Italic.ttf', 30)
    for text, f, top, colour in (('VORNAL CHESS', title, 470, P.BRASS_LIGHT), ('a game of kings and journeys', tag, 580, P.CREAM)):
        box = d.textbbox((0, 0), text, font=f)
        left = (w - (box[2] - box[0])) // 2
        d.text((left + 3, top + 4), text, font=f, fill=(0, 0, 0))
        d.text((left, top), text, font=f, fill=colour)
    return img


def book_page(res):
    """The intro's book: an open volume of parchment on white, its pages
    left blank for the title and the story the game writes on them."""
    w, h = 1024, 768
    c = Canvas(w, h, background=rgba((255, 255, 255)))
    x, y = c.grid()
    left, right, top, bottom = 112, 912, 96, 688
    cover = sdf_round_rect(x, y, left - 18, top - 14, right + 18, bottom + 22, 14)
    c.shadow(coverage(cover), offset=(0, 14), blur=18, opacity=0.45)
    c.fill(coverage(cover), vgradient(h, w, [(0.0, (118, 40, 34)), (1.0, (74, 22, 20))]))
    c.fill(coverage(np.abs(cover + 6) - 1.2), rgba(P.BRASS), 0.8)
    mid = (left + right) / 2
    for side in (0, 1):
        x0, x1 = (left, mid - 2) if side == 0 else (mid + 2, right)
        # the page bulges a little towards the spine
        sag = 10 * np.clip(1 - np.abs(x - mid) / (mid - left), 0, 1) ** 3
        page = np.maximum(sdf_round_rect(x, y + sag, x0, top, x1, bottom, 6), -1e9)
        paper = vgradient(h, w, [(0.0, (252, 245, 226)), (1.0, (240, 228, 198))])
        noise = (value_noise(w, h, 6, 7 + side, octaves=3) - 0.5) * 0.05
        paper = paper.copy()
        paper[..., :3] = np.clip(paper[..., :3] + noise[..., None], 0, 1)
        c.fill(coverage(page), paper)
        shade = np.clip(1 - np.abs(x - mid) / 70, 0, 1) ** 2
        c.fill(coverage(page) * shade, rgba(P.PARCHMENT_EDGE), 0.55)
        c.fill(coverage(np.abs(page) - 0.6), rgba(P.PARCHMENT_EDGE), 0.8)
    # a ribbon marking the page, and the medallion under the title
    rx = left + 34
    ribbon = sdf_polygon(x, y, [(rx - 8, top), (rx + 8, top), (rx + 8, bottom + 60), (rx, bottom + 48), (rx - 8, bottom + 60)])
    c.fill(coverage(ribbon), rgba((150, 30, 40)))
    c.over(emblem(res, 200), int((left + mid) / 2) - 116, 330)
    return c.to_image().convert('RGB')


def credit_strips():
    """The credits' fades: the panel colour at the edge of the text, clear
    towards the middle."""
    strips = {}
    for name, flip in (('CreditsFadeTop', False), ('CreditsFadeBottom', True)):
        w, h = 400, 48
        a = np.linspace(1.0, 0.0, h, dtype=np.float32) ** 1.4
        if flip:
            a = a[::-1]
        arr = np.zeros((h, w, 4), np.float32)
        arr[..., 0], arr[..., 1], arr[..., 2] = (v / 255.0 for v in P.PANEL)
        arr[..., 3] = a[:, None]
        strips[name] = Image.fromarray(np.clip(arr * 255 + 0.5, 0, 255).astype(np.uint8), 'RGBA')
    return strips


def screen_panel(w, h):
    """A panel laid over the main menu's picture: deep teal, mostly opaque,
    a brass rim with a dark line inside it."""
    c = Canvas(w, h)
    x, y = c.grid()
    outer = sdf_round_rect(x, y, 6.5, 6.5, w - 6.5, h - 6.5, 14)
    c.shadow(coverage(outer), offset=(0, 5), blur=5, opacity=0.55)
    c.fill(coverage(outer), rgba(P.INK))
    c.fill(coverage(outer + 1.0), rgba(P.BRASS))
    inner = outer + 3.0
    body = vgradient(h, w, [(0.0, P.TITLE_BOTTOM), (0.25, P.PANEL), (1.0, P.PANEL_DEEP)])
    body = body.copy()
    body[..., 3] = 0.9
    c.px[...] = c.px * (1 - coverage(inner)[..., None])
    c.fill(coverage(inner), body)
    c.fill(coverage(np.abs(inner + 0.8) - 0.5), rgba(P.INK), 0.6)
    c.fill(coverage(np.abs(outer + 1.4) - 0.4) * np.clip(1 - y / 30, 0, 1), rgba(P.BRASS_LIGHT), 0.8)
    return c.to_image()


def write_tiled(folder, sheet, name, img, header):
    """A picture wider than a texture: tiles of at most 512 pixels in one
    sheet, and a section `name` listing them (reference it as
    name@<folder>\\<sheet>.txt)."""
    from artlib.sheets import write_ini
    b = SheetBuilder(folder, sheet, header)
    tiles = []
    for ty in range(0, img.height, 400):
        for tx in range(0, img.width, 400):
            tname = '%s_%d_%d' % (name, tx // 400, ty // 400)
            b.add(tname, img.crop((tx, ty, min(tx + 400, img.width), min(ty + 400, img.height))))
            tiles.append((tname, tx, ty))
    where = b.write()
    sections = [(name, [('images', ','.join(t for t, _, _ in tiles))])]
    for tname, tx, ty in tiles:
        sections.append((tname, [('image', '%s,%s' % (where[tname], tname)), ('x', tx), ('y', ty)]))
    write_ini(os.path.join(folder, sheet + 'Pictures.txt'), header, sections)


def make_screens(res, out):
    from artlib.backdrops import write_backdrop
    backdrops = os.path.join(res, 'Interface', 'Backdrops')
    write_backdrop(backdrops, 'IntroLogo', logo_page(res), 'The first page of the intro.')
    write_backdrop(backdrops, 'IntroBook', book_page(res), 'The intro\'s book, its pages left for the story.')
    b = SheetBuilder(out, 'Credits', HEADER + '\nThe credits\' fades and the medallion of the about panel.')
    for name, img in credit_strips().items():
        b.add(name, img)
    b.add('Medallion', emblem(res, 220).to_image())
    b.write()
    write_tiled(out, 'Panels', 'ScreenPanel', screen_panel(680, 400),
                HEADER + '\nThe panel of the adventure chooser and the single-player page.')


def build(res):
    out = os.path.join(res, 'Interface', 'Dialogs')
    make_palette(res, out)
    make_icons(out)
    make_screens(res, out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--out', default=os.path.join(os.path.dirname(__file__), '..', '..', 'res'))
    args = ap.parse_args()
    build(os.path.abspath(args.out))


if __name__ == '__main__':
    main()
