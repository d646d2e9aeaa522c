"""Renders the pieces of the 2D view from the 3D sets' .x files: for each
style a large set, its "_small" variant, and the small pieces of the
captured-pieces window. Runs inside Blender:

    blender -b --factory-startup --python tools/art/render_sprites.py -- [--res res] [--out DIR]
                                                 [--style Classic] [--samples 64] [--only King]

Each piece is rendered alone, seen from 60 degrees above (high enough that
a king stands within its square and does not hide the piece behind it),
with a soft shadow, at twice its final size and then reduced. Its anchor
(the "off" of its sheet section), the point the board puts on the square's
centre, lies a little above the centre of its foot, so the foot sits low in
the square and the piece looks centred on it; it is always on the piece, so
a click on the square's centre hits it.
"""

import argparse
import math
import os
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artlib import bl, pieces, scene  # noqa: E402
from artlib.sprites import crop_sprite, to_image, write_piece_set  # noqa: E402

ELEVATION = 45.0
# pixels per board unit of the large set, and each size's share of it
PX_PER_UNIT = 1.2
SIZES = {'': 1.0, '_small': 0.7}
CAPTURED = 0.55           # the captured-pieces window's share: large enough to tell the pieces apart
SUPERSAMPLE = 2
FRAME_UNITS = (80, 110)   # width, height of the rendered frame in board units
ORIGIN_BELOW = 30         # board units from the frame's bottom edge up to the foot
SQUARE = 80               # the large board's square, in pixels
ANCHOR_LIFT = 0.25        # the anchor above the foot's centre, in squares


def render_style(res, style, samples, only):
    bl.reset_scene()
    scale = PX_PER_UNIT * SUPERSAMPLE
    w, h = int(FRAME_UNITS[0] * scale), int(FRAME_UNITS[1] * scale)
    scene.setup_cycles(w, h, samples)
    scene.world()
    scene.studio()
    scene.shadow_catcher()
    e = math.radians(ELEVATION)
    # the frame's centre in the picture plane, seen along the view direction
    up = FRAME_UNITS[1] / 2 - ORIGIN_BELOW
    target = (0, up * math.sin(e), up * math.cos(e))
    dist = 1500.0
    cam = scene.camera('Cam', (0, target[1] - dist * math.cos(e), target[2] + dist * math.sin(e)), target,
                       ortho_scale=FRAME_UNITS[0])
    objs = {}
    for colour in ('White', 'Black'):
        mat = scene.piece_material(res, style, colour)
        for kind in pieces.KINDS:
            if only and kind not in only:
                continue
            o = scene.load_piece(res, style, kind, colour, material=mat)
            o.hide_render = True
            objs[(kind, colour)] = o
    anchor = scene.project(cam, (0, 0, 0))
    anchor = (anchor[0], anchor[1] - ANCHOR_LIFT * SQUARE * SUPERSAMPLE)
    out = {}
    tmp = tempfile.mkdtemp(prefix='sprites')
    for (kind, colour), obj in objs.items():
        obj.hide_render = False
        path = os.path.join(tmp, '%s_%s.png' % (kind, colour))
        scene.render_to(path)
        obj.hide_render = True
        out[(kind, colour)] = (scene.load_rgba(path), anchor)
        print('rendered %s %s %s' % (style, colour, kind))
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument('--res', default=os.path.join(here, '..', '..', 'res'), help='where the 3D sets are read')
    ap.add_argument('--out', help='where the sets are written (default: --res)')
    ap.add_argument('--style', action='append')
    ap.add_argument('--samples', type=int, default=64)
    ap.add_argument('--only', action='append')
    args = ap.parse_args(bl.script_args())
    res = os.path.abspath(args.res)
    root = os.path.join(os.path.abspath(args.out or args.res), 'ChessSets', '2d')
    for style in args.style or list(pieces.BUILDERS):
        renders = render_style(res, style, args.samples, args.only)
        for suffix, share in SIZES.items():
            sprites = {}
            for key, (rgba, anchor) in renders.items():
                sprites[key] = crop_sprite(rgba, anchor, share / SUPERSAMPLE, edge=True)
            write_piece_set(os.path.join(root, style + suffix), sprites, 'flat')
        if style == 'Classic':
            sprites = {k: crop_sprite(rgba, a, CAPTURED / SUPERSAMPLE, edge=True) for k, (rgba, a) in renders.items()}
            write_piece_set(os.path.join(root, 'captured_pieces'), sprites, 'captured')


main()
