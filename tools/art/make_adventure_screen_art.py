#!/usr/bin/env python3
"""Makes the pictures of the adventure screen that the map does not hold:
the chapters' cut-scene pictures, the default story picture of a signpost,
and the banners of the lands won that the high-score dialog shows, with
the file that places them (Interface\\Win\\avatarIni.txt).

    /usr/bin/python3 tools/art/make_adventure_screen_art.py [--res res]

A chapter's picture is its land itself, seen from above: its map's land
and places (res/Adventure/ChapterN, made by tools/advmap) scaled into one
frame. A chapter whose map is still to come gets a painted landscape of
its own colours. Run it again when a chapter's map is made. Needs numpy and Pillow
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
from artlib.sheetread import SheetCache, read_ini  # noqa: E402
from artlib.sheets import SheetBuilder  # noqa: E402

HEADER = 'Made by tools/art/make_adventure_screen_art.py; edit the script, not this file.'
CHAPTER_W, CHAPTER_H = 508, 316
AVATAR_W, AVATAR_H = 140, 167
STORY_W, STORY_H = 168, 120
# Where the banners stand in the high-score dialog (inside the dialog):
# three rows of three places right of the table, the last one empty.
LANDS_X, LANDS_Y = 508, 64
SLOT_DX, SLOT_DY = 150, 176

# Each land: its name, the banner's field and charge colours, the charge.
LANDS = [
    ('The Vale of Hearthford', (46, 104, 58), (236, 206, 110), 'tower'),
    ('The Frostpeak Passes', (70, 100, 140), (240, 248, 255), 'star'),
    ('The Saltmarch Coast', (24, 64, 96), (226, 232, 236), 'wave'),
    ('The Windswept Steppe', (150, 112, 48), (250, 238, 200), 'horseshoe'),
    ('The Glass Dunes', (178, 128, 52), (255, 244, 200), 'sun'),
    ('The Ironhills', (128, 56, 36), (214, 220, 226), 'mountain'),
    ('The Ashlands', (44, 38, 40), (246, 150, 60), 'flame'),
    ('Aurelon, the High City', (40, 50, 110), (250, 220, 120), 'crown'),
]

# Each chapter's painted land (while it has no map): sky top, sky bottom, far hills, near land.
CHAPTER_COLOURS = [
    ((70, 110, 150), (200, 214, 200), (74, 116, 80), (46, 86, 46)),
    ((64, 96, 118), (170, 196, 190), (70, 104, 110), (38, 70, 64)),
    ((92, 60, 52), (222, 156, 110), (110, 66, 56), (58, 36, 32)),
    ((38, 64, 54), (150, 186, 150), (44, 86, 60), (22, 48, 34)),
    ((96, 122, 156), (226, 236, 244), (150, 170, 196), (206, 220, 232)),
    ((36, 70, 110), (230, 196, 140), (60, 90, 110), (120, 110, 80)),
    ((50, 52, 66), (170, 160, 150), (84, 84, 92), (52, 50, 54)),
    ((40, 22, 48), (170, 80, 70), (60, 34, 60), (28, 18, 30)),
]


# ---- chapter pictures ----------------------------------------------------------------------------

def land_from_map(res, chapter):
    """The chapter's map, land and places, scaled into the picture; None
    when the map is not there."""
    map_ini = os.path.join(res, 'Adventure', 'Chapter%d' % chapter, 'Map.ini')
    if not os.path.exists(map_ini):
        return None
    cache = SheetCache(res)
    ini = read_ini(map_ini)

    def picture_of(value):
        # A leading backslash names the data folder itself.
        return cache.reference(value.lstrip('\\'), map_ini)

    tiles = []
    for name in ini['back']['images'].split(','):
        sec = ini[name.strip().lower()]
        tiles.append((int(sec.get('x', 0)), int(sec.get('y', 0)), picture_of(sec['image'])))
    land = Image.new('RGBA', (max(x + t.width for x, _, t in tiles), max(y + t.height for _, y, t in tiles)))
    for x, y, t in tiles:
        land.alpha_composite(t, (x, y))
    for name, sec in ini.items():
        if 'imgup' not in sec or 'x' not in sec or 'y' not in sec:
            continue
        part = ini.get(sec['imgup'].lower())
        if not part or 'image' not in part:
            continue
        try:
            picture = picture_of(part['image'])
        except (FileNotFoundError, KeyError):
            continue
        x = int(sec['x']) + int(part.get('x', 0))
        y = int(sec['y']) + int(part.get('y', 0))
        land.alpha_composite(picture, (max(x, 0), max(y, 0)))
    # The frame's aspect, from the middle of the land.
    w, h = land.size
    crop_h = min(h, int(w * CHAPTER_H / CHAPTER_W))
    top = (h - crop_h) // 2
    land = land.crop((0, top, w, top + crop_h)).resize((CHAPTER_W, CHAPTER_H), Image.LANCZOS)
    return Canvas.from_image(land)


def painted_land(chapter):
    sky_top, sky_bottom, far, near = CHAPTER_COLOURS[chapter - 1]
    c = Canvas(CHAPTER_W, CHAPTER_H)
    c.fill(np.ones((CHAPTER_H, CHAPTER_W), np.float32), vgradient(CHAPTER_H, CHAPTER_W, [(0, sky_top), (1, sky_bottom)]))
    x, y = c.grid()
    for layer, (colour, base, amp, seed) in enumerate([(far, 0.52, 60, chapter * 7),
                                                        (near, 0.72, 40, chapter * 7 + 3)]):
        n = value_noise(CHAPTER_W, 1, 90 - layer * 30, seed)[0]
        ridge = CHAPTER_H * base - amp * n
        mask = coverage(ridge[None, :] - y)
        shade = vgradient(CHAPTER_H, CHAPTER_W, [(0, tuple(min(255, v + 30) for v in colour)), (1, colour)])
        c.fill(mask, shade)
    # A keep on the far ridge, where the road ends.
    kx = CHAPTER_W * (0.62 + 0.04 * (chapter % 3))
    ky = CHAPTER_H * 0.46
    keep = np.minimum(sdf_round_rect(x, y, kx - 14, ky - 30, kx + 14, ky + 6, 1),
                      sdf_round_rect(x, y, kx - 26, ky - 14, kx - 12, ky + 6, 1))
    keep = np.minimum(keep, sdf_round_rect(x, y, kx + 12, ky - 18, kx + 24, ky + 6, 1))
    c.fill(coverage(keep), rgba(tuple(max(0, v - 20) for v in far)))
    return c


def vignette(c, title_colour=(0, 0, 0)):
    x, y = c.grid()
    d = np.hypot((x - c.w / 2) / (c.w / 2), (y - c.h / 2) / (c.h / 2))
    c.fill(np.clip((d - 0.75) * 1.4, 0, 0.6), rgba(title_colour))
    # A thin brass rule around the picture.
    edge = np.abs(sdf_round_rect(x, y, 2, 2, c.w - 2, c.h - 2, 4))
    c.fill(coverage(edge - 1.0), rgba(P.BRASS))
    return c


def chapter_pictures(res):
    pictures = []
    for chapter in range(1, 9):
        c = land_from_map(res, chapter)
        if c is None:
            c = painted_land(chapter)
        pictures.append(('Chapter%d' % chapter, vignette(c).to_image()))
    return pictures


# ---- the story picture ---------------------------------------------------------------------------

def story_picture():
    c = Canvas(STORY_W, STORY_H)
    c.fill(np.ones((STORY_H, STORY_W), np.float32),
           vgradient(STORY_H, STORY_W, [(0, (120, 150, 170)), (0.6, (214, 200, 160)), (1, (80, 110, 60))]))
    x, y = c.grid()
    ground = coverage(STORY_H * 0.72 + 6 * np.sin(x / 19.0) - y)
    c.fill(ground, rgba((62, 96, 50)))
    # A wooden signpost with two boards.
    post = sdf_round_rect(x, y, 80, 30, 88, 104, 2)
    c.shadow(coverage(post), offset=(3, 2), blur=2, opacity=0.35)
    c.fill(coverage(post), rgba((104, 72, 40)))
    for i, (y0, lean) in enumerate([(38, 1), (60, -1)]):
        board = sdf_polygon(x, y, [(84 - 44 * lean, y0), (84 + 40 * lean, y0 - 2), (84 + 48 * lean, y0 + 7),
                                   (84 + 40 * lean, y0 + 16), (84 - 44 * lean, y0 + 14)])
        c.fill(coverage(board), rgba((170, 128, 74)))
        for k in range(3):
            yy = y0 + 4 + k * 4
            stroke = sdf_segment(x, y, 84 - 34 * lean, yy, 84 + 26 * lean - 8 * k * lean, yy, 0.7)
            c.fill(coverage(stroke), rgba((70, 46, 24)), 0.8)
    return vignette(c).to_image()


def keep_picture():
    c = Canvas(STORY_W, STORY_H)
    c.fill(np.ones((STORY_H, STORY_W), np.float32),
           vgradient(STORY_H, STORY_W, [(0, (96, 130, 160)), (0.7, (220, 206, 170)), (1, (70, 100, 56))]))
    x, y = c.grid()
    hill = coverage(STORY_H * 0.78 - 14 * np.exp(-((x - 84) / 40.0) ** 2) - y)
    c.fill(hill, rgba((66, 98, 54)))
    walls = sdf_round_rect(x, y, 50, 52, 118, 88, 1)
    for k in range(7):
        walls = np.minimum(walls, sdf_round_rect(x, y, 50 + k * 10, 46, 56 + k * 10, 54, 0.5))
    tower = sdf_round_rect(x, y, 72, 30, 96, 88, 1)
    for k in range(3):
        tower = np.minimum(tower, sdf_round_rect(x, y, 72 + k * 9, 24, 78 + k * 9, 32, 0.5))
    keep = np.minimum(walls, tower)
    gate = sdf_round_rect(x, y, 78, 70, 90, 89, 6)
    keep = np.maximum(keep, -gate)
    c.shadow(coverage(keep), offset=(3, 2), blur=2, opacity=0.35)
    c.fill(coverage(keep), vgradient(STORY_H, STORY_W, [(0, (190, 180, 160)), (1, (120, 112, 100))]))
    return vignette(c).to_image()


# ---- banners of the lands ------------------------------------------------------------------------

def charge(kind, x, y, cx, cy):
    """The distance field of a banner's charge around (cx, cy)."""
    if kind == 'tower':
        d = sdf_round_rect(x, y, cx - 16, cy - 18, cx + 16, cy + 24, 1)
        for k in (-12, 0, 12):
            d = np.minimum(d, sdf_round_rect(x, y, cx + k - 5, cy - 28, cx + k + 5, cy - 16, 1))
        door = sdf_round_rect(x, y, cx - 5, cy + 8, cx + 5, cy + 25, 4)
        return np.maximum(d, -door)
    if kind == 'wave':
        d = np.full(x.shape, 1e3, np.float32)
        for k in (-12, 0, 12):
            yy = cy + k + 5 * np.sin((x - cx) / 6.0)
            band = np.abs(y - yy) - 3.0
            d = np.minimum(d, np.maximum(band, np.abs(x - cx) - 26))
        return d
    if kind == 'flame':
        outer = sdf_polygon(x, y, [(cx, cy - 32), (cx + 18, cy), (cx + 14, cy + 22), (cx - 14, cy + 22),
                                   (cx - 18, cy)])
        return np.maximum(outer, -sdf_circle(x, y, cx, cy + 10, 7))
    if kind == 'tree':
        crown = np.minimum(sdf_circle(x, y, cx, cy - 8, 18), sdf_circle(x, y, cx - 12, cy + 2, 12))
        crown = np.minimum(crown, sdf_circle(x, y, cx + 12, cy + 2, 12))
        return np.minimum(crown, sdf_round_rect(x, y, cx - 4, cy + 6, cx + 4, cy + 28, 1))
    if kind == 'star':
        pts = []
        for k in range(12):
            r = 28 if k % 2 == 0 else 11
            a = math.pi * k / 6 - math.pi / 2
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        return sdf_polygon(x, y, pts)
    if kind == 'sun':
        d = sdf_circle(x, y, cx, cy, 13)
        for k in range(8):
            a = math.pi * k / 4
            d = np.minimum(d, sdf_segment(x, y, cx + 17 * math.cos(a), cy + 17 * math.sin(a), cx + 27 * math.cos(a),
                                          cy + 27 * math.sin(a), 2.5))
        return d
    if kind == 'horseshoe':
        ring = np.abs(np.hypot(x - cx, y - cy) - 19) - 6
        # open at the foot, its two heels squared off
        return np.maximum(ring, -sdf_polygon(x, y, [(cx - 16, cy + 32), (cx, cy + 2), (cx + 16, cy + 32)]))
    if kind == 'mountain':
        return np.minimum(sdf_polygon(x, y, [(cx - 30, cy + 20), (cx - 6, cy - 22), (cx + 14, cy + 20)]),
                          sdf_polygon(x, y, [(cx - 2, cy + 20), (cx + 16, cy - 8), (cx + 32, cy + 20)]))
    # crown
    band = sdf_round_rect(x, y, cx - 26, cy + 4, cx + 26, cy + 18, 2)
    points = sdf_polygon(x, y, [(cx - 26, cy + 6), (cx - 26, cy - 20), (cx - 13, cy - 4), (cx, cy - 26),
                                (cx + 13, cy - 4), (cx + 26, cy - 20), (cx + 26, cy + 6)])
    return np.minimum(band, points)


def banner(field, metal, kind):
    c = Canvas(AVATAR_W, AVATAR_H)
    x, y = c.grid()
    cx = AVATAR_W / 2
    # The pole and its finial.
    pole = sdf_round_rect(x, y, 10, 8, AVATAR_W - 10, 14, 3)
    c.fill(coverage(pole), rgba(P.BRASS_DARK))
    c.fill(coverage(sdf_circle(x, y, 10, 11, 6)), rgba(P.BRASS))
    c.fill(coverage(sdf_circle(x, y, AVATAR_W - 10, 11, 6)), rgba(P.BRASS))
    # The cloth with a swallow-tailed foot, shaded along its folds.
    cloth = sdf_polygon(x, y, [(22, 14), (AVATAR_W - 22, 14), (AVATAR_W - 22, AVATAR_H - 8), (cx, AVATAR_H - 34),
                               (22, AVATAR_H - 8)])
    c.shadow(coverage(cloth), offset=(3, 3), blur=3, opacity=0.45)
    folds = 0.86 + 0.14 * np.sin((x - 22) / 14.0)
    shade = np.stack([np.full(x.shape, v / 255.0, np.float32) * folds for v in field] + [np.ones(x.shape, np.float32)],
                     axis=-1)
    c.fill(coverage(cloth), shade)
    border = np.abs(cloth + 5) - 1.6
    c.fill(coverage(border), rgba(metal), 0.9)
    mark = charge(kind, x, y, cx, 72)
    c.shadow(coverage(mark), offset=(2, 2), blur=1, opacity=0.4)
    c.fill(coverage(mark), rgba(metal))
    return c.to_image()


def write_avatar_ini(path):
    lines = ['; ' + HEADER,
             '; The banners of the lands won, as the chapter high scores show them: [Avatars]',
             '; Images names one section per land (1-8); each places its picture inside the',
             '; dialog.', '',
             '[Avatars]',
             'Images=' + ','.join('Land%d' % n for n in range(1, 9)), '']
    for n, (name, _, _, _) in enumerate(LANDS, start=1):
        slot = n - 1
        lines += ['[Land%d]' % n,
                  '; ' + name,
                  'image=Avatars.txt,Land%d' % n,
                  'x=%d' % (LANDS_X + 4 + (slot % 3) * SLOT_DX),
                  'y=%d' % (LANDS_Y + 4 + (slot // 3) * SLOT_DY), '']
    with open(path, 'w', newline='\r\n') as f:
        f.write('\n'.join(lines))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--res', default=os.path.join(os.path.dirname(__file__), '..', '..', 'res'))
    args = ap.parse_args()
    res = os.path.normpath(args.res)

    adventure = os.path.join(res, 'Interface', 'Adventure')
    os.makedirs(adventure, exist_ok=True)
    # One sheet a chapter: a picture this wide fills a texture on its own.
    for name, picture in chapter_pictures(res):
        sheet = SheetBuilder(adventure, name, HEADER, image_ext='.jpg')
        sheet.add(name, picture)
        sheet.write()
    # The pictures an offer and a story show when the map names none.
    story = SheetBuilder(os.path.join(res, 'Interface', 'new Interface'), 'story_test', HEADER)
    story.add('Story_test', story_picture())
    story.write()
    keep = SheetBuilder(os.path.join(res, 'Interface', 'Challenge Dialogue Pictures'), 'smallkeep', HEADER)
    keep.add('smallkeep_pop', keep_picture())
    keep.write()

    win = os.path.join(res, 'Interface', 'Win')
    os.makedirs(win, exist_ok=True)
    avatars = SheetBuilder(win, 'Avatars', HEADER)
    for n, (_, field, metal, kind) in enumerate(LANDS, start=1):
        avatars.add('Land%d' % n, banner(field, metal, kind))
    avatars.write()
    write_avatar_ini(os.path.join(win, 'avatarIni.txt'))


if __name__ == '__main__':
    main()
