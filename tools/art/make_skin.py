#!/usr/bin/env python3
"""Makes the interface skin: frames from nine pictures, buttons in their four
states, arrows, check and radio marks, tabs, slider, scroll bar and progress
bar pieces, the bottom button bar, menu items, and the mouse cursors.

    python3 tools/art/make_skin.py [--out res]

Writes res/Interface/Skin/*.png and their sheet INIs, the style sections in
res/Skin.ini (included by VornalChess.ini), and
res/Interface/Cursors. Needs numpy and Pillow (scripts/install-art-tools.sh).
The output is the same on every run.
"""

import argparse
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artlib import palette as P  # noqa: E402
from artlib.canvas import (Canvas, coverage, mix, rgba, sdf_circle, sdf_polygon, sdf_round_rect,  # noqa: E402
                           sdf_segment, value_noise, vgradient)
from artlib.sheets import SheetBuilder, write_ini  # noqa: E402

HEADER = 'Made by tools/art/make_skin.py; edit the script, not this file.'
SKIN_DIR = 'Interface\\Skin'
STATES = ('Up', 'Dn', 'Hover', 'Dis')


# ---- shared looks ------------------------------------------------------------------------------

def grain(w, h, seed, strength=0.05, scale=24):
    """A faint brushed texture: noise stretched along x."""
    n = value_noise(w, h, scale, seed, octaves=3)
    streak = value_noise(w, h, 3, seed + 1, octaves=2)
    return ((n - 0.5) * 0.6 + (streak - 0.5) * 0.4) * strength


def shade(field, delta):
    """Lightens (delta > 0) or darkens a colour field by a per-pixel amount."""
    out = field.copy()
    out[..., :3] = np.clip(out[..., :3] + delta[..., None], 0, 1)
    return out


def state_colours(state):
    return {
        'Up': (P.BUTTON_TOP, P.BUTTON_BOTTOM, P.BRASS, 0.22),
        'Hover': (P.HOVER_TOP, P.HOVER_BOTTOM, P.BRASS_LIGHT, 0.30),
        'Dn': (P.DOWN_TOP, P.DOWN_BOTTOM, P.BRASS, 0.06),
        'Dis': (P.DISABLED_TOP, P.DISABLED_BOTTOM, P.GREY, 0.10),
    }[state]


def plate(w, h, state, radius=5, seed=1, border=1.3, glow=True):
    """A rounded button plate with a brass rim in one of the four states."""
    top, bottom, rim, sheen = state_colours(state)
    c = Canvas(w, h)
    x, y = c.grid()
    outer = sdf_round_rect(x, y, 0.5, 0.5, w - 0.5, h - 0.5, radius)
    body = vgradient(h, w, [(0.0, top), (1.0, bottom)])
    body = shade(body, grain(w, h, seed, 0.035))
    c.fill(coverage(outer), rgba(P.INK))
    inner = sdf_round_rect(x, y, 0.5 + border, 0.5 + border, w - 0.5 - border, h - 0.5 - border,
                           max(radius - border, 1))
    c.fill(coverage(outer + border * 0.25), rgba(rim))
    c.fill(coverage(inner), body)
    # a soft light along the upper half (or the lower, when pressed)
    hl = np.clip(1.0 - (y / (h * 0.55)), 0, 1) if state != 'Dn' else np.clip((y - h * 0.45) / (h * 0.55), 0, 1)
    c.fill(coverage(inner) * hl, rgba((255, 255, 255)), sheen)
    # a thin inner line under the rim
    ring = coverage(np.abs(inner + 0.8) - 0.45)
    c.fill(ring, rgba((255, 255, 255) if state != 'Dn' else P.INK), 0.18)
    if state == 'Hover' and glow:
        edge = coverage(np.abs(inner + 1.5) - 1.4)
        c.fill(edge, rgba(P.GOLD_GLOW), 0.22)
    return c


def arrow_mark(c, cx, cy, size, direction, colour, opacity=1.0):
    """A filled triangle pointing up, down, left or right."""
    s = size
    pts = {'up': [(cx, cy - s * 0.55), (cx + s * 0.65, cy + s * 0.4), (cx - s * 0.65, cy + s * 0.4)],
           'down': [(cx, cy + s * 0.55), (cx - s * 0.65, cy - s * 0.4), (cx + s * 0.65, cy - s * 0.4)],
           'left': [(cx - s * 0.55, cy), (cx + s * 0.4, cy - s * 0.65), (cx + s * 0.4, cy + s * 0.65)],
           'right': [(cx + s * 0.55, cy), (cx - s * 0.4, cy + s * 0.65), (cx - s * 0.4, cy - s * 0.65)]}[direction]
    x, y = c.grid()
    d = sdf_polygon(x, y, pts) - 0.35
    c.shadow(coverage(d), offset=(0, 1), blur=1, opacity=0.45)
    c.fill(coverage(d), rgba(colour), opacity)


def mark_colour(state):
    return {'Up': P.CREAM, 'Hover': (255, 246, 220), 'Dn': P.BRASS_LIGHT, 'Dis': (150, 154, 150)}[state]


# ---- frames ------------------------------------------------------------------------------------

def nine_slices(c, left, top, right, bottom, cw=4, mh=4):
    """Cuts a drawn frame into the eight edge pictures a frame pane uses:
    TL, TC, TR, ML, MR, BL, BC, BR. TC and BC are stretched by the game and
    ML and MR tiled, so they are cut from the frame's uniform middle."""
    w, h = c.w, c.h
    mx = (w - cw) // 2
    my = top + 2 + (h - top - bottom - mh) // 2
    return {
        'TL': c.crop(0, 0, left, top),
        'TC': c.crop(mx, 0, cw, top),
        'TR': c.crop(w - right, 0, right, top),
        'ML': c.crop(0, my, left, mh),
        'MR': c.crop(w - right, my, right, mh),
        'BL': c.crop(0, h - bottom, left, bottom),
        'BC': c.crop(mx, h - bottom, cw, bottom),
        'BR': c.crop(w - right, h - bottom, right, bottom),
    }


def window_frame(title_top, title_bottom, rim, rim_light, seed, w=220, h=140, title=30, side=6, foot=7):
    """A window: a title row with a brass rule beneath it, brass rims, the
    body in the panel colour (the game fills the middle with BgColor)."""
    c = Canvas(w, h)
    x, y = c.grid()
    r = 8
    outer = sdf_round_rect(x, y, 0.5, 0.5, w - 0.5, h - 0.5, r)
    c.fill(coverage(outer), rgba(P.INK))
    c.fill(coverage(outer + 0.6), rgba(rim))
    inner = sdf_round_rect(x, y, 2.2, 2.2, w - 2.2, h - 2.2, r - 2)
    body = np.broadcast_to(rgba(P.PANEL), (h, w, 4)).copy()
    bar = vgradient(h, w, [(0.0, title_top), (title / h, title_bottom), (title / h + 1e-4, P.PANEL), (1.0, P.PANEL)])
    bar = shade(bar, grain(w, h, seed, 0.04) * (y < title))
    c.fill(coverage(inner), bar)
    # light catching the top of the rim
    c.fill(coverage(np.abs(outer + 1.2) - 0.5) * np.clip(1 - y / 14, 0, 1), rgba(rim_light), 0.85)
    # the rule under the title: brass over a dark groove
    c.fill(coverage(np.abs(y - (title - 1.5)) - 0.5) * coverage(inner), rgba(P.INK), 0.8)
    c.fill(coverage(np.abs(y - (title - 0.5)) - 0.5) * coverage(inner), rgba(rim), 0.9)
    # a dark hairline inside the rim of the body
    c.fill(coverage(np.abs(inner + 0.7) - 0.4) * (y > title), rgba(P.INK), 0.5)
    # rivets at the title corners
    for cx in (9.5, w - 9.5):
        d = sdf_circle(x, y, cx, title / 2, 2.3)
        c.shadow(coverage(d), offset=(0, 1), blur=1, opacity=0.5)
        c.fill(coverage(d), rgba(rim))
        c.fill(coverage(sdf_circle(x, y, cx - 0.7, title / 2 - 0.8, 0.9)), rgba(rim_light), 0.9)
    return nine_slices(c, 24, title, 24, foot, cw=4, mh=4) | {'_side': side}


def plain_frame(fill, rim, seed, w=120, h=90, edge=8, radius=6, inset=False):
    """A frame without a title row (panels, lists, popups)."""
    c = Canvas(w, h)
    x, y = c.grid()
    outer = sdf_round_rect(x, y, 0.5, 0.5, w - 0.5, h - 0.5, radius)
    c.fill(coverage(outer), rgba(P.INK))
    c.fill(coverage(outer + 0.6), rgba(rim))
    inner = sdf_round_rect(x, y, 2.0, 2.0, w - 2.0, h - 2.0, radius - 1.5)
    c.fill(coverage(inner), rgba(fill))
    if inset:
        # a recessed look: shadow along the top and left of the inside
        sh = np.clip(1 - (y - 2) / 5, 0, 1) + np.clip(1 - (x - 2) / 5, 0, 1)
        c.fill(coverage(inner) * np.clip(sh, 0, 1), rgba(P.INK), 0.35)
    else:
        c.fill(coverage(np.abs(outer + 1.3) - 0.5) * np.clip(1 - y / 10, 0, 1), rgba(P.BRASS_LIGHT), 0.7)
    return nine_slices(c, edge, edge, edge, edge, cw=4, mh=4)


def tooltip_frames(seed):
    """Speech-bubble frames for the four corners a tooltip can hang from: the
    tail points at the button from the named corner (BL: the tip stands
    above the button, its tail at the bottom left). The tooltip's text
    starts 15 pixels right of the left strip and runs as far past the right
    one, so the bubble keeps most of the left strip clear (the tail reaches
    into it, to the frame's corner, where the button's centre is)."""
    out = {}
    side, body_h, tail = 28, 60, 10
    w = 170
    left, right = side - 3, w - 1.0   # the bubble's visible edges
    for corner in ('BL', 'BR', 'TL', 'TR'):
        h = body_h + tail
        c = Canvas(w, h)
        x, y = c.grid()
        top = tail if corner[0] == 'T' else 0
        bubble = sdf_round_rect(x, y, left, top + 0.5, right, top + body_h - 0.5, 6)
        if corner[1] == 'L':
            base_x, tip_x = left + 14, left - 6.0
        else:
            base_x, tip_x = right - 14, right - 2.0
        if corner[0] == 'B':
            pts = [(base_x - 7, body_h - 3), (base_x + 7, body_h - 3), (tip_x, h - 0.5)]
        else:
            pts = [(base_x - 7, tail + 3), (base_x + 7, tail + 3), (tip_x, 0.5)]
        shape = np.minimum(bubble, sdf_polygon(x, y, pts))
        c.fill(coverage(shape), rgba(P.PARCHMENT_EDGE))
        c.fill(coverage(shape + 1.2), rgba(P.PARCHMENT))
        c.fill(coverage(np.abs(bubble + 2.2) - 0.4) * (y < top + 8), rgba((255, 255, 255)), 0.6)
        title, foot = (tail + 8, 8) if corner[0] == 'T' else (8, tail + 8)
        out[corner] = nine_slices(c, side, title, side, foot, cw=4, mh=4)
    return out


# ---- controls -----------------------------------------------------------------------------------

def button_set(w, h, radius=5, seed=1):
    return {s: plate(w, h, s, radius, seed) for s in STATES}


def close_button(state, size=18):
    c = plate(size, size, state, radius=size / 2 - 0.5, seed=7, glow=False)
    x, y = c.grid()
    m = size * 0.31
    d = np.minimum(sdf_segment(x, y, m, m, size - m, size - m, 1.15),
                   sdf_segment(x, y, size - m, m, m, size - m, 1.15))
    c.shadow(coverage(d), offset=(0, 1), blur=1, opacity=0.5)
    c.fill(coverage(d), rgba(mark_colour(state)))
    return c


def arrow_button(state, w, h, direction, radius=3):
    c = plate(w, h, state, radius=radius, seed=11, glow=False)
    off = 1 if state == 'Dn' else 0
    arrow_mark(c, w / 2 + off * 0.5, h / 2 + off * 0.5, min(w, h) * 0.42, direction, mark_colour(state))
    return c


def check_box(state, checked, size=18):
    c = Canvas(size, size)
    x, y = c.grid()
    top, bottom, rim, _ = state_colours('Hover' if state == 'Hover' else ('Dis' if state == 'Dis' else 'Dn'))
    outer = sdf_round_rect(x, y, 1.5, 1.5, size - 1.5, size - 1.5, 3)
    c.shadow(coverage(outer), offset=(0, 1), blur=1, opacity=0.5)
    c.fill(coverage(outer), rgba(rim))
    inner = sdf_round_rect(x, y, 2.8, 2.8, size - 2.8, size - 2.8, 2)
    c.fill(coverage(inner), vgradient(size, size, [(0, P.INK), (1, bottom)]))
    if checked:
        pts = [(size * 0.24, size * 0.52), (size * 0.42, size * 0.72), (size * 0.78, size * 0.28)]
        d = np.minimum(sdf_segment(x, y, *pts[0], *pts[1], 1.5), sdf_segment(x, y, *pts[1], *pts[2], 1.5))
        c.fill(coverage(d), rgba(P.BRASS_LIGHT if state != 'Dis' else (150, 150, 140)))
    return c


def radio_mark(state, checked, size=18):
    c = Canvas(size, size)
    x, y = c.grid()
    top, bottom, rim, _ = state_colours('Hover' if state == 'Hover' else ('Dis' if state == 'Dis' else 'Dn'))
    r = size / 2 - 1.5
    outer = sdf_circle(x, y, size / 2, size / 2, r)
    c.shadow(coverage(outer), offset=(0, 1), blur=1, opacity=0.5)
    c.fill(coverage(outer), rgba(rim))
    c.fill(coverage(outer + 1.3), vgradient(size, size, [(0, P.INK), (1, bottom)]))
    if checked:
        dot = sdf_circle(x, y, size / 2, size / 2, r * 0.45)
        c.fill(coverage(dot), vgradient(size, size, [(0, P.BRASS_LIGHT), (1, P.BRASS)]) if state != 'Dis'
               else rgba((150, 150, 140)))
    return c


def tab(state, w, h):
    """A tab with rounded top corners; the selected tab (down) takes the
    colour of the dialog body, so it joins the page below it."""
    c = Canvas(w, h)
    x, y = c.grid()
    shape = sdf_round_rect(x, y, 0.5, 0.5, w - 0.5, h + 8, 7)
    top, bottom, rim, sheen = state_colours(state)
    if state == 'Dn':
        top, bottom = P.TITLE_TOP, P.PANEL
    c.fill(coverage(shape), rgba(P.INK))
    c.fill(coverage(shape + 0.6), rgba(rim))
    inner = sdf_round_rect(x, y, 2, 2, w - 2, h + 8, 5.5)
    body = shade(vgradient(h, w, [(0, top), (1, bottom)]), grain(w, h, 3, 0.03))
    c.fill(coverage(inner), body)
    c.fill(coverage(inner) * np.clip(1 - y / (h * 0.6), 0, 1), rgba((255, 255, 255)), sheen * 0.7)
    if state != 'Dn':
        c.fill(coverage(np.abs(y - (h - 0.5)) - 0.5), rgba(rim), 0.9)
    return c


def track(length, thick, vertical, fill_top, fill_bottom, seed):
    """A recessed groove along the whole track; cut into caps and a middle."""
    w, h = (thick, length) if vertical else (length, thick)
    c = Canvas(w, h)
    x, y = c.grid()
    g = 3 if thick <= 14 else 4
    if vertical:
        d = sdf_round_rect(x, y, g, 0.5, w - g, h - 0.5, (w - 2 * g) / 2)
        body = np.transpose(vgradient(w, h, [(0, fill_top), (1, fill_bottom)]), (1, 0, 2))
    else:
        d = sdf_round_rect(x, y, 0.5, g, w - 0.5, h - g, (h - 2 * g) / 2)
        body = vgradient(h, w, [(0, fill_top), (1, fill_bottom)])
    c.fill(coverage(d), rgba(P.BRASS_DARK))
    c.fill(coverage(d + 1), body)
    return c


def thumb(length, thick, vertical, state='Up'):
    w, h = (thick, length) if vertical else (length, thick)
    c = plate(w, h, state, radius=min(w, h) / 2 - 1, seed=5, glow=False)
    x, y = c.grid()
    # three grip lines across the middle
    for k in (-3, 0, 3):
        if vertical:
            d = sdf_segment(x, y, w * 0.28, h / 2 + k, w * 0.72, h / 2 + k, 0.55)
        else:
            d = sdf_segment(x, y, w / 2 + k, h * 0.28, w / 2 + k, h * 0.72, 0.55)
        c.fill(coverage(d), rgba(P.INK), 0.6)
    return c


def cut3(c, vertical, cap):
    """Splits a piece drawn whole into its start cap, middle and end cap."""
    if vertical:
        mid = (c.h - 4) // 2
        return c.crop(0, 0, c.w, cap), c.crop(0, mid, c.w, 4), c.crop(0, c.h - cap, c.w, cap)
    mid = (c.w - 4) // 2
    return c.crop(0, 0, cap, c.h), c.crop(mid, 0, 4, c.h), c.crop(c.w - cap, 0, cap, c.h)


def panel_bar(w=1024, h=46):
    """The bar along the bottom of the game views: a left end holding two
    recessed status lines, a middle the game stretches, a right end."""
    c = Canvas(w, h)
    x, y = c.grid()
    body = vgradient(h, w, [(0, P.TITLE_TOP), (0.12, P.TITLE_BOTTOM), (1, P.PANEL_DEEP)])
    body = shade(body, grain(w, h, 21, 0.05, 40))
    c.fill(np.ones((h, w), np.float32), body)
    c.fill(coverage(np.abs(y - 1.0) - 1.0), rgba(P.BRASS))
    c.fill(coverage(np.abs(y - 2.5) - 0.5), rgba(P.BRASS_LIGHT), 0.6)
    # the status window at the left
    d = sdf_round_rect(x, y, 6, 7, 316, h - 5, 4)
    c.fill(coverage(d), rgba(P.BRASS_DARK))
    c.fill(coverage(d + 1.2), vgradient(h, w, [(0, P.INK), (1, P.PANEL_DEEP)]))
    c.fill(coverage(d + 1.2) * np.clip(1 - (y - 7) / 5, 0, 1), rgba(P.INK), 0.5)
    # a brass cap at the right end
    d = sdf_round_rect(x, y, w - 16, 7, w - 5, h - 5, 3)
    c.fill(coverage(d), vgradient(h, w, [(0, P.BRASS_LIGHT), (1, P.BRASS_DARK)]))
    return c.crop(0, 0, 322, h), c.crop(400, 0, 8, h), c.crop(w - 22, 0, 22, h)


def menu_item(state, w=184, h=28):
    """An item of the in-game menus: a dark plate with a brass bar on its left."""
    c = plate(w, h, state, radius=4, seed=13)
    x, y = c.grid()
    bar = sdf_round_rect(x, y, 4, 5, 8, h - 5, 1.5)
    c.fill(coverage(bar), rgba(P.BRASS_LIGHT if state == 'Hover' else P.BRASS), 0.9 if state != 'Dis' else 0.3)
    return c


def big_button(state, w=300, h=52):
    """The main menu's buttons: a double brass rim."""
    c = plate(w, h, state, radius=10, seed=17)
    x, y = c.grid()
    inner = sdf_round_rect(x, y, 5, 5, w - 5, h - 5, 6)
    top, bottom, rim, _ = state_colours(state)
    c.fill(coverage(np.abs(inner) - 0.6), rgba(rim), 0.75)
    for cx in (14, w - 14):
        d = sdf_polygon(x, y, [(cx, h / 2 - 5), (cx + 5, h / 2), (cx, h / 2 + 5), (cx - 5, h / 2)])
        c.fill(coverage(d), rgba(rim), 0.9)
    return c


# ---- icons of the player panel -------------------------------------------------------------------

def icon_button(state, draw_icon, size=28):
    """A small round-cornered plate with an icon drawn on it."""
    c = plate(size, size, state, radius=6, seed=19, glow=False)
    x, y = c.grid()
    off = 0.7 if state == 'Dn' else 0.0
    draw_icon(c, x - off, y - off, size, state)
    return c


def king_glyph(colour, rim):
    def draw(c, x, y, n, state):
        k = n / 28.0
        base = sdf_round_rect(x, y, 8 * k, 20.5 * k, 20 * k, 23.5 * k, 1.2 * k)
        body = sdf_polygon(x, y, [(10.5 * k, 20.5 * k), (17.5 * k, 20.5 * k), (16.2 * k, 12 * k), (18.5 * k, 9.5 * k),
                                  (9.5 * k, 9.5 * k), (11.8 * k, 12 * k)])
        cross = np.minimum(sdf_round_rect(x, y, 13.1 * k, 3 * k, 14.9 * k, 9.8 * k, 0.4),
                           sdf_round_rect(x, y, 11 * k, 5 * k, 17 * k, 6.8 * k, 0.4))
        d = np.minimum(np.minimum(base, body), cross)
        c.shadow(coverage(d), offset=(0, 1), blur=1, opacity=0.5)
        c.fill(coverage(d - 0.9), rgba(rim))
        # Disabled, the king is dimmed toward grey but keeps its colour: a
        # half-seen glyph over its rim read as the other colour.
        shade = colour if state != 'Dis' else tuple(mix(colour, (128, 128, 128), 0.35))
        c.fill(coverage(d), rgba(shade))
    return draw


def person_glyph(c, x, y, n, state):
    k = n / 28.0
    head = sdf_circle(x, y, 14 * k, 9.5 * k, 4.2 * k)
    body = np.maximum(sdf_circle(x, y, 14 * k, 25 * k, 9.5 * k), y - 22.5 * k)
    d = np.minimum(head, body)
    c.shadow(coverage(d), offset=(0, 1), blur=1, opacity=0.5)
    c.fill(coverage(d), rgba(mark_colour(state)))


def computer_glyph(c, x, y, n, state):
    k = n / 28.0
    screen = sdf_round_rect(x, y, 6 * k, 6 * k, 22 * k, 17.5 * k, 1.5 * k)
    glass = sdf_round_rect(x, y, 8 * k, 8 * k, 20 * k, 15.5 * k, 0.8 * k)
    stand = np.minimum(sdf_round_rect(x, y, 12.5 * k, 17 * k, 15.5 * k, 21 * k, 0.3),
                       sdf_round_rect(x, y, 9 * k, 20.5 * k, 19 * k, 22.5 * k, 0.8 * k))
    col = mark_colour(state)
    c.shadow(coverage(np.minimum(screen, stand)), offset=(0, 1), blur=1, opacity=0.5)
    c.fill(coverage(np.minimum(screen, stand)), rgba(col))
    c.fill(coverage(glass), rgba(P.PANEL_LIGHT))
    c.fill(coverage(sdf_segment(x, y, 10 * k, 13.5 * k, 14 * k, 10 * k, 0.7 * k)), rgba(P.BRASS_LIGHT), 0.8)


def pencil_glyph(c, x, y, n, state):
    k = n / 28.0
    shaft = sdf_segment(x, y, 9 * k, 19 * k, 19 * k, 9 * k, 2.6 * k)
    tip = sdf_polygon(x, y, [(6 * k, 22 * k), (7.2 * k, 16.6 * k), (11.4 * k, 20.8 * k)])
    c.shadow(coverage(np.minimum(shaft, tip)), offset=(0, 1), blur=1, opacity=0.5)
    c.fill(coverage(shaft), rgba(P.BRASS_LIGHT if state != 'Dis' else (150, 150, 140)))
    c.fill(coverage(sdf_segment(x, y, 17.5 * k, 10.5 * k, 19.5 * k, 8.5 * k, 2.7 * k)), rgba(COPPER_PINK))
    c.fill(coverage(tip), rgba(mark_colour(state)))


def tick_glyph(c, x, y, n, state):
    k = n / 28.0
    d = np.minimum(sdf_segment(x, y, 7 * k, 14.5 * k, 12 * k, 19.5 * k, 1.9 * k),
                   sdf_segment(x, y, 12 * k, 19.5 * k, 21 * k, 8.5 * k, 1.9 * k))
    c.shadow(coverage(d), offset=(0, 1), blur=1, opacity=0.5)
    c.fill(coverage(d), rgba(P.BRASS_LIGHT if state != 'Dis' else (150, 150, 140)))


COPPER_PINK = (220, 140, 130)


# ---- cursors ------------------------------------------------------------------------------------

def arrow_cursor(fill_top, fill_bottom, rim, size=32):
    c = Canvas(size, size)
    x, y = c.grid()
    pts = [(2, 2), (2, 22.5), (7.2, 17.6), (11.2, 26.4), (14.6, 24.9), (10.8, 16.3), (18, 16.2)]
    d = sdf_polygon(x, y, pts)
    c.shadow(coverage(d - 1.0), offset=(2, 3), blur=2, opacity=0.45)
    c.fill(coverage(d - 1.1), rgba(P.INK))
    c.fill(coverage(d + 0.2), rgba(rim))
    c.fill(coverage(d + 1.3), vgradient(size, size, [(0.0, fill_top), (0.8, fill_bottom), (1, fill_bottom)]))
    return c


def hand_cursor(size=32):
    """Four arrows around a dot: the cursor for moving a view."""
    c = Canvas(size, size)
    x, y = c.grid()
    m = size / 2
    d = sdf_circle(x, y, m, m, 3)
    for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
        tip = (m + dx * 13, m + dy * 13)
        base = (m + dx * 7, m + dy * 7)
        side = (-dy * 5, dx * 5)
        tri = sdf_polygon(x, y, [tip, (base[0] + side[0], base[1] + side[1]), (base[0] - side[0], base[1] - side[1])])
        d = np.minimum(d, tri)
        d = np.minimum(d, sdf_segment(x, y, m, m, base[0], base[1], 1.4))
    c.shadow(coverage(d - 1), offset=(2, 2), blur=2, opacity=0.4)
    c.fill(coverage(d - 1.1), rgba(P.INK))
    c.fill(coverage(d + 0.2), rgba(P.CREAM))
    return c


def scroll_cursor(number, size=32):
    """The map's edge-scroll cursors 1-8, clockwise from up: a brass arrow
    pointing where the map will show more; the hot spot is its tip."""
    import math
    c = Canvas(size, size)
    x, y = c.grid()
    a = -math.pi / 2 + (number - 1) * math.pi / 4
    dx, dy = math.cos(a), math.sin(a)
    m = size / 2
    tip = (m + dx * 13, m + dy * 13)
    base = (m + dx * 3, m + dy * 3)
    side = (-dy * 8, dx * 8)
    head = sdf_polygon(x, y, [tip, (base[0] + side[0], base[1] + side[1]), (base[0] - side[0], base[1] - side[1])])
    tail = sdf_segment(x, y, m - dx * 10, m - dy * 10, base[0], base[1], 3.2)
    d = np.minimum(head, tail)
    c.shadow(coverage(d - 1), offset=(2, 2), blur=2, opacity=0.45)
    c.fill(coverage(d - 1.1), rgba(P.INK))
    c.fill(coverage(d + 0.3), vgradient(size, size, [(0.0, P.BRASS_LIGHT), (1.0, P.BRASS)]))
    return c, (int(round(tip[0])), int(round(tip[1])))


def wand_cursor(size=32):
    """The artifact cursor: a wand with a star at its tip (the tip is the hot spot)."""
    c = Canvas(size, size)
    x, y = c.grid()
    wand = sdf_segment(x, y, 8, 8, 27, 27, 1.8)
    c.shadow(coverage(wand - 1), offset=(2, 2), blur=2, opacity=0.4)
    c.fill(coverage(wand - 1), rgba(P.INK))
    c.fill(coverage(wand), vgradient(size, size, [(0, (80, 60, 40)), (1, (40, 28, 18))]))
    import math
    pts = []
    for k in range(10):
        r = 7.5 if k % 2 == 0 else 3.0
        a = -math.pi / 2 + k * math.pi / 5
        pts.append((7 + r * math.cos(a), 7 + r * math.sin(a)))
    star = sdf_polygon(x, y, pts)
    glow = np.exp(-np.maximum(sdf_circle(x, y, 7, 7, 0), 0) / 4.0)
    c.fill(glow, rgba(P.GOLD_GLOW), 0.55)
    c.fill(coverage(star - 0.8), rgba(P.BRASS_DARK))
    c.fill(coverage(star), rgba(P.BRASS_LIGHT))
    return c


def write_cursors(out_root):
    """Each cursor file is a sheet of its own whose cursor section also holds
    the hot spot (HX, HY), as the root pane reads it."""
    folder = os.path.join(out_root, 'Interface', 'Cursors')
    files = [
        ('newDefaultCursor', [('newDefaultCursor', arrow_cursor(P.CREAM, (214, 200, 168), P.BRASS), (2, 2))]),
        ('Tactical_DefaultCursor', [('DefaultCursor_1', arrow_cursor(P.CREAM, (214, 200, 168), P.BRASS), (2, 2))]),
        ('cursor', [('cursor1', arrow_cursor(P.BRASS_LIGHT, P.BRASS, P.INK), (2, 2)),
                    ('cursor2', wand_cursor(), (7, 7))]),
        ('Scroll_GameCursor', [('ScrollCursor', hand_cursor(), (16, 16))] +
         [('ScrollCursor_%d' % n, *scroll_cursor(n)) for n in range(1, 9)]),
    ]
    for stem, cursors in files:
        b = SheetBuilder(folder, stem, HEADER + '\nA mouse cursor: HX, HY is the hot spot inside the picture.')
        for name, canvas, (hx, hy) in cursors:
            b.add(name, canvas.to_image(), keys={'HX': hx, 'HY': hy})
        b.write()


# ---- the skin -----------------------------------------------------------------------------------

def build(out_root):
    skin_dir = os.path.join(out_root, 'Interface', 'Skin')
    frames = SheetBuilder(skin_dir, 'Frames', HEADER + '\nFrame pictures: TL, TC, TR, ML, MR, BL, BC, BR of each frame style.')
    buttons = SheetBuilder(skin_dir, 'Buttons', HEADER + '\nButtons in four states: Up, Dn (pressed), Hover, Dis (disabled).')
    controls = SheetBuilder(skin_dir, 'Controls', HEADER + '\nArrows, marks, tabs, slider, scroll and progress pieces, the button bar.')

    frame_styles = {
        'Dlg': window_frame(P.TITLE_TOP, P.TITLE_BOTTOM, P.BRASS, P.BRASS_LIGHT, 31),
        'DlgHi': window_frame((120, 110, 60), (70, 62, 30), P.BRASS_LIGHT, (255, 244, 200), 32),
        'DlgEdit': window_frame((132, 72, 48), (82, 40, 28), P.COPPER, (255, 200, 160), 33),
        'Pnl': plain_frame(P.PANEL, P.BRASS, 34),
        'Lst': plain_frame(P.PANEL_DEEP, P.BRASS_DARK, 35, edge=6, radius=4, inset=True),
        'Pop': plain_frame(P.PANEL, P.BRASS_LIGHT, 36, edge=6, radius=4),
    }
    for style, parts in frame_styles.items():
        for part, canvas in parts.items():
            if not part.startswith('_'):
                frames.add(style + part, canvas.to_image(), extend=part in ('TC', 'BC', 'ML', 'MR'))
    for corner, parts in tooltip_frames(37).items():
        for part, canvas in parts.items():
            frames.add('Tip' + corner + part, canvas.to_image(), extend=part in ('TC', 'BC', 'ML', 'MR'))

    sizes = {'BtnS': (72, 24), 'BtnM': (104, 26), 'BtnL': (136, 28), 'BtnW': (184, 30), 'PanelBtn': (88, 34)}
    for name, (w, h) in sizes.items():
        for s, canvas in button_set(w, h, seed=sum(map(ord, name))).items():
            buttons.add('%s_%s' % (name, s), canvas.to_image())
    for s in STATES:
        buttons.add('MenuItem_' + s, menu_item(s).to_image())
        buttons.add('BigBtn_' + s, big_button(s).to_image())
        buttons.add('Close_' + s, close_button(s).to_image())

    for s in STATES:
        for direction, name, (w, h) in (('up', 'ScrollUp', (16, 16)), ('down', 'ScrollDn', (16, 16)),
                                        ('up', 'SpinUp', (16, 11)), ('down', 'SpinDn', (16, 11)),
                                        ('left', 'ArrowL', (24, 24)), ('right', 'ArrowR', (24, 24))):
            controls.add('%s_%s' % (name, s), arrow_button(s, w, h, direction).to_image())
        controls.add('Check_' + s, check_box(s, False).to_image())
        controls.add('CheckOn_' + s, check_box(s, True).to_image())
        controls.add('Radio_' + s, radio_mark(s, False).to_image())
        controls.add('RadioOn_' + s, radio_mark(s, True).to_image())
        if s != 'Dis':
            controls.add('TabL_' + s, tab(s, 120, 28).to_image())
            controls.add('TabS_' + s, tab(s, 84, 22).to_image())

    for s in STATES:
        buttons.add('IconWhite_' + s, icon_button(s, king_glyph((246, 240, 226), P.INK)).to_image())
        buttons.add('IconBlack_' + s, icon_button(s, king_glyph((28, 26, 26), P.CREAM)).to_image())
        buttons.add('IconHuman_' + s, icon_button(s, person_glyph).to_image())
        buttons.add('IconComputer_' + s, icon_button(s, computer_glyph).to_image())
        buttons.add('IconEdit_' + s, icon_button(s, pencil_glyph).to_image())
        buttons.add('IconDone_' + s, icon_button(s, tick_glyph).to_image())

    for vertical, suffix in ((True, 'V'), (False, 'H')):
        t = track(60, 16, vertical, P.INK, P.PANEL_DEEP, 41)
        top, mid, bot = cut3(t, vertical, 7)
        # the game's "top" cap of a horizontal control is its right end
        first, last = (top, bot) if vertical else (bot, top)
        controls.add('BarTop' + suffix, first.to_image() if vertical else last.to_image(), extend=False)
        controls.add('BarMid' + suffix, mid.to_image(), extend=True)
        controls.add('BarBot' + suffix, last.to_image() if vertical else first.to_image())
        th = thumb(40, 16, vertical)
        top, mid, bot = cut3(th, vertical, 7)
        controls.add('ThbTop' + suffix, (top if vertical else bot).to_image())
        controls.add('ThbMid' + suffix, mid.to_image(), extend=True)
        controls.add('ThbBot' + suffix, (bot if vertical else top).to_image())
        fill = track(60, 16, vertical, P.BRASS_LIGHT, P.BRASS_DARK, 42)
        top, mid, bot = cut3(fill, vertical, 7)
        controls.add('FillTop' + suffix, (top if vertical else bot).to_image())
        controls.add('FillMid' + suffix, mid.to_image(), extend=True)
        controls.add('FillBot' + suffix, (bot if vertical else top).to_image())

    left, mid, right = panel_bar()
    controls.add('BarLeft', left.to_image())
    controls.add('BarMiddle', mid.to_image(), extend=True)
    controls.add('BarRight', right.to_image())

    where = {}
    for b in (frames, buttons, controls):
        where.update(b.write())
    write_styles(os.path.join(out_root, 'Skin.ini'), where)
    write_cursors(out_root)
    return where


def ref(where, name):
    return '%s\\%s,%s' % (SKIN_DIR, where[name], name)


FRAME_KEYS = ('TL', 'TC', 'TR', 'ML', 'MR', 'BL', 'BC', 'BR')


def frame_keys(where, style, bg, opacity=255):
    keys = [('Img' + k, ref(where, style + k)) for k in FRAME_KEYS]
    keys.append(('BgColor', '%d,%d,%d,%d' % (bg + (opacity,))))
    return keys


def button_keys(where, base, extra=()):
    keys = [('ImgUp', ref(where, base + '_Up')), ('ImgDn', ref(where, base + '_Dn')),
            ('ImgHover', ref(where, base + '_Hover')), ('ImgDis', ref(where, base + '_Dis')),
            ('Opacity', 255)]
    return keys + list(extra)


def write_styles(path, where):
    """The skin's style sections: the sections the controls are built from by
    name (scroll bars, sliders, tabs, tooltips, the close button), and one
    ready section per frame and button look for layouts to copy or name."""
    sections = []
    sections.append(('SkinFrameDialog', [(';', '; A window with a title row (caption, close button).')]
                     + frame_keys(where, 'Dlg', P.PANEL, 240)))
    sections.append(('SkinFrameDialogHi', frame_keys(where, 'DlgHi', P.PANEL, 240)))
    sections.append(('SkinFrameDialogEdit', frame_keys(where, 'DlgEdit', P.PANEL, 240)))
    sections.append(('SkinFramePanel', frame_keys(where, 'Pnl', P.PANEL, 230)))
    sections.append(('SkinFrameList', frame_keys(where, 'Lst', P.PANEL_DEEP, 255)))
    sections.append(('SkinFramePopup', frame_keys(where, 'Pop', P.PANEL, 245)))
    for corner in ('BL', 'BR', 'TL', 'TR'):
        keys = frame_keys(where, 'Tip' + corner, P.PARCHMENT, 255)
        # a tip hanging below its place has its tail in the top strip: the
        # text starts under it, in the bubble
        keys += [('X', 0), ('Y', 0), ('W', 160), ('H', 50), ('TextOffY', 14 if corner[0] == 'T' else 4)]
        sections.append(('TooltipFrame' + corner, keys))

    for name in ('BtnS', 'BtnM', 'BtnL', 'BtnW', 'PanelBtn', 'MenuItem', 'BigBtn'):
        sections.append(('Skin' + name, button_keys(where, name)))
    sections.append(('BtnClose', button_keys(where, 'Close')))
    sections.append(('AccScrollUp', button_keys(where, 'ScrollUp', [('Repeat', 120)])))
    sections.append(('AccScrollDn', button_keys(where, 'ScrollDn', [('Repeat', 120)])))
    sections.append(('SkinSpinUp', button_keys(where, 'SpinUp', [('Repeat', 150)])))
    sections.append(('SkinSpinDn', button_keys(where, 'SpinDn', [('Repeat', 150)])))
    sections.append(('SkinArrowLeft', button_keys(where, 'ArrowL')))
    sections.append(('SkinArrowRight', button_keys(where, 'ArrowR')))
    sections.append(('SkinCheck', button_keys(where, 'Check')))
    sections.append(('SkinCheckOn', button_keys(where, 'CheckOn')))
    sections.append(('SkinRadio', [('ImgUp', ref(where, 'Radio_Up')), ('ImgDn', ref(where, 'RadioOn_Up')),
                                   ('ImgHover', ref(where, 'Radio_Hover')), ('ImgDis', ref(where, 'Radio_Dis')),
                                   ('Opacity', 255)]))
    sections.append(('SkinCheckToggle', [('ImgUp', ref(where, 'Check_Up')), ('ImgDn', ref(where, 'CheckOn_Up')),
                                         ('ImgHover', ref(where, 'Check_Hover')),
                                         ('ImgDis', ref(where, 'Check_Dis')), ('Opacity', 255)]))
    for size, name in (('L', 'TabButtonLarge'), ('S', 'TabButtonSmall')):
        sections.append((name, [('ImgUp', ref(where, 'Tab%s_Up' % size)), ('ImgDn', ref(where, 'Tab%s_Dn' % size)),
                                ('ImgHover', ref(where, 'Tab%s_Hover' % size)), ('Opacity', 255)]))
    slider = [('W', 16), ('H', 120), ('Vertical', 1), ('Opacity', 255), ('ThbWidth', 16), ('ThbHeight', 18)]
    for piece in ('BarTop', 'BarMid', 'BarBot', 'ThbTop', 'ThbMid', 'ThbBot'):
        slider.append((piece + 'V', ref(where, piece + 'V')))
    sections.append(('AccSlider', slider))
    hslider = [('W', 160), ('H', 16), ('Vertical', 0), ('Opacity', 255), ('ThbWidth', 14), ('ThbHeight', 16)]
    for piece in ('BarTop', 'BarMid', 'BarBot', 'ThbTop', 'ThbMid', 'ThbBot'):
        hslider.append((piece + 'H', ref(where, piece + 'H')))
    sections.append(('SkinSliderH', hslider))
    progress = [('W', 200), ('H', 16), ('Vertical', 0), ('Opacity', 255), ('ThbWidth', 4), ('ThbHeight', 16)]
    for piece in ('BarTop', 'BarMid', 'BarBot'):
        progress.append((piece + 'H', ref(where, piece + 'H')))
    for piece, fill in (('ThbTop', 'FillTop'), ('ThbMid', 'FillMid'), ('ThbBot', 'FillBot')):
        progress.append((piece + 'H', ref(where, fill + 'H')))
    sections.append(('SkinProgressH', progress))
    # the player panel's buttons: side colour, person or computer, edit
    pd_colour = []
    for side, icon in (('W', 'IconWhite'), ('B', 'IconBlack')):
        pd_colour += [('Img%s%s' % (k, side), ref(where, '%s_%s' % (icon, s)))
                      for k, s in (('Up', 'Up'), ('Dn', 'Dn'), ('Hover', 'Hover'), ('Dis', 'Dis'))]
    sections.append(('PDColor', pd_colour + [('Opacity', 255)]))
    pd_human = [('Img%s' % k, ref(where, 'IconHuman_' + k)) for k in STATES]
    pd_human += [('Img%sC' % k, ref(where, 'IconComputer_' + k)) for k in STATES]
    sections.append(('PDHuman', pd_human + [('Opacity', 255)]))
    pd_edit = [('Img%s' % k, ref(where, 'IconEdit_' + k)) for k in ('Up', 'Dn', 'Hover')]
    pd_edit += [('Img%sE' % k, ref(where, 'IconDone_' + k)) for k in ('Up', 'Dn', 'Hover')]
    sections.append(('PDEdit', pd_edit + [('Opacity', 255)]))
    sections.append(('SkinButtonBar', [('leftPanel', ref(where, 'BarLeft')), ('rightPanel', ref(where, 'BarRight')),
                                       ('stretchPanel', ref(where, 'BarMiddle'))]))
    header = (HEADER + '\n'
              'The skin\'s style sections, included by VornalChess.ini. Picture\n'
              'references name a sheet and an image of Interface\\Skin; see docs/ART.md for\n'
              'every picture, its size and its states.')
    write_ini(path, header, sections)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--out', default=os.path.join(os.path.dirname(__file__), '..', '..', 'res'))
    args = ap.parse_args()
    build(os.path.abspath(args.out))


if __name__ == '__main__':
    main()
