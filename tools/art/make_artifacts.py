#!/usr/bin/env python3
"""Makes the artifact pictures: one emblem per kind of artifact (a sandglass,
a hammer, a lantern, a key ...) on a round brass-rimmed medallion, in three
forms: SmallImg (64 x 64, the artifact control's button), BigImg and BigImgH
(80 x 80, the adventure frame's ring and the store; H is the lit form shown
under the pointer).

    python3 tools/art/make_artifacts.py [--out res]

Writes res/Interface/Artifacts/Artifacts.png and its sheet, and
res/Interface/Artifacts/Artifacts.ini, which [App] artifacts of
VornalChess.ini names: a section per artifact nickname (blanks written "_"),
one per artifact kind (TimeSlower, BlowUp, ... for chapters still to come)
and "Default" for any other. Needs numpy and Pillow. The output is the same
on every run.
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

HEADER = 'Made by tools/art/make_artifacts.py; edit the script, not this file.'
SMALL = 64
BIG = 80
SCALE = 4  # drawn at four times the size, then reduced

# The emblem of each artifact kind, by the kind's name in the scenario
# scripts (without "Artifact").
KINDS = ['TimeSlower', 'BlowUp', 'MoveHint', 'Takeback', 'Eye4Eye', 'Trapdoor', 'Polymorph', 'Resurrection',
         'Hyperspace', 'Earthquake', 'Befuddle', 'AutoWin', 'Key']

# The artifacts of the shipped chapters: nickname -> kind.
NICKNAMES = {
    'Hourglass': 'TimeSlower',
    'Lantern': 'MoveHint',
    'Hammer': 'BlowUp',
    'ReedPipe': 'Befuddle',
    'EmberKey': 'Key',
}

# Medallion colours per kind: (inner, outer) of the enamel.
ENAMEL = {
    'TimeSlower': ((70, 120, 150), (24, 48, 70)),
    'BlowUp': ((150, 70, 50), (60, 22, 18)),
    'MoveHint': ((80, 130, 100), (24, 54, 44)),
    'Takeback': ((110, 100, 150), (40, 34, 70)),
    'Eye4Eye': ((140, 60, 90), (54, 20, 40)),
    'Trapdoor': ((110, 86, 60), (44, 32, 22)),
    'Polymorph': ((120, 80, 150), (44, 26, 66)),
    'Resurrection': ((160, 120, 60), (70, 44, 20)),
    'Hyperspace': ((50, 60, 130), (14, 16, 50)),
    'Earthquake': ((120, 100, 70), (50, 40, 26)),
    'Befuddle': ((70, 130, 120), (20, 54, 50)),
    'AutoWin': ((170, 140, 60), (80, 56, 16)),
    'Key': ((120, 60, 40), (50, 20, 14)),
    'Default': ((90, 100, 104), (36, 40, 42)),
}


def shade(c, k):
    return tuple(max(0, min(255, int(v * k))) for v in c)


class Emblem:
    """A drawing on a 100 x 100 grid over a canvas of n x n pixels."""

    def __init__(self, n):
        self.c = Canvas(n, n)
        self.s = n / 100.0
        x, y = self.c.grid()
        self.x, self.y = x / self.s, y / self.s

    def fill(self, d, colour, opacity=1.0):
        self.c.fill(coverage(d * self.s), rgba(colour), opacity)

    def shadowed(self, d, colour, light=None):
        """A shape with a soft shadow under it and an optional lit rim on top."""
        m = coverage(d * self.s)
        self.c.shadow(m, offset=(int(1.5 * self.s), int(2 * self.s)), blur=int(1.5 * self.s), opacity=0.55)
        self.c.fill(m, rgba(colour))
        if light:
            rim = coverage((d + 1.6) * self.s) * (1 - coverage((d + 3.2) * self.s))
            up = np.clip((50 - self.y) / 50, 0, 1)
            self.c.fill(rim * up, rgba(light), 0.7)


def medallion(e, kind, lit):
    inner, outer = ENAMEL.get(kind, ENAMEL['Default'])
    x, y = e.x, e.y
    rim = sdf_circle(x, y, 50, 50, 47)
    e.c.shadow(coverage(rim * e.s), offset=(0, int(2 * e.s)), blur=int(2 * e.s), opacity=0.6)
    e.fill(rim, P.BRASS_DARK)
    e.fill(sdf_circle(x, y, 50, 50, 45), P.BRASS)
    ring = np.clip((100 - y - x) / 100, 0, 1)
    e.c.fill(coverage(sdf_circle(x, y, 50, 50, 45) * e.s) * (1 - coverage(sdf_circle(x, y, 50, 50, 41) * e.s)) * ring,
             rgba(P.BRASS_LIGHT), 0.8)
    r = np.hypot(x - 44, y - 40) / 52
    t = np.clip(r, 0, 1)[..., None]
    field = rgba(inner) * (1 - t) + rgba(outer) * t
    e.c.fill(coverage(sdf_circle(x, y, 50, 50, 41) * e.s), field)
    if lit:
        glow = np.clip(1 - np.hypot(x - 50, y - 50) / 44, 0, 1) ** 1.2
        e.c.fill(glow * coverage(sdf_circle(x, y, 50, 50, 41) * e.s), rgba(P.GOLD_GLOW), 0.6)
        halo = coverage(sdf_circle(x, y, 50, 50, 47) * e.s) * (1 - coverage(sdf_circle(x, y, 50, 50, 43) * e.s))
        e.c.fill(halo, rgba(P.GOLD_GLOW), 0.8)


# ---- the emblems --------------------------------------------------------------------------------------------


def hourglass(e):
    x, y = e.x, e.y
    e.shadowed(sdf_round_rect(x, y, 28, 20, 72, 27, 2), P.BRASS, P.BRASS_LIGHT)
    e.shadowed(sdf_round_rect(x, y, 28, 73, 72, 80, 2), P.BRASS, P.BRASS_LIGHT)
    for px in (31, 69):
        e.shadowed(sdf_segment(x, y, px, 27, px, 73, 2.0), P.BRASS_DARK)
    glass = np.minimum(sdf_polygon(x, y, [(35, 28), (65, 28), (52, 50), (65, 72), (35, 72), (48, 50)]),
                       sdf_circle(x, y, 50, 50, 3))
    e.fill(glass, (210, 232, 240), 0.55)
    e.fill(sdf_polygon(x, y, [(41, 38), (59, 38), (51, 49), (49, 49)]), (236, 200, 120))
    e.fill(sdf_polygon(x, y, [(38, 71), (62, 71), (56, 61), (44, 61)]), (236, 200, 120))
    e.fill(sdf_segment(x, y, 50, 50, 50, 61, 0.8), (236, 200, 120))
    e.fill(sdf_segment(x, y, 39, 31, 45, 41, 1.2), (255, 255, 255), 0.6)


def hammer(e):
    x, y = e.x, e.y
    handle = sdf_segment(x, y, 32, 76, 58, 38, 4)
    e.shadowed(handle, (150, 100, 56), (210, 160, 100))
    head = sdf_polygon(x, y, [(42, 22), (78, 44), (70, 57), (34, 35)])
    e.shadowed(head, (150, 156, 160), (230, 236, 240))
    e.fill(sdf_polygon(x, y, [(74, 40), (82, 45), (74, 58), (67, 53)]), (90, 96, 100))
    e.fill(sdf_segment(x, y, 44, 27, 70, 43, 1.2), (255, 255, 255), 0.5)


def lantern(e):
    x, y = e.x, e.y
    glow = np.clip(1 - np.hypot(x - 50, y - 54) / 30, 0, 1)
    e.c.fill(glow, rgba(P.GOLD_GLOW), 0.7)
    e.shadowed(sdf_circle(x, y, 50, 20, 6) + 0 * x, P.BRASS_DARK)
    e.fill(sdf_circle(x, y, 50, 20, 3.5), (0, 0, 0), 1.0)
    e.shadowed(sdf_polygon(x, y, [(36, 30), (64, 30), (58, 24), (42, 24)]), P.BRASS, P.BRASS_LIGHT)
    e.fill(sdf_round_rect(x, y, 37, 30, 63, 72, 3), (255, 214, 120), 0.85)
    e.fill(sdf_circle(x, y, 50, 54, 6), (255, 250, 220))
    for px in (37, 50, 63):
        e.shadowed(sdf_segment(x, y, px, 31, px, 72, 1.6), P.BRASS_DARK)
    e.shadowed(sdf_round_rect(x, y, 33, 72, 67, 79, 2), P.BRASS, P.BRASS_LIGHT)


def key(e):
    x, y = e.x, e.y
    bow = np.maximum(sdf_circle(x, y, 34, 50, 13), -sdf_circle(x, y, 34, 50, 6))
    e.shadowed(bow, (200, 120, 60), (255, 200, 140))
    shaft = sdf_round_rect(x, y, 44, 46, 80, 54, 2)
    e.shadowed(shaft, (200, 120, 60), (255, 200, 140))
    e.shadowed(sdf_round_rect(x, y, 68, 54, 74, 66, 1), (200, 120, 60))
    e.shadowed(sdf_round_rect(x, y, 58, 54, 63, 62, 1), (200, 120, 60))
    ember = np.clip(1 - np.hypot(x - 34, y - 50) / 6, 0, 1)
    e.c.fill(ember, rgba((255, 120, 40)), 0.9)


def pipes(e):
    x, y = e.x, e.y
    for i, length in enumerate((52, 46, 40, 34, 28)):
        px = 30 + i * 10
        e.shadowed(sdf_round_rect(x, y, px - 4, 24, px + 4, 24 + length, 3), (188, 170, 96), (240, 226, 160))
        e.fill(sdf_circle(x, y, px, 27, 2.2), (60, 44, 20))
    e.shadowed(sdf_round_rect(x, y, 22, 40, 78, 46, 2), (120, 70, 40), (190, 130, 90))
    for sx, sy in ((74, 24), (80, 32), (70, 18)):
        e.fill(sdf_circle(x, y, sx, sy, 2), (220, 250, 240), 0.8)


def arrow_back(e):
    x, y = e.x, e.y
    r = np.hypot(x - 52, y - 52)
    a = np.arctan2(y - 52, x - 52)
    arc = np.maximum(np.abs(r - 20) - 5, np.where((a > -2.4) & (a < 2.0), -1.0, 1.0) * 1.0)
    e.shadowed(arc, P.CREAM, (255, 255, 255))
    e.shadowed(sdf_polygon(x, y, [(22, 40), (40, 26), (42, 48)]), P.CREAM)


def eye(e):
    x, y = e.x, e.y
    lid = np.maximum(sdf_circle(x, y, 50, 78, 36), sdf_circle(x, y, 50, 22, 36))
    e.shadowed(lid, (240, 236, 226))
    e.fill(sdf_circle(x, y, 50, 50, 12), (60, 120, 90))
    e.fill(sdf_circle(x, y, 50, 50, 6), (10, 10, 10))
    e.fill(sdf_circle(x, y, 46, 46, 2.5), (255, 255, 255), 0.9)


def trapdoor(e):
    x, y = e.x, e.y
    e.shadowed(sdf_round_rect(x, y, 24, 24, 76, 76, 3), (130, 90, 50), (200, 150, 100))
    e.fill(sdf_round_rect(x, y, 32, 32, 68, 68, 2), (16, 10, 8))
    for py in (40, 50, 60):
        e.fill(sdf_segment(x, y, 32, py, 68, py, 0.7), (60, 40, 24), 0.6)
    e.shadowed(sdf_circle(x, y, 60, 50, 3), P.BRASS, P.BRASS_LIGHT)


def mirror(e):
    x, y = e.x, e.y
    frame = np.hypot((x - 50) / 22, (y - 46) / 28) - 1
    e.shadowed(frame * 22, P.BRASS, P.BRASS_LIGHT)
    glass = np.hypot((x - 50) / 17, (y - 46) / 23) - 1
    e.fill(glass * 17, (190, 210, 240))
    e.fill(sdf_segment(x, y, 42, 34, 50, 28, 2), (255, 255, 255), 0.7)
    e.shadowed(sdf_round_rect(x, y, 46, 74, 54, 84, 2), P.BRASS_DARK)


def feather(e):
    x, y = e.x, e.y
    vane = np.hypot((x - 52) / 12, (y - 46) / 28) - 1
    e.shadowed(vane * 12, (240, 140, 60), (255, 220, 160))
    e.fill(sdf_segment(x, y, 52, 20, 44, 82, 1.5), (255, 240, 200))
    for i in range(6):
        py = 30 + i * 8
        e.fill(sdf_segment(x, y, 52 - (py - 20) / 8, py, 62 - i, py - 6, 0.6), (200, 90, 40), 0.7)


def swirl(e):
    x, y = e.x, e.y
    r = np.hypot(x - 50, y - 50)
    a = np.arctan2(y - 50, x - 50)
    arm = np.abs(((a + r / 9) % (2 * math.pi / 3)) - math.pi / 3) * r / 3 - 2.5
    arm = np.maximum(arm, r - 32)
    e.fill(arm, (170, 180, 255))
    for sx, sy in ((30, 30), (72, 66), (66, 26), (28, 70)):
        e.fill(sdf_circle(x, y, sx, sy, 1.8), (255, 255, 255))


def cracked(e):
    x, y = e.x, e.y
    e.shadowed(sdf_round_rect(x, y, 20, 50, 80, 74, 4), (130, 104, 70), (190, 160, 120))
    crack = np.minimum(np.minimum(sdf_segment(x, y, 46, 50, 52, 60, 2), sdf_segment(x, y, 52, 60, 46, 67, 2)),
                       sdf_segment(x, y, 46, 67, 50, 74, 2))
    e.fill(crack, (30, 20, 12))
    for sx, sy, r in ((34, 38, 4), (62, 32, 5), (48, 26, 3)):
        e.shadowed(sdf_circle(x, y, sx, sy, r), (150, 126, 90))


def crown(e):
    x, y = e.x, e.y
    body = sdf_polygon(x, y, [(26, 70), (74, 70), (78, 32), (62, 50), (50, 26), (38, 50), (22, 32)])
    e.shadowed(body, (236, 190, 70), (255, 236, 160))
    for sx, sy in ((22, 30), (50, 24), (78, 30)):
        e.shadowed(sdf_circle(x, y, sx, sy, 4), (236, 190, 70))
    e.fill(sdf_circle(x, y, 50, 60, 4), (200, 40, 50))


def gem(e):
    x, y = e.x, e.y
    e.shadowed(sdf_polygon(x, y, [(50, 22), (74, 44), (50, 78), (26, 44)]), (180, 200, 210), (240, 250, 255))
    e.fill(sdf_polygon(x, y, [(50, 22), (60, 44), (40, 44)]), (255, 255, 255), 0.5)


# ---- the emblems of chapter 6 (the Ironhills) -----------------------------------------------------------


def tongs(e):
    """Smith's tongs, jaws down, the tips still glowing."""
    x, y = e.x, e.y
    iron, lit = (70, 72, 78), (150, 156, 166)
    for ax, bx in ((36, 58), (64, 42)):
        e.shadowed(sdf_segment(x, y, ax, 20, bx, 70, 3.2), iron, lit)
    e.shadowed(sdf_circle(x, y, 50, 44, 5), (96, 98, 104), lit)
    e.fill(sdf_circle(x, y, 50, 44, 2), (30, 30, 34))
    heat = np.clip(1 - np.hypot(x - 50, y - 76) / 14, 0, 1)
    e.c.fill(heat, rgba((255, 120, 40)), 0.85)
    e.fill(sdf_round_rect(x, y, 44, 70, 56, 80, 2), (255, 170, 70))
    e.fill(sdf_segment(x, y, 37, 24, 46, 42, 1.0), (255, 255, 255), 0.45)


def bellows(e):
    """Forge bellows: two wooden boards, the leather between, a brass nozzle."""
    x, y = e.x, e.y
    e.shadowed(sdf_polygon(x, y, [(24, 38), (62, 44), (62, 58), (24, 66)]), (120, 72, 40), (180, 120, 76))
    for py in (46, 52, 58):
        e.fill(sdf_segment(x, y, 27, py, 60, py + (51 - py) * 0.4, 0.8), (70, 40, 20), 0.6)
    e.shadowed(sdf_polygon(x, y, [(20, 30), (64, 40), (62, 46), (22, 38)]), (168, 116, 64), (226, 176, 120))
    e.shadowed(sdf_polygon(x, y, [(20, 74), (64, 62), (62, 56), (22, 66)]), (168, 116, 64), (226, 176, 120))
    e.shadowed(sdf_polygon(x, y, [(62, 46), (82, 49), (82, 53), (62, 56)]), P.BRASS, P.BRASS_LIGHT)
    for sx, sy, r in ((86, 44, 2.2), (88, 54, 1.6), (84, 60, 1.8)):
        e.fill(sdf_circle(x, y, sx, sy, r), (255, 170, 70), 0.8)


def iron_key(e):
    """A long dark key with a square bow and a heavy bit."""
    x, y = e.x, e.y
    iron, lit = (64, 66, 74), (150, 154, 166)
    bow = np.maximum(sdf_round_rect(x, y, 20, 38, 42, 62, 4), -sdf_round_rect(x, y, 26, 44, 36, 56, 2))
    e.shadowed(bow, iron, lit)
    e.shadowed(sdf_round_rect(x, y, 40, 46, 82, 54, 2), iron, lit)
    e.shadowed(sdf_polygon(x, y, [(66, 54), (80, 54), (80, 70), (74, 70), (74, 62), (66, 62)]), iron, lit)
    e.fill(sdf_segment(x, y, 44, 48, 78, 48, 0.8), (255, 255, 255), 0.35)


# Nicknames with an emblem of their own: nickname -> (kind, drawing). The
# medallion keeps the kind's enamel, so a player still tells kinds apart.
OWN_EMBLEMS = {
    'Tongs': ('Polymorph', tongs),
    'Bellows': ('Resurrection', bellows),
    'HallKey': ('Key', iron_key),
}


# ---- the emblems of chapter 2 (the Frostpeak Passes) ------------------------------------------------------


def sunstone(e):
    """A round yellow stone with the sun's rays round it."""
    x, y = e.x, e.y
    for k in range(12):
        a = k * math.pi / 6
        w = 0.17 if k % 2 else 0.11
        r0, r1 = 23, 36 if k % 2 else 31
        e.fill(sdf_polygon(x, y, [(50 + r0 * math.cos(a - w), 50 + r0 * math.sin(a - w)),
                                  (50 + r1 * math.cos(a), 50 + r1 * math.sin(a)),
                                  (50 + r0 * math.cos(a + w), 50 + r0 * math.sin(a + w))]), (246, 206, 92))
    e.shadowed(sdf_circle(x, y, 50, 50, 20), (236, 176, 52), (255, 236, 150))
    e.fill(sdf_circle(x, y, 44, 43, 6), (255, 250, 220), 0.7)


def ice_axe(e):
    """An ice-cutter's axe over a crack in the ice."""
    x, y = e.x, e.y
    e.fill(sdf_polygon(x, y, [(22, 70), (40, 64), (50, 72), (64, 62), (80, 68), (64, 66), (50, 77), (40, 69)]),
           (200, 230, 246), 0.8)
    e.shadowed(sdf_segment(x, y, 36, 78, 60, 26, 3.6), (150, 100, 56), (210, 160, 100))
    head = sdf_polygon(x, y, [(38, 22), (62, 22), (80, 32), (64, 28), (62, 32), (56, 32), (50, 28), (40, 30)])
    e.shadowed(head, (150, 156, 160), (230, 236, 240))
    e.fill(sdf_segment(x, y, 42, 24, 60, 24, 1.0), (255, 255, 255), 0.6)


NICKNAMES['SecondThought'] = 'Takeback'
OWN_EMBLEMS.update({'IceAxe': ('Trapdoor', ice_axe), 'Sunstone': ('Key', sunstone)})


# ---- the emblems of chapter 3 (the Saltmarch Coast) -------------------------------------------------------


def storm_glass(e):
    """A tall storm glass in a brass stand, its water clouded with crystals."""
    x, y = e.x, e.y
    e.shadowed(sdf_round_rect(x, y, 36, 74, 64, 81, 2), P.BRASS, P.BRASS_LIGHT)
    e.shadowed(sdf_round_rect(x, y, 44, 16, 56, 22, 2), P.BRASS, P.BRASS_LIGHT)
    glass = np.minimum(sdf_round_rect(x, y, 40, 22, 60, 74, 9), sdf_circle(x, y, 50, 60, 12))
    e.fill(glass, (200, 226, 236), 0.6)
    e.fill(np.maximum(glass, 46 - y), (150, 190, 210), 0.7)
    for sx, sy, r in ((46, 56, 2.4), (53, 51, 2.0), (50, 64, 3.0), (56, 60, 2.2), (44, 66, 1.8), (50, 47, 1.6)):
        e.fill(sdf_circle(x, y, sx, sy, r), (250, 252, 255), 0.9)
    e.fill(sdf_segment(x, y, 44, 28, 44, 42, 1.2), (255, 255, 255), 0.6)


def conch(e):
    """A pink conch, its spiral towards the viewer."""
    x, y = e.x, e.y
    body = sdf_polygon(x, y, [(24, 60), (40, 30), (62, 22), (78, 34), (74, 56), (56, 74), (34, 74)])
    e.shadowed(body, (236, 170, 160), (255, 226, 214))
    r = np.hypot(x - 58, y - 40)
    a = np.arctan2(y - 40, x - 58)
    spiral = np.abs(((r - 2.2 * a) % 8.0) - 4.0) - 1.0
    e.fill(np.maximum(spiral, r - 16), (196, 120, 116), 0.7)
    e.fill(sdf_polygon(x, y, [(26, 62), (44, 54), (40, 72), (30, 72)]), (250, 214, 196))
    e.fill(sdf_segment(x, y, 44, 34, 60, 26, 1.3), (255, 255, 255), 0.55)


def sand_pouch(e):
    """A leather pouch, its mouth open and grey sand running out."""
    x, y = e.x, e.y
    e.fill(sdf_polygon(x, y, [(58, 60), (66, 60), (74, 82), (52, 82)]), (150, 140, 120), 0.85)
    pouch = np.minimum(sdf_circle(x, y, 42, 56, 20), sdf_polygon(x, y, [(30, 40), (54, 40), (48, 30), (36, 30)]))
    e.shadowed(pouch, (140, 96, 56), (200, 150, 100))
    e.shadowed(sdf_segment(x, y, 30, 40, 54, 40, 2.2), (96, 64, 36))
    e.fill(sdf_segment(x, y, 54, 40, 62, 58, 3), (170, 160, 136))
    for sx, sy in ((60, 66), (64, 72), (58, 76), (68, 78)):
        e.fill(sdf_circle(x, y, sx, sy, 1.2), (210, 200, 176), 0.9)


def tide_chart(e):
    """A sheet of sailcloth with the waves and the causeway's marks."""
    x, y = e.x, e.y
    e.shadowed(sdf_polygon(x, y, [(24, 28), (76, 24), (78, 74), (22, 78)]), (226, 214, 180), (250, 244, 222))
    for k in range(4):
        py = 36 + k * 9
        wave = np.abs(y - (py + 2.5 * np.sin((x - 20) / 4.0))) - 0.9
        e.fill(np.maximum(wave, np.maximum(28 - x, x - 72)), (60, 100, 140), 0.8)
    for k in range(5):
        e.fill(sdf_circle(x, y, 32 + k * 9, 70 - k * 8, 1.8), (170, 50, 40))
    e.shadowed(sdf_round_rect(x, y, 20, 24, 26, 80, 3), (140, 96, 56))


OWN_EMBLEMS.update({
    'StormGlass': ('TimeSlower', storm_glass),
    'EbbConch': ('Takeback', conch),
    'SinkingSand': ('Trapdoor', sand_pouch),
    'TideChart': ('Key', tide_chart),
})


# ---- the emblems of chapter 5 (the Glass Dunes) -----------------------------------------------------------


def mirage_mirror(e):
    """A disc of polished desert glass in a brass rim, a mirage wavering in it."""
    x, y = e.x, e.y
    e.shadowed(sdf_circle(x, y, 50, 48, 27), P.BRASS, P.BRASS_LIGHT)
    e.fill(sdf_circle(x, y, 50, 48, 22), (150, 196, 176))
    sky = np.clip((y - 26) / 44, 0, 1)[..., None]
    e.c.fill(coverage(sdf_circle(x, y, 50, 48, 21.5) * e.s), rgba((236, 214, 150)) * sky + rgba((170, 214, 222)) *
             (1 - sky), 0.85)
    for k, py in enumerate((44, 51, 58)):
        wave = np.abs(y - py - 2.2 * np.sin((x - 30) / 4.0 + k)) - 1.1
        e.fill(np.maximum(wave, sdf_circle(x, y, 50, 48, 19)), (250, 246, 226), 0.75)
    e.fill(sdf_segment(x, y, 38, 34, 46, 29, 1.6), (255, 255, 255), 0.7)
    e.shadowed(sdf_round_rect(x, y, 46, 74, 54, 84, 2), P.BRASS_DARK)


def oasis_flask(e):
    """A flask of green glass with a drop falling from its neck."""
    x, y = e.x, e.y
    body = np.minimum(sdf_circle(x, y, 48, 60, 18), sdf_round_rect(x, y, 42, 26, 54, 46, 3))
    e.shadowed(body, (70, 150, 110), (170, 230, 190))
    e.fill(sdf_circle(x, y, 48, 63, 13), (120, 200, 190), 0.6)
    e.fill(sdf_round_rect(x, y, 41, 22, 55, 28, 2), (150, 100, 56))
    e.fill(sdf_segment(x, y, 39, 52, 44, 46, 1.6), (255, 255, 255), 0.6)
    drop = np.minimum(sdf_circle(x, y, 72, 74, 4.2), sdf_polygon(x, y, [(72, 64), (76, 73), (68, 73)]))
    e.shadowed(drop, (150, 220, 230), (230, 250, 255))


def scorpion(e):
    """A brass scorpion with its tail curled over, a red garnet sting."""
    x, y = e.x, e.y
    gold, lit = (214, 164, 70), (255, 226, 150)
    for s in (-1, 1):
        for k in range(3):
            e.shadowed(sdf_segment(x, y, 50 + s * 8, 56 + k * 6, 50 + s * 22, 60 + k * 8, 1.4), P.BRASS_DARK)
        e.shadowed(sdf_segment(x, y, 50 + s * 8, 52, 50 + s * 20, 38, 2.0), gold, lit)
        e.shadowed(sdf_circle(x, y, 50 + s * 22, 34, 5), gold, lit)
    e.shadowed(np.hypot((x - 50) / 9, (y - 58) / 13) * 9 - 9, gold, lit)
    tail = [(50, 70), (50, 78), (56, 84), (64, 82), (68, 74), (66, 66)]
    for (ax, ay), (bx, by) in zip(tail, tail[1:]):
        e.shadowed(sdf_segment(x, y, ax, ay, bx, by, 3.0), gold, lit)
    e.shadowed(sdf_circle(x, y, 64, 62, 3.4), (200, 40, 50), (255, 140, 140))


def sun_seal(e):
    """A round seal of yellow glass with the sun cut into its face."""
    x, y = e.x, e.y
    e.shadowed(sdf_circle(x, y, 50, 50, 27), (222, 170, 50), (255, 236, 150))
    e.fill(sdf_circle(x, y, 50, 50, 22), (246, 200, 80))
    for k in range(8):
        a = k * math.pi / 4
        e.fill(sdf_segment(x, y, 50 + 11 * math.cos(a), 50 + 11 * math.sin(a), 50 + 19 * math.cos(a),
                           50 + 19 * math.sin(a), 1.8), (170, 110, 30), 0.8)
    e.fill(sdf_circle(x, y, 50, 50, 8), (170, 110, 30), 0.8)
    e.fill(sdf_circle(x, y, 50, 50, 5.5), (255, 230, 140))
    e.fill(sdf_circle(x, y, 42, 40, 5), (255, 250, 220), 0.6)


OWN_EMBLEMS.update({
    'MirageGlass': ('Takeback', mirage_mirror),
    'OasisWater': ('Resurrection', oasis_flask),
    'ScorpionPin': ('BlowUp', scorpion),
    'SunSeal': ('Key', sun_seal),
})


# ---- the emblems of chapter 4 (the Windswept Steppe) -----------------------------------------------------


def wind_horn(e):
    """A curled ram's horn bound with copper, a gust coming out of its bell."""
    x, y = e.x, e.y

    def along(t):
        # a widening spiral from the tip inside the curl to the bell on the right
        ang = math.pi * (0.2 + 1.7 * t)
        rr = 5 + 16 * t
        return 44 + math.cos(ang) * rr, 50 - math.sin(ang) * rr, 1.5 + 8.5 * t * t

    horn = np.full(x.shape, 1e9)
    for i in range(41):
        cx, cy, r = along(i / 40)
        horn = np.minimum(horn, sdf_circle(x, y, cx, cy, r))
    e.shadowed(horn, (214, 196, 150), (250, 240, 210))
    for t in (0.5, 0.75):
        (ax, ay, _), (bx, by, r) = along(t - 0.02), along(t)
        nx, ny = -(by - ay), bx - ax
        k = r / max(math.hypot(nx, ny), 1e-6)
        e.fill(sdf_segment(x, y, bx - nx * k, by - ny * k, bx + nx * k, by + ny * k, 1.4), (184, 112, 64))
    cx, cy, _ = along(0)
    e.fill(sdf_circle(x, y, cx, cy, 2.2), (184, 112, 64))
    for k, (sx, sy, ex, ey) in enumerate(((74, 44, 88, 38), (76, 54, 90, 54), (74, 64, 86, 70))):
        e.fill(sdf_segment(x, y, sx, sy, ex, ey, 1.3), (235, 245, 250), 0.85 - 0.15 * k)


def lasso(e):
    """A noose of plaited horsehair, its coil and running end."""
    x, y = e.x, e.y
    loop = np.abs(np.hypot((x - 56) / 20, (y - 40) / 14) - 1) * 14 - 2.6
    e.shadowed(loop, (176, 140, 96), (232, 204, 160))
    coil = np.abs(np.hypot((x - 36) / 12, (y - 64) / 8) - 1) * 8 - 2.2
    e.shadowed(coil, (150, 116, 76), (220, 186, 140))
    e.shadowed(sdf_segment(x, y, 38, 50, 44, 56, 2.4), (176, 140, 96))
    e.shadowed(sdf_segment(x, y, 46, 70, 70, 82, 2.2), (150, 116, 76), (220, 186, 140))
    for k in range(6):
        ang = k * math.pi / 3
        e.fill(sdf_circle(x, y, 56 + 20 * math.cos(ang), 40 + 14 * math.sin(ang), 0.9), (90, 64, 40), 0.7)


OWN_EMBLEMS.update({
    'WindHorn': ('Takeback', wind_horn),
    'Lasso': ('BlowUp', lasso),
})

# ---- chapter 7: the Ashlands

def salamander_scale(e):
    """A fire salamander's scale: an orange teardrop with ridges, glowing."""
    x, y = e.x, e.y
    heat = np.clip(1 - np.hypot(x - 50, y - 54) / 34, 0, 1)
    e.c.fill(heat, rgba((255, 120, 40)), 0.35)
    scale = sdf_polygon(x, y, [(50, 18), (66, 34), (74, 54), (66, 74), (50, 82), (34, 74), (26, 54), (34, 34)])
    e.shadowed(scale, (214, 92, 30), (255, 178, 80))
    for k in (-1, 0, 1):
        e.fill(sdf_segment(x, y, 50 + k * 9, 30 + abs(k) * 8, 50 + k * 12, 74 - abs(k) * 6, 1.2), (150, 50, 20), 0.7)
    e.fill(sdf_segment(x, y, 42, 32, 36, 48, 1.4), (255, 236, 170), 0.6)


def phoenix_ash(e):
    """Three tongues of flame rising out of a heap of grey ash."""
    x, y = e.x, e.y

    def tongue(cx, base, r, tip):
        # a teardrop: a round foot drawn up to a point
        return np.minimum(sdf_circle(x, y, cx, base, r),
                          sdf_polygon(x, y, [(cx - r * 0.98, base - r * 0.2), (cx + tip[0], tip[1]),
                                             (cx + r * 0.98, base - r * 0.2)]))

    e.shadowed(tongue(37, 58, 8, (-6, 30)), (214, 84, 30), (255, 170, 80))
    e.shadowed(tongue(63, 58, 8, (6, 30)), (214, 84, 30), (255, 170, 80))
    e.shadowed(tongue(50, 56, 12, (2, 14)), (236, 112, 38), (255, 206, 100))
    e.fill(tongue(50, 58, 5, (1, 36)), (255, 238, 160), 0.9)
    e.shadowed(sdf_polygon(x, y, [(20, 80), (80, 80), (70, 66), (50, 62), (30, 66)]), (128, 124, 118),
               (204, 200, 194))


def smokeglass(e):
    """A disc of black glass in a brass rim on a cord, smoke seen through it."""
    x, y = e.x, e.y
    e.fill(sdf_segment(x, y, 30, 16, 45, 32, 1.6), P.BRASS)
    e.fill(sdf_segment(x, y, 70, 16, 55, 32, 1.6), P.BRASS)
    e.shadowed(sdf_circle(x, y, 50, 56, 25), P.BRASS, P.BRASS_LIGHT)
    e.shadowed(sdf_circle(x, y, 50, 56, 20), (24, 22, 30), (74, 70, 90))
    e.fill(sdf_segment(x, y, 36, 62, 62, 58, 1.8), (130, 128, 140), 0.6)
    e.fill(sdf_segment(x, y, 40, 66, 58, 68, 1.4), (130, 128, 140), 0.4)
    e.fill(sdf_segment(x, y, 40, 46, 47, 40, 2.4), (255, 255, 255), 0.6)


OWN_EMBLEMS.update({
    'SalamanderScale': ('Takeback', salamander_scale),
    'PhoenixAsh': ('Resurrection', phoenix_ash),
    'Smokeglass': ('Key', smokeglass),
})

# ---- the emblems of chapter 8 (Aurelon, the High City) ---------------------------------------------------


def astrolabe(e):
    x, y = e.x, e.y
    r = np.hypot(x - 50, y - 52)
    e.shadowed(np.maximum(r - 25, 19 - r), P.BRASS, P.BRASS_LIGHT)
    e.fill(np.maximum(r - 14, 11.5 - r), P.BRASS_DARK)
    for k in range(12):
        a = k * math.pi / 6
        e.fill(sdf_segment(x, y, 50 + 20 * math.cos(a), 52 + 20 * math.sin(a), 50 + 24 * math.cos(a),
                           52 + 24 * math.sin(a), 0.7), P.BRASS_DARK)
    e.shadowed(sdf_circle(x, y, 50, 22, 5), P.BRASS, P.BRASS_LIGHT)
    e.shadowed(sdf_segment(x, y, 32, 70, 68, 34, 2.2), (236, 226, 196), (255, 255, 255))
    e.fill(sdf_circle(x, y, 50, 52, 3), P.BRASS_LIGHT)
    for sx, sy in ((38, 44), (60, 60), (57, 42)):
        e.fill(sdf_circle(x, y, sx, sy, 1.6), (255, 250, 220))


def flask(e):
    x, y = e.x, e.y
    body = np.minimum(sdf_circle(x, y, 50, 60, 19), sdf_round_rect(x, y, 44, 24, 56, 46, 2))
    e.shadowed(body, (120, 170, 220), (220, 240, 255))
    e.fill(sdf_circle(x, y, 50, 62, 14), (150, 200, 240), 0.8)
    for k, wy in enumerate((56, 63, 70)):
        wave = np.abs(y - wy - 2.2 * np.sin((x - 36) / 3.2 + k)) - 0.9
        e.fill(np.maximum(wave, sdf_circle(x, y, 50, 62, 13)), (250, 236, 190), 0.8)
    e.shadowed(sdf_round_rect(x, y, 43, 18, 57, 25, 2), (150, 100, 56), (210, 160, 100))
    e.fill(sdf_segment(x, y, 40, 52, 44, 46, 1.6), (255, 255, 255), 0.6)


def sledge(e):
    x, y = e.x, e.y
    e.shadowed(sdf_segment(x, y, 30, 80, 56, 40, 3.6), (150, 100, 56), (210, 160, 100))
    head = sdf_polygon(x, y, [(38, 26), (76, 48), (68, 62), (30, 40)])
    e.shadowed(head, (60, 62, 68), (150, 156, 166))
    e.fill(sdf_segment(x, y, 40, 30, 70, 47, 1.0), (190, 196, 204), 0.6)
    e.fill(sdf_segment(x, y, 44, 64, 52, 56, 1.4), (255, 150, 60), 0.7)


def beads(e):
    x, y = e.x, e.y
    for k in range(14):
        a = -math.pi / 2 + k * 2 * math.pi / 14
        e.shadowed(sdf_circle(x, y, 50 + 20 * math.cos(a), 44 + 17 * math.sin(a), 4.4), (150, 104, 62),
                   (220, 180, 130))
    e.shadowed(sdf_circle(x, y, 50, 64, 4.2), (150, 104, 62), (220, 180, 130))
    e.shadowed(sdf_polygon(x, y, [(50, 66), (58, 84), (42, 84)]), (176, 40, 48), (230, 110, 110))


def horseshoe(e):
    x, y = e.x, e.y
    r = np.hypot(x - 50, y - 48)
    gap = np.maximum(60 - y, np.abs(x - 50) - 9)
    e.shadowed(np.maximum(np.maximum(r - 24, 14 - r), -gap), (200, 206, 214), (255, 255, 255))
    for k in range(6):
        a = math.pi * (-0.15 + 1.3 * k / 5) + math.pi
        e.fill(sdf_circle(x, y, 50 + 19 * math.cos(a), 48 + 19 * math.sin(a), 1.5), (80, 84, 90))
    e.shadowed(sdf_round_rect(x, y, 22, 14, 78, 19, 2), (176, 40, 48), (230, 110, 110))
    for sx in (28, 72):
        e.shadowed(sdf_circle(x, y, sx, 21, 3.2), (220, 224, 230), (255, 255, 255))


def coal(e):
    x, y = e.x, e.y
    glow = np.clip(1 - np.hypot(x - 50, y - 56) / 34, 0, 1)
    e.c.fill(glow, rgba((255, 120, 40)), 0.6)
    e.shadowed(sdf_polygon(x, y, [(30, 70), (38, 52), (56, 48), (72, 58), (68, 74), (44, 78)]), (46, 36, 34),
               (110, 80, 70))
    for sx, sy, r in ((44, 62, 4), (58, 60, 3), (52, 70, 3)):
        e.fill(sdf_circle(x, y, sx, sy, r), (255, 140, 40))
    flame = sdf_polygon(x, y, [(50, 18), (62, 36), (58, 48), (42, 48), (38, 36)])
    e.fill(flame, (255, 170, 60), 0.9)
    e.fill(sdf_polygon(x, y, [(50, 30), (56, 42), (44, 42)]), (255, 240, 180))


def crown_key(e):
    x, y = e.x, e.y
    bow = np.maximum(sdf_circle(x, y, 30, 50, 12), -sdf_circle(x, y, 30, 50, 5.5))
    e.shadowed(bow, (228, 184, 72), (255, 236, 160))
    e.shadowed(sdf_round_rect(x, y, 40, 46, 82, 54, 2), (228, 184, 72), (255, 236, 160))
    e.shadowed(sdf_round_rect(x, y, 72, 54, 78, 68, 1), (228, 184, 72))
    e.shadowed(sdf_round_rect(x, y, 62, 54, 67, 63, 1), (228, 184, 72))
    for k in range(4):
        cx = 46 + k * 7
        e.fill(sdf_polygon(x, y, [(cx - 3, 46), (cx + 3, 46), (cx + 3.4, 40), (cx + 1.5, 43), (cx, 39),
                                  (cx - 1.5, 43), (cx - 3.4, 40)]), (255, 236, 160))


OWN_EMBLEMS.update({
    'Astrolabe': ('MoveHint', astrolabe),
    'WindFlask': ('Befuddle', flask),
    'Sledge': ('BlowUp', sledge),
    'CountingBeads': ('Takeback', beads),
    'Bridle': ('Polymorph', horseshoe),
    'KilnCoal': ('Resurrection', coal),
    'CrownKey': ('Key', crown_key),
})


DRAW = {
    'TimeSlower': hourglass, 'BlowUp': hammer, 'MoveHint': lantern, 'Takeback': arrow_back, 'Eye4Eye': eye,
    'Trapdoor': trapdoor, 'Polymorph': mirror, 'Resurrection': feather, 'Hyperspace': swirl,
    'Earthquake': cracked, 'Befuddle': pipes, 'AutoWin': crown, 'Key': key, 'Default': gem,
}


def draw(kind, size, lit, emblem=None):
    from PIL import Image
    e = Emblem(size * SCALE)
    medallion(e, kind, lit)
    (emblem or DRAW[kind])(e)
    return e.c.to_image().resize((size, size), Image.LANCZOS)


def build(out_root):
    folder = os.path.join(out_root, 'Interface', 'Artifacts')
    b = SheetBuilder(folder, 'Artifacts', HEADER + '\nArtifact emblems: _S %d x %d, _B and _H %d x %d.'
                     % (SMALL, SMALL, BIG, BIG))
    for kind in KINDS + ['Default']:
        b.add(kind + '_S', draw(kind, SMALL, False))
        # The big emblems stand on a store shelf by their anchor: the middle
        # of the medallion's foot.
        b.add(kind + '_B', draw(kind, BIG, False), off=(BIG // 2, BIG - 6))
        b.add(kind + '_H', draw(kind, BIG, True), off=(BIG // 2, BIG - 6))
    for nick, (kind, emblem) in OWN_EMBLEMS.items():
        b.add(nick + '_S', draw(kind, SMALL, False, emblem))
        b.add(nick + '_B', draw(kind, BIG, False, emblem), off=(BIG // 2, BIG - 6))
        b.add(nick + '_H', draw(kind, BIG, True, emblem), off=(BIG // 2, BIG - 6))
    where = b.write()

    def keys(kind):
        # Picture references are read relative to the INI's own folder.
        return [(name, '%s,%s%s' % (where[kind + suffix], kind, suffix))
                for name, suffix in (('SmallImg', '_S'), ('BigImg', '_B'), ('BigImgH', '_H'))]

    sections = [('Default', keys('Default'))]
    sections += [(nick, keys(kind)) for nick, kind in NICKNAMES.items()]
    sections += [(nick, keys(nick)) for nick in OWN_EMBLEMS]
    sections += [(kind, keys(kind)) for kind in KINDS]
    write_ini(os.path.join(folder, 'Artifacts.ini'),
              HEADER + '\nThe artifacts\' pictures by nickname (blanks written "_"), by kind, and Default.', sections)
    # The store's other wares and where it puts things live in the same INI
    # (the store reads [App] artifacts): made by tools/advmap (make_map.py ui).
    with open(os.path.join(folder, 'Artifacts.ini'), 'a', newline='\n') as f:
        f.write('\n; The store: its wares besides the artifacts, and where it puts things.\n'
                '#include "Adventure\\Store.ini"\n')


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--out', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'res'))
    args = ap.parse_args()
    build(os.path.abspath(args.out))


if __name__ == '__main__':
    main()
