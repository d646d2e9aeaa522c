#!/usr/bin/env python3
"""Makes the avatars: portraits of the opponents and players in one flat,
friendly style (a head and shoulders on a coloured medallion), drawn in
code from a table of features.

    python3 tools/art/make_avatars.py [--out res]

Writes res/Interface/Avatars/Avatars.png and its sheet, and the sections
[Avatar] (one key per avatar naming its picture, and Name, the list of all)
and [AdvAvatars] in res/Avatars.ini, which VornalChess.ini includes.
Needs numpy and Pillow. The output is the same on every run.
"""

import argparse
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artlib import palette as P  # noqa: E402
from artlib.canvas import Canvas, coverage, rgba, sdf_circle, sdf_polygon, sdf_round_rect, sdf_segment  # noqa: E402
from artlib.sheets import SheetBuilder, write_ini  # noqa: E402

HEADER = 'Made by tools/art/make_avatars.py; edit the script, not this file.'
SIZE = 72
SCALE = 3  # drawn at three times the size, then reduced

SKIN = {'light': (246, 214, 188), 'fair': (236, 196, 160), 'tan': (206, 156, 112), 'brown': (160, 108, 72),
        'dark': (110, 72, 48), 'olive': (214, 176, 132)}
HAIR = {'black': (36, 30, 28), 'brown': (96, 60, 34), 'auburn': (150, 70, 38), 'blond': (222, 184, 106),
        'grey': (170, 168, 164), 'white': (236, 234, 228), 'red': (186, 76, 40)}


def ellipse(x, y, cx, cy, rx, ry):
    k = np.hypot((x - cx) / rx, (y - cy) / ry)
    return (k - 1.0) * min(rx, ry)


class Face:
    """One portrait's features. Coordinates are on a 100 x 100 grid."""

    def __init__(self, skin, hair_colour, hair, clothes, bg, eyes=(60, 80, 120), female=False, beard=None,
                 moustache=None, glasses=None, hat=None, age=0, earrings=None, collar=None, smile=0.5,
                 brows=None, extra=None):
        self.skin = SKIN[skin]
        self.hair_colour = HAIR.get(hair_colour, hair_colour)
        self.hair = hair
        self.clothes = clothes
        self.bg = bg
        self.eyes = eyes
        self.female = female
        self.beard = beard
        self.moustache = moustache
        self.glasses = glasses
        self.hat = hat
        self.age = age
        self.earrings = earrings
        self.collar = collar
        self.smile = smile
        self.brows = brows
        self.extra = extra


def shade(c, k):
    return tuple(max(0, min(255, int(v * k))) for v in c)


def draw(face):
    n = SIZE * SCALE
    c = Canvas(n, n)
    s = n / 100.0
    x, y = c.grid()
    x, y = x / s, y / s

    # the medallion: a rounded square with a brass rim and a soft light behind the head
    plate = sdf_round_rect(x, y, 1.5, 1.5, 98.5, 98.5, 14)
    c.fill(coverage(plate * s), rgba(P.BRASS_DARK))
    c.fill(coverage((plate + 1.3) * s), rgba(P.BRASS))
    inner = plate + 3.2
    bg_top, bg_bottom = face.bg, shade(face.bg, 0.62)
    t = np.clip(y / 100.0, 0, 1)[..., None]
    field = np.concatenate([np.array(bg_top) / 255.0 * (1 - t) + np.array(bg_bottom) / 255.0 * t,
                            np.ones_like(t)], axis=-1)
    c.fill(coverage(inner * s), field)
    halo = np.clip(1 - np.hypot(x - 50, y - 44) / 46, 0, 1) ** 1.5
    c.fill(coverage(inner * s) * halo, rgba((255, 255, 255)), 0.22)

    def f(d, colour, opacity=1.0):
        c.fill(coverage(d * s) * coverage(inner * s), rgba(colour), opacity)

    skin = face.skin
    skin_dark = shade(skin, 0.82)
    hair = face.hair_colour

    # hair behind the head (long styles)
    if face.hair in ('long', 'bob', 'bun', 'wavy'):
        if face.hair == 'long':
            d = np.minimum(ellipse(x, y, 50, 46, 27, 30), sdf_round_rect(x, y, 24, 44, 76, 88, 10))
        elif face.hair == 'wavy':
            d = np.minimum(ellipse(x, y, 50, 46, 29, 30), ellipse(x, y, 50, 70, 30, 18))
        elif face.hair == 'bob':
            d = sdf_round_rect(x, y, 25, 24, 75, 70, 18)
        else:
            d = np.minimum(ellipse(x, y, 50, 44, 25, 27), sdf_circle(x, y, 50, 14, 10))
        f(d, shade(hair, 0.85))

    # shoulders and clothes
    body = np.minimum(ellipse(x, y, 50, 108, 40, 34), sdf_round_rect(x, y, 10, 88, 90, 120, 20))
    f(body, face.clothes)
    f(np.maximum(body, -(y - 90)), shade(face.clothes, 0.85), 0.5)
    # neck
    neck = sdf_round_rect(x, y, 42, 56, 58, 82, 6)
    f(neck, skin_dark)
    if face.collar == 'v':
        f(sdf_polygon(x, y, [(38, 78), (62, 78), (50, 94)]), skin_dark)
    elif face.collar == 'shirt':
        f(sdf_polygon(x, y, [(38, 76), (50, 88), (44, 95), (33, 82)]), (240, 240, 236))
        f(sdf_polygon(x, y, [(62, 76), (50, 88), (56, 95), (67, 82)]), (240, 240, 236))
    elif face.collar == 'tie':
        f(sdf_polygon(x, y, [(38, 76), (50, 86), (44, 93), (33, 82)]), (240, 240, 236))
        f(sdf_polygon(x, y, [(62, 76), (50, 86), (56, 93), (67, 82)]), (240, 240, 236))
        f(sdf_polygon(x, y, [(47, 86), (53, 86), (55, 100), (45, 100)]), (150, 40, 40))
    elif face.collar == 'robe':
        f(sdf_polygon(x, y, [(34, 80), (50, 100), (66, 80), (70, 84), (50, 104), (30, 84)]), P.BRASS)

    # ears and head
    for ex in (26.5, 73.5):
        f(ellipse(x, y, ex, 47, 4.2, 6.5), skin_dark)
    head = ellipse(x, y, 50, 44, 22.5, 27)
    if face.female:
        head = ellipse(x, y, 50, 45, 21, 26)
    f(head, skin)
    # a little shading down the side of the face and under the chin
    f(np.maximum(head, -(x - 64)), skin_dark, 0.35)
    f(np.maximum(head, -(y - 62)), skin_dark, 0.25)

    # beard
    if face.beard:
        if face.beard == 'full':
            d = np.maximum(ellipse(x, y, 50, 54, 24, 24), -(y - 49))
        elif face.beard == 'long':
            d = np.minimum(np.maximum(ellipse(x, y, 50, 56, 23, 22), -(y - 49)), ellipse(x, y, 50, 74, 12, 14))
        else:
            d = np.maximum(ellipse(x, y, 50, 60, 14, 12), -(y - 56))
        beard_col = hair if face.beard_colour is None else face.beard_colour
        f(d, beard_col)
        f(ellipse(x, y, 50, 59, 7.5, 3.6), skin_dark)  # the mouth's opening in it

    # eyes
    for ex in (41, 59):
        f(ellipse(x, y, ex, 44, 4.4, 3.3), (252, 250, 246))
        f(sdf_circle(x, y, ex + 0.4, 44.3, 2.3), face.eyes)
        f(sdf_circle(x, y, ex + 0.4, 44.3, 1.1), (16, 16, 20))
        f(sdf_circle(x, y, ex + 1.2, 43.4, 0.6), (255, 255, 255))
        if face.female:
            f(sdf_segment(x, y, ex - 4.6, 42.6, ex + 4.2, 41.2, 0.55), (30, 24, 24))
    # brows
    bc = face.brows or shade(hair, 0.8)
    tilt = 1.2 if face.age > 1 else 0.6
    f(sdf_segment(x, y, 36.5, 38.5 + tilt, 45, 37.2, 1.0), bc)
    f(sdf_segment(x, y, 55, 37.2, 63.5, 38.5 + tilt, 1.0), bc)
    # nose
    f(sdf_segment(x, y, 50.5, 46, 51.8, 53.2, 1.0), skin_dark)
    f(ellipse(x, y, 50, 54.2, 3.6, 1.6), skin_dark, 0.6)
    # lines of age
    if face.age >= 2:
        for ex in (37, 63):
            f(sdf_segment(x, y, ex - 1, 48, ex + 1, 50, 0.4), skin_dark, 0.8)
        f(sdf_segment(x, y, 43, 33.5, 57, 33.5, 0.35), skin_dark, 0.7)
    # mouth: a curve whose depth is the smile
    pts = []
    for i in range(9):
        u = -1 + i / 4
        pts.append((50 + u * 6.0, 60 + face.smile * 2.4 * (1 - u * u)))
    d = np.min([sdf_segment(x, y, *pts[i], *pts[i + 1], 0.9) for i in range(8)], axis=0)
    f(d, (150, 60, 60) if face.female else shade(skin, 0.55))
    if face.moustache:
        f(np.maximum(ellipse(x, y, 50, 57, 9.5, 3.4), -(y - 55.0)), face.beard_colour or hair)

    # hair on top
    top = face.hair
    if top in ('short', 'long', 'bob', 'wavy', 'bun', 'curly', 'side', 'spiky'):
        cap = np.maximum(ellipse(x, y, 50, 38, 24.5, 22.5), y - 34)
        if top == 'side':
            cap = np.minimum(cap, np.maximum(ellipse(x, y, 42, 30, 20, 12), y - 38))
        if top == 'curly':
            d = cap
            for i in range(9):
                a = math.pi * (0.95 + i * 0.14)
                d = np.minimum(d, sdf_circle(x, y, 50 + 23 * math.cos(a), 36 + 20 * math.sin(a), 6.2))
            cap = d
        if top == 'spiky':
            spikes = [(26, 34), (30, 14), (38, 24), (44, 10), (52, 21), (60, 9), (66, 22), (72, 16), (74, 34)]
            cap = np.minimum(cap, sdf_polygon(x, y, spikes + [(50, 30)]))
        if top in ('long', 'bob', 'wavy', 'bun'):
            cap = np.maximum(ellipse(x, y, 50, 36, 24, 19), y - 38)
            cap = np.minimum(cap, np.maximum(ellipse(x, y, 38, 32, 14, 10), y - 40))
        f(cap, hair)
        f(np.maximum(cap, -(x - 58)), shade(hair, 0.8), 0.4)
    elif top == 'bald':
        for ex in (27.5, 72.5):
            f(np.maximum(ellipse(x, y, ex, 40, 4.5, 9), -(y - 34)), hair)
    elif top == 'receding':
        for ex in (30, 70):
            f(np.maximum(ellipse(x, y, ex, 36, 8, 12), -(y - 30)), hair)
        f(np.maximum(ellipse(x, y, 50, 24, 8, 4), -(y - 22)), hair, 0.5)

    # glasses
    if face.glasses:
        col = face.glasses
        for ex in (41, 59):
            ring = np.abs(sdf_round_rect(x, y, ex - 6.5, 39.5, ex + 6.5, 48.8, 3.0)) - 0.8
            f(ring, col)
        f(sdf_segment(x, y, 47.5, 43, 52.5, 43, 0.7), col)

    if face.earrings:
        for ex in (26.5, 73.5):
            f(sdf_circle(x, y, ex, 55, 1.8), face.earrings)

    if face.hat:
        draw_hat(f, x, y, face.hat)
    if face.extra:
        face.extra(f, x, y)

    # the rim again over everything, so hats and hair stay inside
    c.fill(coverage(np.abs(inner + 0.0) * s - 1.2 * s), rgba(P.BRASS_LIGHT), 0.45)
    return c


def draw_hat(f, x, y, hat):
    kind, colour = hat
    if kind == 'cap':
        f(np.maximum(ellipse(x, y, 50, 31, 25, 15), y - 31), colour)
        f(ellipse(x, y, 42, 31.5, 21, 3.4), shade(colour, 0.8))
    elif kind == 'beret':
        f(ellipse(x, y, 46, 22, 26, 9), colour)
        f(sdf_circle(x, y, 50, 13, 2), colour)
    elif kind == 'bowler':
        f(ellipse(x, y, 50, 27, 32, 4.5), shade(colour, 0.85))
        f(np.maximum(ellipse(x, y, 50, 22, 20, 16), y - 27), colour)
        f(sdf_round_rect(x, y, 30, 22, 70, 25.5, 1), (150, 40, 40))
    elif kind == 'crown':
        pts = [(28, 30), (28, 12), (36, 21), (43, 8), (50, 19), (57, 8), (64, 21), (72, 12), (72, 30)]
        f(sdf_polygon(x, y, pts), colour)
        for cx, cy in ((43, 8), (57, 8), (36, 21)):
            f(sdf_circle(x, y, cx, cy, 2.2), (200, 40, 60))
    elif kind == 'wizard':
        f(sdf_polygon(x, y, [(24, 28), (76, 28), (58, 2), (70, -4)]), colour)
        f(ellipse(x, y, 50, 29, 32, 5), shade(colour, 0.8))
        for sx, sy in ((45, 18), (56, 10)):
            f(sdf_circle(x, y, sx, sy, 1.6), P.GOLD_GLOW)
    elif kind == 'helmet':
        f(np.maximum(ellipse(x, y, 50, 36, 27, 29), y - 38), colour)
        f(sdf_round_rect(x, y, 48, 38, 52, 56, 1.5), colour)
        f(ellipse(x, y, 50, 37, 27, 3), shade(colour, 0.75))
        f(sdf_polygon(x, y, [(50, 4), (47, 12), (53, 12)]), (190, 40, 40))
    elif kind == 'horns':
        f(np.maximum(ellipse(x, y, 50, 34, 26, 22), y - 34), colour)
        f(sdf_polygon(x, y, [(25, 28), (12, 8), (16, 6), (30, 22)]), (240, 232, 210))
        f(sdf_polygon(x, y, [(75, 28), (88, 8), (84, 6), (70, 22)]), (240, 232, 210))
    elif kind == 'hood':
        hood = np.maximum(ellipse(x, y, 50, 44, 33, 38), -ellipse(x, y, 50, 48, 24, 29))
        f(hood, colour)
        f(np.maximum(hood, -(x - 60)), shade(colour, 0.8), 0.5)
    elif kind == 'turban':
        f(ellipse(x, y, 50, 24, 28, 14), colour)
        f(sdf_segment(x, y, 26, 26, 72, 18, 2.2), shade(colour, 0.8))
        f(sdf_circle(x, y, 50, 22, 3.2), (60, 140, 200))
    elif kind == 'bandana':
        f(np.maximum(ellipse(x, y, 50, 32, 25, 15), y - 33), colour)
        f(sdf_polygon(x, y, [(72, 30), (86, 40), (82, 46), (70, 36)]), colour)
        f(sdf_circle(x, y, 41, 44, 5.5), (20, 20, 22))
        f(sdf_segment(x, y, 30, 36, 58, 30, 0.9), (20, 20, 22))
    elif kind == 'tiara':
        f(sdf_polygon(x, y, [(34, 26), (50, 14), (66, 26), (60, 27), (50, 21), (40, 27)]), colour)
        f(sdf_circle(x, y, 50, 18, 2.2), (120, 200, 255))
    elif kind == 'feather':
        f(np.maximum(ellipse(x, y, 50, 28, 30, 12), y - 30), colour)
        f(sdf_segment(x, y, 66, 24, 84, 4, 2.6), (230, 220, 200))


# The opponents and players. Avatar9 and Avatar10 are the player's own
# faces (man and woman), Avatar11 the default of a new player; AvatarRed
# is the default face of an opponent being created; AdvAvatar1-8 belong to
# the adventure's lands, in order.
FACES = {
    'Avatar1': Face('fair', 'brown', 'short', (60, 80, 130), (120, 160, 200), collar='tie', smile=0.6),
    'Avatar2': Face('light', 'blond', 'long', (160, 60, 80), (210, 170, 120), female=True, smile=0.7,
                    earrings=P.GOLD_GLOW),
    'Avatar3': Face('tan', 'black', 'curly', (70, 120, 70), (200, 150, 90), smile=0.8),
    'Avatar4': Face('light', 'grey', 'receding', (80, 70, 60), (140, 120, 160), glasses=(40, 40, 44), age=2,
                    collar='shirt', smile=0.3),
    'Avatar5': Face('dark', 'black', 'bob', (200, 140, 40), (90, 150, 140), female=True, smile=0.6,
                    earrings=(230, 230, 240)),
    'Avatar6': Face('olive', 'black', 'side', (40, 40, 48), (180, 90, 80), moustache=True, smile=0.2,
                    collar='v'),
    'Avatar7': Face('fair', 'red', 'wavy', (60, 110, 150), (150, 190, 130), female=True, smile=0.5),
    'Avatar8': Face('brown', 'white', 'bald', (120, 40, 40), (110, 100, 150), beard='full', age=2, smile=0.4,
                    glasses=(170, 140, 60)),
    'Avatar9': Face('fair', 'brown', 'side', (50, 90, 120), (90, 130, 170), collar='v', smile=0.6),
    'Avatar10': Face('light', 'auburn', 'long', (110, 70, 140), (170, 120, 150), female=True, smile=0.6),
    'Avatar11': Face('olive', 'brown', 'short', (56, 104, 96), (110, 150, 130), collar='v', smile=0.7),
    'Avatar12': Face('light', 'blond', 'curly', (220, 120, 40), (90, 120, 190), smile=0.9),
    'Avatar13': Face('tan', 'grey', 'bun', (90, 60, 100), (190, 140, 110), female=True, age=2, smile=0.5,
                     glasses=(120, 60, 60)),
    'Avatar14': Face('dark', 'black', 'short', (40, 60, 90), (200, 170, 90), beard='goatee', smile=0.5,
                     hat=('cap', (180, 50, 50))),
    'Avatar15': Face('fair', 'brown', 'short', (100, 100, 104), (130, 170, 160), beard='full', smile=0.4,
                     hat=('beret', (50, 60, 90))),
    'Avatar16': Face('light', 'black', 'bob', (40, 40, 40), (220, 120, 120), female=True, smile=0.3,
                     glasses=(30, 30, 30)),
    'Avatar17': Face('brown', 'black', 'short', (60, 100, 60), (230, 190, 110), smile=0.8, collar='shirt'),
    'Avatar18': Face('fair', 'white', 'receding', (50, 50, 70), (150, 150, 170), age=3, moustache=True,
                     smile=0.3, hat=('bowler', (40, 40, 44))),
    'Avatar19': Face('olive', 'auburn', 'wavy', (40, 120, 120), (220, 200, 140), female=True, smile=0.8,
                     earrings=(60, 180, 200)),
    'Avatar20': Face('tan', 'black', 'spiky', (130, 40, 120), (100, 190, 200), smile=0.6, glasses=(200, 60, 60)),
    'AvatarRed': Face('fair', 'black', 'short', (170, 40, 40), (200, 80, 70), smile=0.4,
                      hat=('hood', (160, 36, 36))),
    'AdvAvatar1': Face('fair', 'brown', 'short', (150, 150, 160), (110, 150, 90), smile=0.4,
                       hat=('helmet', (170, 172, 180))),
    'AdvAvatar2': Face('light', 'white', 'bald', (60, 50, 130), (70, 60, 120), beard='long', age=3, smile=0.3,
                       hat=('wizard', (60, 50, 140))),
    'AdvAvatar3': Face('light', 'blond', 'long', (140, 40, 60), (200, 170, 90), female=True, smile=0.5,
                       hat=('crown', P.GOLD_GLOW)),
    'AdvAvatar4': Face('tan', 'black', 'short', (60, 40, 30), (70, 130, 170), beard='goatee', smile=0.7,
                       hat=('bandana', (180, 40, 40))),
    'AdvAvatar5': Face('fair', 'brown', 'bald', (110, 80, 50), (150, 120, 80), age=2, smile=0.5,
                       hat=('hood', (110, 80, 50))),
    'AdvAvatar6': Face('brown', 'black', 'short', (220, 210, 180), (220, 170, 90), beard='full', smile=0.4,
                       hat=('turban', (236, 230, 214))),
    'AdvAvatar7': Face('light', 'red', 'long', (90, 80, 70), (120, 140, 160), beard='full', smile=0.3,
                       hat=('horns', (140, 140, 150))),
    'AdvAvatar8': Face('light', 'white', 'long', (150, 190, 230), (170, 200, 230), female=True, smile=0.4,
                       hat=('tiara', (220, 230, 240))),
}
for _f in FACES.values():
    _f.beard_colour = None
FACES['AdvAvatar2'].beard_colour = HAIR['white']


def build(out_root):
    folder = os.path.join(out_root, 'Interface', 'Avatars')
    b = SheetBuilder(folder, 'Avatars', HEADER + '\nPortraits of the players and opponents, %d x %d.' % (SIZE, SIZE))
    from PIL import Image
    for name, face in FACES.items():
        img = draw(face).to_image().resize((SIZE, SIZE), Image.LANCZOS)
        b.add(name, img)
    where = b.write()
    names = list(FACES)
    keys = [(';', '; Each avatar names its picture (used for the up and disabled states of the'),
            (';', '; avatar buttons); Name lists them all, the adventure\'s eight in one block.'),
            ('Name', ','.join(names))]
    keys += [(n, 'Interface\\Avatars\\%s,%s' % (where[n], n)) for n in names]
    adv = [n for n in names if n.startswith('AdvAvatar')]
    write_ini(os.path.join(out_root, 'Avatars.ini'), HEADER, [
        ('Avatar', keys),
        ('AdvAvatars', [(';', '; The avatars of the adventure\'s lands: the one at position j belongs to land j+1.'),
                        ('avatars', ','.join(adv))]),
    ])


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--out', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'res'))
    args = ap.parse_args()
    build(os.path.abspath(args.out))


if __name__ == '__main__':
    main()
