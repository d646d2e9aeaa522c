#!/usr/bin/env python3
"""Makes a chapter map of the adventure: the map INI with its places,
routes and animations, and every picture it names.

    python3 make_map.py plan  --chapter N --advmap BIN [--res res] --work W
    python3 make_map.py check --chapter N --advmap BIN [--res res]   (no building on water or road)
    blender -b --factory-startup -t 2 --python render_map.py -- --work W
    python3 make_map.py look  --work W          (a picture of the map, res untouched)
    python3 make_map.py write --chapter N [--res res] --work W
    blender -b --factory-startup --python render_king.py -- --work W
    python3 make_map.py king  [--res res] --work W

--chapter N reads tools/advmap/chapterN/Layout.ini (--layout names another
file); the chapter's look is the theme.py beside it (maptheme.py).

plan lays the map out (mapplan.py) from the layout file and the chapter's
graph (advmap graph SCRIPT); the renders draw it; write cuts the renders
into picture sheets of at most 256 pixels, draws what needs no Blender
(smoke, fireflies, glints, birds, mist, the places' arrival sparkle, the
stones' glow, the fireworks, fog, the offer pictures) and writes the map
INI; king writes the walking king's 112 animations into res/KingAnim.
Everything is the same on every run (fixed seeds).
"""

import argparse
import json
import math
import os
import subprocess
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, '..', 'art'))

import maplib as ml  # noqa: E402
import maptheme  # noqa: E402
from artlib.sheets import SheetBuilder, write_ini  # noqa: E402

HEADER = 'Made by tools/advmap/make_map.py; edit the layout or the scripts, not this file.'
MAX_PICTURE = 256
FOG_MARGIN = 28


def win(path):
    return path.replace('/', '\\')


# ---- plan ---------------------------------------------------------------------------------------

def cmd_plan(args):
    import mapplan
    layout = ml.Layout(args.layout)
    script = os.path.join(args.res, *layout.get('Map', 'script').split('\\'))
    graph = json.loads(subprocess.check_output([args.advmap, 'graph', script]))
    plan = mapplan.Plan(layout, graph)
    plan.build_grid()
    plan.lay_places()
    plan.lay_roads()
    plan.paint()
    plan.scatter()
    plan.save(args.work)
    with open(os.path.join(args.work, 'graph.json'), 'w') as f:
        json.dump(graph, f, indent=1)
    plan.preview(os.path.join(args.work, 'preview.png'))
    print('planned %d places, %d roads, %d bridges, %d trees and rocks' % (len(plan.places), len(plan.roads),
                                                                           len(plan.bridges), len(plan.instances)))


def cmd_check(args):
    """The places and roads laid out as plan lays them, and each place's
    buildings on dry ground off the roads (its own roads but for their
    last stretch to its door; footprints.py); exit 1 with one line a
    finding."""
    import footprints
    import mapplan
    layout = ml.Layout(args.layout)
    script = os.path.join(args.res, *layout.get('Map', 'script').split('\\'))
    graph = json.loads(subprocess.check_output([args.advmap, 'graph', script]))
    plan = mapplan.Plan(layout, graph)
    plan.build_grid()
    plan.lay_places()
    plan.lay_roads()
    found = footprints.findings(plan, mapplan.ROAD_WIDTH)
    for line in found:
        print('%s: %s' % (os.path.basename(os.path.dirname(args.layout)), line))
    if not found:
        print('%s: every building on dry ground off the roads' % os.path.basename(os.path.dirname(args.layout)))
    return 1 if found else 0


# ---- pictures -----------------------------------------------------------------------------------

def rgba(path):
    return Image.open(path).convert('RGBA')


def alpha_box(img, threshold=3):
    a = np.asarray(img)[..., 3]
    ys, xs = np.nonzero(a > threshold)
    if len(xs) == 0:
        return None
    return int(xs.min()), int(ys.min()), int(xs.max()) + 1, int(ys.max()) + 1


def place_picture(path):
    """A rendered place with its shadow cleaned (see clean_shadow): the
    shadow catcher also darkens the ground round a building with the sky
    light it hides and with speckle, out to the render's edge, which would
    show as a box of darker ground on the land."""
    return clean_shadow(rgba(path), border_width=16)


def hover_of(img):
    """The highlighted picture: brighter and warmer, with a golden rim on the
    edge of the building (its shadow stays as it is)."""
    arr = np.asarray(img, np.float64) / 255.0
    a = arr[..., 3]
    solid = (a > 0.9).astype(np.float64)
    grown = Image.fromarray((solid * 255).astype(np.uint8)).filter(ImageFilter.MaxFilter(3))
    rim = np.clip(np.asarray(grown, np.float64) / 255.0 - solid, 0, 1)
    out = arr.copy()
    out[..., :3] = np.where(solid[..., None] > 0, np.clip(arr[..., :3] * 1.18 + np.array([0.06, 0.04, 0.0]), 0, 1),
                            arr[..., :3])
    gold = np.array([1.0, 0.84, 0.35])
    out[..., :3] = out[..., :3] * (1 - rim[..., None]) + gold * rim[..., None]
    out[..., 3] = np.maximum(a, rim)
    return Image.fromarray(np.clip(out * 255 + 0.5, 0, 255).astype(np.uint8), 'RGBA')


class Anim:
    """One animation: frames (PIL pictures) each at an offset from the
    animation's position."""

    def __init__(self, name, loop, rate, idle=None):
        self.name = name
        self.loop = loop
        self.rate = rate
        self.idle = idle
        self.frames = []

    def add(self, img, dx, dy, crop=True):
        if crop:
            box = alpha_box(img, 0)
            if box is None:
                img, dx2, dy2 = Image.new('RGBA', (2, 2)), 0, 0
            else:
                img = img.crop(box)
                dx2, dy2 = box[0], box[1]
            dx, dy = dx + dx2, dy + dy2
        self.frames.append((img, int(dx), int(dy)))

    def write(self, folder, rel_folder):
        """Writes <name>.txt (the anim INI) and its sheets into folder."""
        b = SheetBuilder(folder, self.name + 'Frames', HEADER + '\nFrames of the animation %s.' % self.name,
                         max_size=512)
        for i, (img, dx, dy) in enumerate(self.frames):
            b.add('%s_%02d' % (self.name, i + 1), img)
        where = b.write()
        desc = [('loop', 1 if self.loop else 0), ('frameRate', self.rate), ('frameName', 'Frame'),
                ('frameCount', len(self.frames)), ('useAlignPt', 0), ('sound', 'nosound')]
        if self.idle:
            desc.append(('idle', '%d,%d' % self.idle))
        sections = [('Description', desc)]
        for i, (img, dx, dy) in enumerate(self.frames):
            name = '%s_%02d' % (self.name, i + 1)
            sections.append(('Frame%d' % (i + 1), [('image', '%s,%s' % (where[name], name)), ('x', dx), ('y', dy)]))
        write_ini(os.path.join(folder, self.name + '.txt'), HEADER + '\nThe animation %s.' % self.name, sections)
        return rel_folder + '\\' + self.name + '.txt'


def soft_dot(size, colour, sigma):
    s = int(size)
    yy, xx = np.mgrid[0:s, 0:s]
    c = (s - 1) / 2
    d2 = (xx - c) ** 2 + (yy - c) ** 2
    a = np.exp(-d2 / (2 * sigma * sigma))
    arr = np.zeros((s, s, 4))
    arr[..., :3] = np.array(colour[:3]) / 255.0
    arr[..., 3] = a * (colour[3] / 255.0 if len(colour) > 3 else 1.0)
    return Image.fromarray(np.clip(arr * 255, 0, 255).astype(np.uint8), 'RGBA')


def smoke_anim(name, frames=16):
    """Chimney smoke: puffs that rise, drift east, grow and fade; loops."""
    rng = np.random.default_rng(hash(name) % 1000)
    anim = Anim(name, True, 8)
    W, H = 40, 64
    puffs = [(k / 4.0) for k in range(4)]
    for f in range(frames):
        img = Image.new('RGBA', (W, H))
        for p0 in puffs:
            t = (f / frames + p0) % 1.0
            r = 3 + 9 * t
            x = 12 + 16 * t + 2 * math.sin(t * 6)
            y = H - 6 - 52 * t
            alpha = int(150 * (1 - t) * min(1.0, t * 6))
            dot = soft_dot(r * 3, (235, 232, 226, alpha), r * 0.6)
            img.alpha_composite(dot, (int(x - r * 1.5), int(y - r * 1.5)))
        anim.add(img, -12, -H + 6)
    return anim


def glow_anim(name, radius, colour, frames, loop, grow=None, flicker=0.0, rate=10):
    rng = np.random.default_rng(7)
    anim = Anim(name, loop, rate)
    for f in range(frames):
        k = 1.0 if grow is None else min(1.0, (f + 1) / grow)
        r = radius * k * (1 + flicker * rng.uniform(-1, 1))
        size = int(radius * 3)
        dot = soft_dot(size, (*colour, int(200 * k)), r * 0.5)
        anim.add(dot, -size // 2, -size // 2)
    return anim


def sparkle_anim(name, w, h, frames, count, colour=(255, 250, 220), loop=True, rate=10, ellipse=True, seed=3):
    rng = np.random.default_rng(seed)
    pts = rng.uniform(0, 1, (count, 2))
    phase = rng.uniform(0, 1, count)
    anim = Anim(name, loop, rate)
    for f in range(frames):
        img = Image.new('RGBA', (w, h))
        for (u, v), ph in zip(pts, phase):
            if ellipse and (u - 0.5) ** 2 + (v - 0.5) ** 2 > 0.25:
                continue
            t = (f / frames + ph) % 1.0
            b = max(0.0, math.sin(t * math.pi * 2)) ** 3
            if b < 0.05:
                continue
            dot = soft_dot(9, (*colour, int(255 * b)), 1.4)
            img.alpha_composite(dot, (int(u * (w - 9)), int(v * (h - 9))))
        anim.add(img, 0, 0)
    return anim


def fireflies_anim(name):
    return sparkle_anim(name, 120, 70, 20, 18, (214, 255, 120), rate=8, seed=9)


def ripples_anim(name, frames=16):
    anim = Anim(name, True, 8)
    W, H = 90, 40
    for f in range(frames):
        img = Image.new('RGBA', (W, H))
        d = ImageDraw.Draw(img)
        for k in range(3):
            t = (f / frames + k / 3) % 1.0
            rx, ry = 6 + 36 * t, 3 + 14 * t
            a = int(170 * (1 - t))
            d.ellipse([W / 2 - rx, H / 2 - ry, W / 2 + rx, H / 2 + ry], outline=(230, 240, 245, a), width=1)
        anim.add(img, -W // 2, -H // 2)
    return anim


def birds_anim(name, frames=64):
    """A small flock crossing the map in a wide loop (each frame a small
    picture at its own offset)."""
    anim = Anim(name, True, 10, idle=(4000, 9000))
    W, H = 700, 260
    rng = np.random.default_rng(21)
    flock = rng.uniform(-1, 1, (6, 2)) * (24, 12)
    for f in range(frames):
        t = f / frames
        cx = t * W
        cy = H * 0.5 + math.sin(t * math.pi * 2) * H * 0.3
        img = Image.new('RGBA', (80, 50))
        d = ImageDraw.Draw(img)
        for i, (bx, by) in enumerate(flock):
            flap = math.sin((f + i * 1.7) * 1.4)
            x, y = 40 + bx, 25 + by
            wing = 3.5
            d.line([(x - wing, y - flap * 2.2), (x, y), (x + wing, y - flap * 2.2)], fill=(40, 36, 34, 230), width=1)
        anim.add(img, int(cx - 40), int(cy - 25))
    return anim


def mist_anim(name, frames=48):
    anim = Anim(name, True, 6)
    rng = np.random.default_rng(31)
    W, H = 256, 90
    yy, xx = np.mgrid[0:H, 0:W]
    base = ml.fbm(xx, yy * 2.5, 60, 33, 4)
    env = np.exp(-((yy - H / 2) / (H * 0.3)) ** 2) * np.clip(np.minimum(xx, W - 1 - xx) / 50, 0, 1)
    a = np.clip((base + 0.25) * 1.6, 0, 1) * env
    arr = np.zeros((H, W, 4))
    arr[..., :3] = 0.95
    arr[..., 3] = a * 0.45
    cloud = Image.fromarray((arr * 255).astype(np.uint8), 'RGBA')
    for f in range(frames):
        t = f / frames
        anim.add(cloud, int(60 * math.sin(t * 2 * math.pi)), int(6 * math.sin(t * 4 * math.pi)), crop=False)
    return anim


def arrive_anim(name='Arrive', frames=14):
    """A ring of golden sparks spreading from the king's feet; plays once."""
    anim = Anim(name, False, 14)
    W, H = 120, 70
    rng = np.random.default_rng(41)
    angles = np.linspace(0, 2 * math.pi, 18, endpoint=False) + rng.uniform(0, 0.3, 18)
    for f in range(frames):
        t = (f + 1) / frames
        img = Image.new('RGBA', (W, H))
        for a in angles:
            r = 8 + 44 * t
            x = W / 2 + math.cos(a) * r
            y = H / 2 + math.sin(a) * r * 0.5 - 10 * math.sin(t * math.pi)
            alpha = int(255 * (1 - t) ** 0.7)
            dot = soft_dot(9, (255, 220, 120, alpha), 1.5)
            img.alpha_composite(dot, (int(x - 4), int(y - 4)))
        anim.add(img, -W // 2, -H // 2)
    anim.frames.append((Image.new('RGBA', (2, 2)), 0, 0))
    return anim


def stones_anim(name, w, h, frames=18):
    """The ring's pale glow rising and motes of light going up; the glow
    stays."""
    anim = Anim(name, False, 10)
    rng = np.random.default_rng(51)
    motes = rng.uniform(0, 1, (24, 3))
    W, H = int(w * 2.4), int(h * 2.4) + 60
    yy, xx = np.mgrid[0:H, 0:W]
    cx, cy = W / 2, H - h * 1.2
    d = np.sqrt(((xx - cx) / w) ** 2 + ((yy - cy) / h) ** 2)
    ring = np.exp(-((d - 0.9) / 0.25) ** 2) + 0.35 * np.exp(-(d / 0.8) ** 2)
    for f in range(frames):
        k = min(1.0, (f + 1) / 10)
        arr = np.zeros((H, W, 4))
        arr[..., :3] = np.array([170, 230, 255]) / 255.0
        arr[..., 3] = np.clip(ring * 0.55 * k, 0, 1)
        img = Image.fromarray((arr * 255).astype(np.uint8), 'RGBA')
        for u, v, ph in motes:
            t = (f / frames + ph) % 1.0
            x = cx + (u - 0.5) * w * 1.8
            y = cy + (v - 0.5) * h * 1.2 - 60 * t
            a = int(220 * k * math.sin(math.pi * t))
            img.alpha_composite(soft_dot(8, (220, 250, 255, a), 1.3), (int(x - 4), int(y - 4)))
        anim.add(img, int(-cx), int(-cy))
    return anim


def fireworks_anim(name, w, h, frames=36):
    anim = Anim(name, False, 12)
    rng = np.random.default_rng(61)
    bursts = [(rng.uniform(0.15, 0.85) * w, rng.uniform(0.2, 0.6) * h, rng.integers(0, frames - 14),
               [(255, 210, 90), (255, 120, 110), (150, 200, 255), (190, 255, 150)][i % 4]) for i in range(7)]
    for f in range(frames):
        img = Image.new('RGBA', (int(w), int(h)))
        for bx, by, start, colour in bursts:
            t = (f - start) / 12.0
            if t < 0 or t > 1:
                continue
            for k in range(20):
                a = 2 * math.pi * k / 20
                r = 6 + 40 * math.sqrt(t)
                x = bx + math.cos(a) * r
                y = by + math.sin(a) * r * 0.8 + 18 * t * t
                alpha = int(255 * (1 - t))
                img.alpha_composite(soft_dot(7, (*colour, alpha), 1.2), (int(x - 3), int(y - 3)))
        anim.add(img, 0, 0)
    anim.frames.append((Image.new('RGBA', (2, 2)), 0, 0))
    return anim


def patch_anim(name, before, after, frames=14, feather=8):
    """The land changing: the picture before the event dissolves into the
    one after it, in patches of noise; the edges fade into the map."""
    b = np.asarray(before.convert('RGB'), np.float64)
    a = np.asarray(after.convert('RGB'), np.float64)
    H, W = b.shape[:2]
    yy, xx = np.mgrid[0:H, 0:W]
    noise = (ml.fbm(xx, yy, 10, 71, 3) + 1) / 2
    edge = np.clip(np.minimum(np.minimum(xx, W - 1 - xx), np.minimum(yy, H - 1 - yy)) / feather, 0, 1)
    anim = Anim(name, False, 10)
    for f in range(frames):
        t = (f + 1) / frames
        m = np.clip((t * 1.4 - noise) * 4, 0, 1)[..., None]
        rgb = b * (1 - m) + a * m
        out = np.concatenate([rgb, (edge * 255)[..., None]], -1)
        anim.add(Image.fromarray(np.clip(out + 0.5, 0, 255).astype(np.uint8), 'RGBA'), 0, 0, crop=False)
    return anim


def fog_pictures(folder):
    """Four banks of cloud, white with soft edges, which the map stretches
    over the places it has not revealed."""
    b = SheetBuilder(folder, 'Fog', HEADER + '\nThe fog over the places not yet revealed.', max_size=512)
    W, H = 240, 160
    yy, xx = np.mgrid[0:H, 0:W]
    for i in range(4):
        n = ml.fbm(xx, yy, 46, 80 + i, 5)
        d = np.sqrt(((xx - W / 2) / (W * 0.5)) ** 2 + ((yy - H / 2) / (H * 0.5)) ** 2)
        # full over the middle, falling smoothly to nothing at the ellipse,
        # so no edge of the stretched picture shows
        e = np.clip((1.0 - d) / 0.55, 0, 1)
        env = e * e * (3 - 2 * e)
        a = np.clip(0.78 + 0.55 * n, 0, 1) * env
        shade = 0.88 + 0.12 * np.clip(n + 0.4, 0, 1)
        arr = np.zeros((H, W, 4))
        arr[..., 0] = shade
        arr[..., 1] = shade
        arr[..., 2] = shade * 1.02
        arr[..., 3] = np.clip(a * 1.05, 0, 0.97)
        b.add('Fog%d' % (i + 1), Image.fromarray(np.clip(arr * 255, 0, 255).astype(np.uint8), 'RGBA'))
    return b.write()


# ---- write --------------------------------------------------------------------------------------

class Writer:
    def __init__(self, args):
        self.args = args
        self.work = os.path.abspath(args.work)
        self.renders = os.path.join(self.work, 'renders')
        with open(os.path.join(self.work, 'plan.json')) as f:
            self.plan = json.load(f)
        with open(os.path.join(self.work, 'graph.json')) as f:
            self.graph = json.load(f)
        self.layout = ml.Layout(args.layout)
        self.theme = maptheme.load(args.layout)
        self.res = os.path.abspath(args.res)
        self.rel = self.layout.get('Map', 'out')                   # Adventure\Chapter1
        self.folder = os.path.join(self.res, *self.rel.split('\\'))
        self.sections = []

    def section(self, name, keys):
        self.sections.append((name, keys))

    def json(self, name):
        path = os.path.join(self.renders, name)
        if not os.path.exists(path):
            return {}
        with open(path) as f:
            return json.load(f)

    def terrain(self):
        img = rgba(os.path.join(self.renders, 'terrain.png')).convert('RGB')
        W, H = self.plan['width'], self.plan['height']
        if img.size != (W, H):
            img = img.resize((W, H), Image.LANCZOS)
        self.terrain_img = img
        b = SheetBuilder(self.folder, 'Terrain', HEADER + '\nThe land of the map, in tiles.', max_size=512, pad=0,
                         image_ext='.jpg', jpeg_quality=90)
        tiles = []
        for ty in range(0, H, MAX_PICTURE):
            for tx in range(0, W, MAX_PICTURE):
                name = 'Land_%d_%d' % (tx // MAX_PICTURE, ty // MAX_PICTURE)
                b.add(name, img.crop((tx, ty, min(tx + MAX_PICTURE, W), min(ty + MAX_PICTURE, H))))
                tiles.append((name, tx, ty))
        where = b.write()
        self.section('Back', [('x', 0), ('y', 0), ('images', ','.join(t for t, _, _ in tiles))])
        for name, tx, ty in tiles:
            self.section(name, [('image', '\\%s\\%s,%s' % (self.rel, where[name], name)), ('x', tx), ('y', ty)])

    def places(self):
        frames = self.json('places.json')
        b = SheetBuilder(self.folder, 'Places', HEADER + '\nThe places of the map, each as it stands and '
                         'highlighted.', max_size=MAX_PICTURE)
        self.place_box = {}
        pictures = {}
        for p in self.plan['places']:
            nick = p['nickname']
            x, y, w, h = frames[nick]
            img = place_picture(os.path.join(self.renders, 'place_%s.png' % nick))
            box = alpha_box(img, 8)
            up = img.crop(box)
            if up.width > MAX_PICTURE or up.height > MAX_PICTURE:
                raise ValueError('%s is %dx%d, larger than a place may be' % (nick, up.width, up.height))
            X, Y = x + box[0], y + box[1]
            self.place_box[nick] = (X, Y, up.width, up.height)
            b.add(nick + 'Up', up)
            b.add(nick + 'Hover', hover_of(up))
            pictures[nick] = (up, X, Y)
        where = b.write()
        self.place_sheets = where
        self.place_pictures = pictures

    def anims_folder(self):
        return os.path.join(self.folder, 'Anims')

    def write_anim(self, anim):
        return anim.write(self.anims_folder(), 'Anims')

    def place_anims(self):
        rendered = self.json('anims.json')
        self.ambient = {}
        for p in self.plan['places']:
            nick = p['nickname']
            X, Y, _, _ = self.place_box[nick]
            entries = [e.strip().split() for e in self.plan['ambient'].get(nick, '').split(',') if e.strip()]
            out = []
            for n, entry in enumerate(entries):
                kind = entry[0]
                name = '%s%s%d' % (nick, kind.capitalize(), n + 1)
                key = '%s.%s' % (nick, kind)
                if key in rendered:
                    x, y, w, h, count = rendered[key]
                    anim = Anim(name, True, 10)
                    for k in range(count):
                        img = rgba(os.path.join(self.renders, 'anim_%s_%s_%02d.png' % (nick, kind, k)))
                        anim.add(img, x - X, y - Y)
                    out.append((name, self.write_anim(anim), 0, 0))
                    continue
                if len(entry) >= 3:
                    ax, ay = float(entry[1]), float(entry[2])
                else:
                    ax, ay = p['foot']
                if kind == 'smoke':
                    anim = smoke_anim(name)
                elif kind == 'torch':
                    anim = glow_anim(name, 14, (255, 180, 90), 12, True, flicker=0.2, rate=12)
                    ax, ay = p['foot'][0], p['foot'][1] - 20
                elif kind == 'ripples':
                    anim = ripples_anim(name)
                    ax, ay = p['foot'][0] - 60, p['foot'][1] + 6
                elif kind == 'fireflies':
                    anim = fireflies_anim(name)
                    ax, ay = p['foot'][0] - 60, p['foot'][1] - 40
                else:
                    continue
                out.append((name, self.write_anim(anim), int(ax - X), int(ay - Y)))
            self.ambient[nick] = out
        self.arrive = self.write_anim(arrive_anim())

    def events(self):
        rendered = self.json('events.json')
        self.event_sections = []
        for name, ev in self.plan['events'].items():
            if 'patch' in ev:
                x, y, w, h = rendered[name]
                before = rgba(os.path.join(self.renders, 'event_%s_before.png' % name))
                after = rgba(os.path.join(self.renders, 'event_%s_after.png' % name))
                anim = patch_anim(name, before, after)
                self.event_sections.append((name, self.write_anim(anim), x, y))
            elif 'beacon' in ev:
                x, y, w, h, count = rendered[name]
                anim = Anim(name, False, 10)
                for k in range(count):
                    anim.add(rgba(os.path.join(self.renders, 'event_%s_%02d.png' % (name, k))), 0, 0)
                self.event_sections.append((name, self.write_anim(anim), x, y))
            elif 'glow' in ev:
                gx, gy, gw, gh = ev['glow']
                anim = stones_anim(name, gw, gh)
                self.event_sections.append((name, self.write_anim(anim), int(gx), int(gy)))
            elif 'sky' in ev:
                sx, sy, sw, sh = ev['sky']
                anim = fireworks_anim(name, sw, sh)
                self.event_sections.append((name, self.write_anim(anim), int(sx - sw / 2), int(sy - sh / 2)))
            else:
                raise ValueError('the graphic event %s has nothing to show' % name)

    def background(self):
        """The whole map's animations ([Background] anims: LakeGlints, and
        Birds and Mist, each at chapter 1's place or at "Birds x y")."""
        self.bkgd = []
        for entry in self.plan['background']:
            name, *at = entry.split()
            if name == 'LakeGlints':
                if not self.plan['lake']:
                    raise ValueError('LakeGlints: the layout has no [Lake]')
                lx, ly, rx, ry = self.plan['lake']
                cx, cy = ml.to_pixel(lx, ly, self.plan['water_level'])
                w, h = int(rx * 1.6), int(ry * ml.SIN_A * 1.5)
                anim = sparkle_anim(name, w, h, 24, 40, rate=8)
                self.bkgd.append((name, self.write_anim(anim), int(cx - w / 2), int(cy - h / 2)))
            elif name in ('Birds', 'Mist'):
                x, y = [int(float(v)) for v in at] if len(at) == 2 else {'Birds': (300, 500), 'Mist': (900, 640)}[name]
                anim = birds_anim(name) if name == 'Birds' else mist_anim(name)
                self.bkgd.append((name, self.write_anim(anim), x, y))
            else:
                raise ValueError('[Background] anims: no animation %r (LakeGlints, Birds, Mist)' % name)

    def offer_pictures(self):
        """A small view of each place on its land, for the offer dialogs."""
        b = SheetBuilder(self.folder, 'Offers', HEADER + '\nEach place on its land, as the offer dialogs show it.',
                         max_size=MAX_PICTURE)
        W, H = 168, 120
        for p in self.plan['places']:
            nick = p['nickname']
            up, X, Y = self.place_pictures[nick]
            cx, cy = X + up.width / 2, Y + up.height / 2
            scale = min(1.0, (W - 8) / up.width, (H - 8) / up.height)
            cw, ch = W / scale, H / scale
            x0 = int(min(max(cx - cw / 2, 0), self.plan['width'] - cw))
            y0 = int(min(max(cy - ch / 2, 0), self.plan['height'] - ch))
            land = self.terrain_img.crop((x0, y0, int(x0 + cw), int(y0 + ch))).convert('RGBA')
            land.alpha_composite(up, (int(X - x0), int(Y - y0)))
            pic = land.resize((W, H), Image.LANCZOS)
            d = ImageDraw.Draw(pic)
            d.rectangle([0, 0, W - 1, H - 1], outline=(196, 160, 82, 255), width=2)
            b.add(nick + 'Offer', pic)
        self.offer_sheets = b.write()

    def fog(self):
        fog_pictures(os.path.join(self.res, 'Adventure'))

    def map_ini(self):
        self.section('Description', [('backWidth', self.plan['width']), ('backHeight', self.plan['height']),
                                     ('bkgdanimsA', ','.join(n for n, _, _, _ in self.bkgd)),
                                     ('Music', self.layout.get('Map', 'music'))])
        for name, path, x, y in self.bkgd:
            self.section(name, [('filename', path), ('x', x), ('y', y)])
        for name, path, x, y in self.event_sections:
            self.section(name, [('filename', path), ('x', x), ('y', y)])
        challenges = {c['location'].lower(): c for c in self.graph['challenges']}
        for p in self.plan['places']:
            nick = p['nickname']
            X, Y, w, h = self.place_box[nick]
            keys = [('X', X), ('Y', Y), ('ImgUp', nick + 'Up'), ('ImgHover', nick + 'Hover')]
            amb = self.ambient.get(nick, [])
            if amb:
                keys.append(('animsA', ','.join(n for n, _, _, _ in amb)))
            keys.append(('animsE', nick + 'Arrive'))
            keys += [('RL', X - FOG_MARGIN), ('RT', Y - FOG_MARGIN), ('RR', X + w + FOG_MARGIN),
                     ('RB', Y + h + FOG_MARGIN)]
            if p['sound']:
                keys.append(('soundE', 'res\\Sounds\\Map\\%s.wav' % p['sound']))
            keys.append(('chal_pic', '\\%s\\%s,%sOffer' % (self.rel, self.offer_sheets[nick + 'Offer'], nick)))
            hall = p['style'] in self.theme.HALL_STYLES
            keys.append(('Background', self.layout.sections[nick].get('background', 'Hall' if hall else 'Library')))
            # The music of the place's challenges (the map's stops meanwhile)
            # and the short pieces that follow a win or a loss.
            own = self.layout.sections[nick].get('music', '') or self.layout.get('Map', 'place_music')
            for key, value in (('Music', own), ('music_win', self.layout.get('Map', 'win_music')),
                               ('music_lose', self.layout.get('Map', 'lose_music'))):
                if value:
                    keys.append((key, value))
            self.section(nick, keys)
            for state in ('Up', 'Hover'):
                self.section(nick + state, [('image', '%s\\%s,%s%s' % (self.rel, self.place_sheets[nick + state],
                                                                          nick, state)), ('x', 0), ('y', 0)])
            for name, path, ax, ay in amb:
                self.section(name, [('filename', path), ('x', ax), ('y', ay)])
            dx, dy = p['door']
            self.section(nick + 'Arrive', [('filename', self.arrive), ('x', int(dx - X)), ('y', int(dy - Y) - 8)])
        for road in self.plan['roads']:
            pts = [('Pt%d' % (i + 1), '%d,%d' % (x, y)) for i, (x, y) in enumerate(road['route'])]
            self.section('%s_%s' % (road['from'], road['to']), pts)
        header = (HEADER + '\nThe map of "%s": its land, places, roads (the king\'s routes), animations and '
                  'graphic events.' % self.graph['name'])
        write_ini(os.path.join(self.folder, 'Map.ini'), header, self.sections)

    def run(self):
        import shutil
        for sub in ('Anims',):
            shutil.rmtree(os.path.join(self.folder, sub), ignore_errors=True)
        for f in os.listdir(self.folder) if os.path.isdir(self.folder) else []:
            if f.endswith(('.png', '.jpg', '.txt')) and f.split('_')[0].split('.')[0] in ('Terrain', 'Places',
                                                                                         'Offers'):
                os.remove(os.path.join(self.folder, f))
        os.makedirs(self.anims_folder(), exist_ok=True)
        self.terrain()
        self.places()
        self.place_anims()
        self.events()
        self.background()
        self.offer_pictures()
        self.fog()
        self.map_ini()
        print('wrote %s' % os.path.join(self.folder, 'Map.ini'))


def cmd_write(args):
    Writer(args).run()


# ---- the king -----------------------------------------------------------------------------------

def clean_shadow(img, border_width=8):
    """The king's frame with his shadow made smooth and the shadow catcher's
    faint speckle over the whole frame removed, so the frame can be cut
    to what it shows. Shadow pixels are black and partly transparent; the
    figure's own pixels stay as they are."""
    arr = np.asarray(img.convert('RGBA')).copy()
    a = arr[..., 3].astype(np.float64)
    shadow = (arr[..., :3].max(axis=2) <= 3) & (arr[..., 3] < 250)

    def blur(values):
        picture = Image.fromarray(np.clip(values + 0.5, 0, 255).astype(np.uint8))
        return np.asarray(picture.filter(ImageFilter.GaussianBlur(1.2)), np.float64)

    # the shadow's own average around each pixel (the figure's pixels take
    # no part, so the shadow does not pale where it meets his feet)
    soft = blur(np.where(shadow, a, 0.0)) * 255.0 / np.maximum(blur(shadow * 255.0), 1.0)
    # below about 2% cover the shadow is sky-light noise: fade it out
    faded = soft * np.clip((soft - 5.0) / 10.0, 0.0, 1.0)
    # and it thins out towards the frame's border, so no edge shows
    h, w = a.shape
    ys, xs = np.mgrid[0:h, 0:w]
    border = np.minimum(np.minimum(xs, w - 1 - xs), np.minimum(ys, h - 1 - ys))
    faded *= np.clip(border / float(border_width), 0.0, 1.0)
    out_a = np.where(shadow, faded, a)
    arr[..., 3] = np.clip(out_a + 0.5, 0, 255).astype(np.uint8)
    arr[shadow, :3] = 0
    arr[arr[..., 3] == 0, :3] = 0
    return Image.fromarray(arr, 'RGBA')


def king_frame(img, foot):
    """One rendered frame cut to what it shows: (picture, align point), the
    align point being the foot's pixel inside the cut picture, so the cut
    picture drawn at its align point covers the same screen pixels as the
    whole frame drawn at the foot."""
    img = clean_shadow(img)
    box = alpha_box(img, 0)
    if box is None:
        return Image.new('RGBA', (1, 1)), (1, 1)
    if box[:2] == tuple(foot):
        # an align point of 0, 0 reads as "none given": keep a column more
        box = (box[0] - 1,) + box[1:]
    return img.crop(box), (foot[0] - box[0], foot[1] - box[1])


def cmd_king(args):
    """KingAnim\\<direction>\\King<set><direction>_Anim.txt and their sheets:
    every frame cut to what it shows, its foot kept as the align point."""
    work = os.path.join(os.path.abspath(args.work), 'king')
    with open(os.path.join(work, 'king.json')) as f:
        meta = json.load(f)
    foot = meta['foot']
    directions = ['N', 'NNE', 'NE', 'NEE', 'E', 'EES', 'SE', 'SSE', 'S', 'SSW', 'SW', 'WWS', 'W', 'NWW', 'NW', 'NNW']
    root = os.path.join(os.path.abspath(args.res), 'KingAnim')
    for d in directions:
        folder = os.path.join(root, d)
        os.makedirs(folder, exist_ok=True)
        for f in os.listdir(folder):
            os.remove(os.path.join(folder, f))
        for name, info in meta['sets'].items():
            stem = 'King%s%s' % (name, d)
            b = SheetBuilder(folder, stem, HEADER + '\nThe king, %s, facing %s.' % (name, d), max_size=512)
            frames = []
            for k in range(info['frames']):
                pic, off = king_frame(rgba(os.path.join(work, '%s_%s_%02d.png' % (name, d, k))), foot)
                fname = '%s_%02d' % (stem, k + 1)
                b.add(fname, pic, off=off)
                frames.append(fname)
            where = b.write()
            desc = [('loop', info['loop']), ('frameRate', 24), ('frameName', 'Frame'), ('frameCount', len(frames)),
                    ('useAlignPt', 1), ('sound', 'nosound')]
            sections = [('Description', desc)]
            for i, fname in enumerate(frames):
                sections.append(('Frame%d' % (i + 1), [('image', '%s,%s' % (where[fname], fname))]))
            write_ini(os.path.join(folder, stem + '_Anim.txt'), HEADER + '\nThe walking king: %s, facing %s.' %
                      (name, d), sections)
    print('wrote the king into %s' % root)


# ---- the frame, the store and the layouts ---------------------------------------------------------

PIECES = ('Queen', 'Rook', 'Bishop', 'Knight', 'Pawn')
# where the store's things stand inside the store dialog (its top-left is 0, 0)
STORE_W, STORE_H = 780, 600
SHELF = (20, 44)
COUNTER = (524, 44, 236, 396)


def scaled(img, height):
    box = alpha_box(img, 4)
    img = img.crop(box)
    f = height / img.height
    return img.resize((max(1, round(img.width * f)), max(1, round(img.height * f))), Image.LANCZOS)


def with_glow(img):
    """The item and its highlighted form, the same size, and the anchor
    (the middle of its foot) in both."""
    from artlib.sprites import glow
    hi, pad = glow(img)
    base = Image.new('RGBA', hi.size)
    base.alpha_composite(img, (pad, pad))
    return base, hi, (pad + img.width // 2, pad + img.height - 2)


def parchment(w, h, seed=1):
    from artlib import palette as P
    from artlib.canvas import Canvas, coverage, rgba, sdf_round_rect, value_noise
    c = Canvas(w, h)
    x, y = c.grid()
    d = sdf_round_rect(x, y, 1, 1, w - 2, h - 2, 6)
    c.fill(coverage(d), rgba(P.PARCHMENT_EDGE))
    n = value_noise(w, h, 30, seed, octaves=3)
    col = np.zeros((h, w, 4), np.float32)
    col[..., :3] = (np.array(P.PARCHMENT) / 255.0) * (0.93 + 0.07 * n[..., None])
    col[..., 3] = 1
    c.fill(coverage(d + 2), col)
    return c.to_image()


def well(w, h):
    """A recessed dark slot with a brass rim, for a count or the artifact."""
    from artlib import palette as P
    from artlib.canvas import Canvas, coverage, rgba, sdf_round_rect, vgradient
    c = Canvas(w, h)
    x, y = c.grid()
    d = sdf_round_rect(x, y, 1, 1, w - 2, h - 2, 7)
    c.fill(coverage(d), rgba(P.BRASS_DARK))
    c.fill(coverage(d + 1.5), vgradient(h, w, [(0, P.BRASS), (1, P.BRASS_DARK)]))
    c.fill(coverage(d + 3), vgradient(h, w, [(0, P.INK), (0.35, P.PANEL_DEEP), (1, P.PANEL)]))
    return c.to_image()


def frame_piece(w, h, slots, seed):
    """A piece of the frame: a teal panel with a brass rim and rounded top
    corners, with a parchment well per slot (x, y, w, h)."""
    from artlib import palette as P
    from artlib.canvas import Canvas, coverage, rgba, sdf_round_rect, value_noise, vgradient
    c = Canvas(w, h)
    x, y = c.grid()
    body = sdf_round_rect(x, y, 2, 6, w - 3, h + 20, 16)
    c.shadow(coverage(body), offset=(0, -2), blur=3, opacity=0.5)
    c.fill(coverage(body), rgba(P.BRASS_DARK))
    c.fill(coverage(body + 2), vgradient(h, w, [(0, P.BRASS_LIGHT), (0.5, P.BRASS), (1, P.BRASS_DARK)]))
    inner = coverage(body + 5)
    grain = value_noise(w, h, 40, seed, octaves=3)
    col = vgradient(h, w, [(0, P.TITLE_TOP), (1, P.PANEL_DEEP)])
    col[..., :3] *= (0.94 + 0.08 * grain[..., None])
    c.fill(inner, col)
    img = c.to_image()
    for sx, sy, sw, sh in slots:
        img.alpha_composite(well(sw, sh), (sx, sy))
    return img


def cmd_ui(args):
    """The store's and the frame's pictures, the store's part of the
    artifact art INI (Adventure\\Store.ini) and the layouts of
    res/Interface/Adventure.ini."""
    work = os.path.join(os.path.abspath(args.work), 'store')
    res = os.path.abspath(args.res)
    folder = os.path.join(res, 'Adventure')

    def render(name):
        return rgba(os.path.join(work, name + '.png'))

    store = SheetBuilder(folder, 'Store', HEADER + '\nThe store: its cabinet, its wares and the player\'s goods.',
                         max_size=512)
    art = []          # sections of the artifact art INI
    items = {}

    def item(name, img, height, small=None):
        base, hi, off = with_glow(scaled(img, height))
        store.add(name + 'Big', base, off=off)
        store.add(name + 'BigH', hi, off=off)
        items[name] = small

    for k in PIECES:
        item(k, render('piece_' + k), 58 if k != 'Pawn' else 46)
    item('BagOGold', render('BagOGold'), 46)
    item('gold200', render('gold200'), 16)
    item('gold500', render('gold500'), 24)
    for n in range(1, 13):
        item('MiscItem%d' % n, render('MiscItem%d' % n), 34 + (n * 7) % 14)
    # A dark walnut plate with a brass rim, for the light yellow price.
    plate = Image.new('RGBA', (70, 40))
    ImageDraw.Draw(plate).rounded_rectangle((1, 21, 68, 38), radius=5, fill=(58, 36, 22, 235),
                                            outline=(196, 156, 84, 255), width=1)
    store.add('PricePlate', plate)
    cabinet = render('cabinet')
    store.add('Cabinet', cabinet.resize((480, int(480 * cabinet.height / cabinet.width)), Image.LANCZOS))
    store.add('Counter', parchment(COUNTER[2], COUNTER[3], 9))
    smalls = [(n, s) for n, s in items.items() if s is not None]
    for name, small in smalls:
        store.add(name + 'Small', small)
    where = store.write()

    def ref(image):
        # from the res folder whatever file holds the reference
        return '\\Adventure\\%s,%s' % (where[image], image)

    # the artifact art INI
    for name in items:
        keys = [('BigImg', ref(name + 'Big')), ('BigImgH', ref(name + 'BigH'))]
        if items[name] is not None:
            keys.insert(0, ('SmallImg', ref(name + 'Small')))
        art.append((name, keys))
    shelf_x, shelf_y = SHELF
    for k in range(12):
        col, row = k % 4, k // 4
        x = shelf_x + 60 + col * 120
        y = shelf_y + 106 + row * 112
        art.append(('vendorArtifact%d' % (k + 1), [('x', x), ('y', y)]))
        art.append(('Label%d' % (k + 1), [('x', x - 35), ('y', y - 18), ('Image', ref('PricePlate'))]))
    cx, cy, cw, ch = COUNTER
    art.append(('BagOGold', dict(art).get('BagOGold', []) + [('x', cx + 186), ('y', cy + 70)]))
    rows = {'Queen': (4, 130), 'Rook': (6, 190), 'Bishop': (6, 250), 'Knight': (6, 310), 'Pawn': (16, 360)}
    for kind, (count, y) in rows.items():
        step = 26 if kind != 'Pawn' else 13
        for n in range(1, count + 1):
            art.append(('%s%d' % (kind, n), [('x', cx + 22 + (n - 1) * step), ('y', cy + y)]))
    # the player's artifacts in a row under the shelf, apart, their counts
    # under them above the buttons; the picked trade's wares under the hint
    for n in range(1, 7):
        art.append(('playerArtifact%d' % n, [('x', 60 + (n - 1) * 80), ('y', 488)]))
    art.append(('Pan1', [('x', 640), ('y', 556)]))
    art.append(('Pan2', [('x', 726), ('y', 556)]))
    # keep one section per name (BagOGold's pictures and place together)
    merged = {}
    for name, keys in art:
        merged.setdefault(name, [])
        for k, v in keys:
            if all(k != k2 for k2, _ in merged[name]):
                merged[name].append((k, v))
    write_ini(os.path.join(folder, 'Store.ini'), HEADER + '\nThe store\'s wares besides the artifacts: BigImg and '
              'BigImgH (as they stand and highlighted), and where the store puts things (relative to the store '
              'dialog). Included by the artifact art INI ([App] artifacts); pictures are named from res.',
              list(merged.items()))

    frame(res, where, items, render)
    print('wrote the store and the frame')


def frame(res, store_where, items, render):
    folder = os.path.join(res, 'Adventure')
    b = SheetBuilder(folder, 'Frame', HEADER + '\nThe frame along the bottom of the adventure map.', max_size=512)
    # the left piece holds the five retinue counts, the right one gold and the artifact
    left_slots = [(14 + i * 62, 34, 56, 54) for i in range(5)]
    b.add('LeftFrame', frame_piece(330, 96, left_slots, 3))
    b.add('RightFrame', frame_piece(258, 96, [(12, 34, 70, 54), (100, 30, 146, 60)], 4))
    from artlib import palette as P
    from artlib.canvas import Canvas, coverage, rgba, sdf_circle, sdf_segment
    for name, flip in (('LeftMiddle', False), ('RightMiddle', True)):
        c = Canvas(40, 40)
        x, y = c.grid()
        d = np.minimum(sdf_segment(x, y, 2, 30, 34, 30, 2.5), sdf_circle(x, y, 34 if not flip else 6, 24, 5))
        if flip:
            d = np.minimum(sdf_segment(x, y, 6, 30, 38, 30, 2.5), sdf_circle(x, y, 6, 24, 5))
        c.shadow(coverage(d), offset=(1, 2), blur=2, opacity=0.5)
        c.fill(coverage(d), rgba(P.BRASS))
        c.fill(coverage(d + 1.2), rgba(P.BRASS_LIGHT))
        b.add(name, c.to_image())
    for k in PIECES:
        b.add(k + 'Icon', scaled(render('piece_' + k), 40))
    b.add('GoldIcon', scaled(render('gold500'), 22))
    where = b.write()

    def ref(image):
        return 'Adventure\\%s,%s' % (where[image], image)

    s = []
    s.append(('KingWalks', [('speed', 120), ('fps', 24)]))
    s.append(('CutsceneDlg', [('ProgressX', 362), ('ProgressY', 712)]))
    s.append(('HorizProgressSparkle', [('W', 300), ('H', 16), ('Vertical', 0), ('Opacity', 255), ('ThbWidth', 4),
                                       ('ThbHeight', 16), ('BarTopH', 'Interface\\Skin\\Controls.txt,BarTopH'),
                                       ('BarMidH', 'Interface\\Skin\\Controls.txt,BarMidH'),
                                       ('BarBotH', 'Interface\\Skin\\Controls.txt,BarBotH'),
                                       ('ThbTopH', 'Interface\\Skin\\Controls.txt,FillTopH'),
                                       ('ThbMidH', 'Interface\\Skin\\Controls.txt,FillMidH'),
                                       ('ThbBotH', 'Interface\\Skin\\Controls.txt,FillBotH')]))
    for n in range(1, 5):
        s.append(('Fog%d' % n, [('filename', 'Adventure\\Fog.txt,Fog%d' % n)]))
    pictures = [('LeftFrame', ref('LeftFrame')), ('LeftMiddle', ref('LeftMiddle')),
                ('RightMiddle', ref('RightMiddle')), ('RightFrame', ref('RightFrame'))]
    pictures += [('%sBig' % k, ref(k + 'Icon')) for k in PIECES] + [('Gold', ref('GoldIcon'))]
    s.append(('AdventureFrame', pictures))
    s.append(('LeftMiddle', [('x', 326), ('y', 52)]))
    s.append(('RightMiddle', [('x', 1024 - 258 - 36), ('y', 52)]))
    for i, k in enumerate(PIECES):
        s.append(('%sBig' % k, [('x', 18 + i * 62), ('y', 40)]))
        s.append(('%sCount' % k, [('x', 43 + i * 62), ('y', 52)]))
    s.append(('Gold', [('x', 36), ('y', 40)]))
    s.append(('GoldCount', [('x', 27), ('y', 62)]))
    s.append(('FrameArtifactCount', [('x', 214), ('y', 62)]))
    s.append(('ArtifactPosition', [('x', 173), ('y', 58)]))
    for name, x, skin in (('LeftArrow', 106, 'ArrowL'), ('RightArrow', 216, 'ArrowR')):
        s.append((name, [('X', x), ('Y', 40), ('ImgUp', 'Interface\\Skin\\Controls.txt,%s_Up' % skin),
                         ('ImgDn', 'Interface\\Skin\\Controls.txt,%s_Dn' % skin),
                         ('ImgHover', 'Interface\\Skin\\Controls.txt,%s_Hover' % skin),
                         ('ImgDis', 'Interface\\Skin\\Controls.txt,%s_Dis' % skin), ('Opacity', 255),
                         ('tooltip', 'Previous artifact' if name == 'LeftArrow' else 'Next artifact')]))
    s.append(('TextFont', [('face', 'Arial'), ('height', 17), ('weight', 700)]))
    s.append(('FrameArtifact', [('W', 40), ('H', 40), ('Opacity', 255), ('Audible', 2)]))
    s.append(('StrategicPanel', [('leftPanel', 'Interface\\Skin\\Controls.txt,BarLeft'),
                                 ('rightPanel', 'Interface\\Skin\\Controls.txt,BarRight'),
                                 ('stretchPanel', 'Interface\\Skin\\Controls.txt,BarMiddle'),
                                 ('Button0', '7000,MapLeave'), ('Button1', '7003,MapOptions'),
                                 ('Button2', '5070,MapQuests')]))
    for name, text, tip in (('MapLeave', 'Leave', 'Leave the adventure'),
                            ('MapOptions', 'Options', 'Save, load, music and more'),
                            ('MapQuests', 'Quests', 'Open the quest log')):
        s.append((name, [('ImgUp', 'Interface\\Skin\\Buttons.txt,PanelBtn_Up'),
                         ('ImgDn', 'Interface\\Skin\\Buttons.txt,PanelBtn_Dn'),
                         ('ImgHover', 'Interface\\Skin\\Buttons.txt,PanelBtn_Hover'),
                         ('ImgDis', 'Interface\\Skin\\Buttons.txt,PanelBtn_Dis'), ('Opacity', 255), ('text', text),
                         ('ToolTip', tip)]))
    # the store dialog
    ctrl = 'Interface\\Skin\\'
    # it stands clear of the frame along the bottom (which starts near y=625)
    s.append(('StoreDlg', [('X', (1024 - STORE_W) // 2), ('Y', 20), ('W', STORE_W), ('H', STORE_H),
                           ('ImgTL', ctrl + 'Frames.txt,DlgTL'), ('ImgTC', ctrl + 'Frames.txt,DlgTC'),
                           ('ImgTR', ctrl + 'Frames.txt,DlgTR'), ('ImgML', ctrl + 'Frames.txt,DlgML'),
                           ('ImgMR', ctrl + 'Frames.txt,DlgMR'), ('ImgBL', ctrl + 'Frames.txt,DlgBL'),
                           ('ImgBC', ctrl + 'Frames.txt,DlgBC'), ('ImgBR', ctrl + 'Frames.txt,DlgBR'),
                           ('BgColor', '26,46,54,255'), ('AnimUp', 'Adventure\\BuyGlow.txt'),
                           (';', '; the hint (4) says the picked trade with this text: what the player gets, what he gives'),
                           ('TradeText', 'You get %s for %s.'),
                           (';', '; a curiosity on the shelf (not for sale) is drawn no wider than this, inside its slot'),
                           ('PropWidth', 100),
                           (';', "; the player's artifacts stand in a row under the shelf (Adventure\\Store.ini),"),
                           (';', "; their counts under them; the picked trade's wares above \"You get\" and \"You give\""),
                           ('Controls', 'shelf,counter,title,gets,gives,buy,clear,leave'),
                           ('shelf', 'StoreShelf,0,%d,%d' % SHELF), ('counter', 'StoreCounter,0,%d,%d' % COUNTER[:2]),
                           ('title', 'StoreTitle,4,540,442'), ('gets', 'StoreGets,0,600,%d' % (STORE_H - 30)),
                           ('gives', 'StoreGives,0,688,%d' % (STORE_H - 30)),
                           ('buy', 'StoreBuy,1,40,%d' % (STORE_H - 50)), ('clear', 'StoreClear,3,160,%d' % (STORE_H - 50)),
                           ('leave', 'StoreLeave,2,280,%d' % (STORE_H - 50))]))
    s.append(('StoreShelf', [('Type', 'Bitmap'), ('filename', 'Adventure\\%s,Cabinet' % store_where['Cabinet'])]))
    s.append(('StoreCounter', [('Type', 'Bitmap'), ('filename', 'Adventure\\%s,Counter' % store_where['Counter'])]))
    for name, text, w, h in (('StoreTitle', 'Pick a ware to buy it, or one of your own to sell it.', 220, 34),
                             ('StoreGets', 'You get', 80, 20), ('StoreGives', 'You give', 80, 20)):
        s.append((name, [('Type', 'Static'), ('W', w), ('H', h), ('Text', text), ('Style', 'StaticText')]))
    for name, text, tip in (('StoreBuy', 'Trade', 'Make the trade shown at the right'),
                            ('StoreClear', 'Clear', 'Put the trade back'),
                            ('StoreLeave', 'Leave', 'Leave the store')):
        s.append((name, [('Type', 'Button'), ('ImgUp', ctrl + 'Buttons.txt,BtnM_Up'),
                         ('ImgDn', ctrl + 'Buttons.txt,BtnM_Dn'), ('ImgHover', ctrl + 'Buttons.txt,BtnM_Hover'),
                         ('ImgDis', ctrl + 'Buttons.txt,BtnM_Dis'), ('Opacity', 255), ('text', text),
                         ('tooltip', tip)]))
    s.append(('TacticalStorePanel', [('leftPanel', 'Interface\\Skin\\Controls.txt,BarLeft'),
                                     ('rightPanel', 'Interface\\Skin\\Controls.txt,BarRight'),
                                     ('stretchPanel', 'Interface\\Skin\\Controls.txt,BarMiddle'),
                                     ('Button0', '7000,StorePanelLeave')]))
    s.append(('StorePanelLeave', [('ImgUp', 'Interface\\Skin\\Buttons.txt,PanelBtn_Up'),
                                  ('ImgDn', 'Interface\\Skin\\Buttons.txt,PanelBtn_Dn'),
                                  ('ImgHover', 'Interface\\Skin\\Buttons.txt,PanelBtn_Hover'),
                                  ('ImgDis', 'Interface\\Skin\\Buttons.txt,PanelBtn_Dis'), ('Opacity', 255),
                                  ('text', 'Leave'), ('ToolTip', 'Leave the store')]))
    write_ini(os.path.join(res, 'Interface', 'Adventure.ini'), HEADER + '\nThe adventure map\'s data: '
              'the walking king, the fog, the frame along the bottom and the store (included by VornalChess.ini).', s)
    # the Buy button's glow while a trade is picked
    glowing = Anim('BuyGlow', True, 12)
    for f in range(12):
        t = 0.5 + 0.5 * math.sin(f / 12 * 2 * math.pi)
        img = Image.new('RGBA', (104, 26))
        d = ImageDraw.Draw(img)
        d.rounded_rectangle([1, 1, 102, 24], 6, outline=(255, 214, 110, int(90 + 150 * t)), width=2)
        glowing.add(img, 0, 0, crop=False)
    glowing.write(folder, 'Adventure')


def cmd_look(args):
    """A picture of the map as rendered so far, without touching res: the
    land with every place rendered on it, and each place's name."""
    work = os.path.abspath(args.work)
    renders = os.path.join(work, 'renders')
    with open(os.path.join(work, 'plan.json')) as f:
        plan = json.load(f)
    W, H = plan['width'], plan['height']
    path = os.path.join(renders, 'terrain.png')
    land = rgba(path).resize((W, H), Image.LANCZOS) if os.path.exists(path) else Image.new('RGBA', (W, H),
                                                                                              (90, 110, 70, 255))
    frames = {}
    if os.path.exists(os.path.join(renders, 'places.json')):
        with open(os.path.join(renders, 'places.json')) as f:
            frames = json.load(f)
    d = ImageDraw.Draw(land)
    for p in plan['places']:
        nick = p['nickname']
        pic = os.path.join(renders, 'place_%s.png' % nick)
        if nick in frames and os.path.exists(pic):
            x, y = frames[nick][:2]
            land.alpha_composite(place_picture(pic), (int(x), int(y)))
        fx, fy = p['foot']
        d.text((fx - 3 * len(nick), fy + 6), nick, fill=(255, 255, 255, 255), stroke_width=2,
               stroke_fill=(0, 0, 0, 255))
    for road in plan['roads']:
        d.line([tuple(pt) for pt in road['route']], fill=(255, 230, 0, 110), width=1)
    out = args.out or os.path.join(work, 'look.png')
    scale = args.scale
    if scale != 1.0:
        land = land.resize((int(W * scale), int(H * scale)), Image.LANCZOS)
    land.convert('RGB').save(out)
    print('wrote %s' % out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('command', choices=['plan', 'check', 'write', 'look', 'king', 'ui'])
    ap.add_argument('--chapter', type=int, help='the chapter whose tools/advmap/chapterN/Layout.ini to read')
    ap.add_argument('--layout', help='the layout file (in place of --chapter)')
    ap.add_argument('--res', default=os.path.join(here, '..', '..', 'res'))
    ap.add_argument('--advmap')
    ap.add_argument('--work', help='the folder of the renders (all but check)')
    ap.add_argument('--out', help='look: the picture to write (default WORK/look.png)')
    ap.add_argument('--scale', type=float, default=0.5, help='look: the picture\'s scale')
    args = ap.parse_args()
    args.res = os.path.abspath(args.res)
    if args.chapter and not args.layout:
        args.layout = os.path.join(here, 'chapter%d' % args.chapter, 'Layout.ini')
    if args.command in ('plan', 'check', 'write') and not args.layout:
        ap.error('%s needs --chapter N or --layout FILE' % args.command)
    if args.command in ('plan', 'check') and not args.advmap:
        ap.error('%s needs --advmap (build/test/tools/advmap/advmap)' % args.command)
    if args.command != 'check' and not args.work:
        ap.error('%s needs --work' % args.command)
    commands = {'plan': cmd_plan, 'check': cmd_check, 'write': cmd_write, 'look': cmd_look, 'king': cmd_king,
                'ui': cmd_ui}
    sys.exit(commands[args.command](args) or 0)


if __name__ == '__main__':
    main()
