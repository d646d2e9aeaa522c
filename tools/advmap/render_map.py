"""Renders chapter map pictures from a plan (make_map.py plan ...). Runs
inside Blender:

    blender -b --factory-startup [-t 2] --python tools/advmap/render_map.py -- --work DIR
            [--part terrain|buildings|events|anims|fog ...] [--scale 1.0] [--samples 64]
            [--threads N] [--grid-step N] [--only NAME ...] [--crop X Y W H]

Writes raw renders into DIR/renders; make_map.py cuts them into sheets.
Renders on Blender's -t threads (or --threads; 3 without either). The
chapter's look comes from the theme.py beside its Layout.ini (maptheme.py).
A quick look: --part terrain --scale 0.25 --samples 8 --grid-step 2.
"""

import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bpy  # noqa: E402

import buildings  # noqa: E402
import mapscene as ms  # noqa: E402
import maplib as ml  # noqa: E402
import maptheme  # noqa: E402
from artlib import scene as art_scene  # noqa: E402


def script_args():
    return sys.argv[sys.argv.index('--') + 1:] if '--' in sys.argv else []


def load(work):
    with open(os.path.join(work, 'plan.json')) as f:
        return json.load(f)


def world(plan, work, args, with_vegetation=True):
    ms.sky()
    ms.sun()
    ms.land(plan, work, step=args.grid_step)
    ms.water(plan)
    ms.lake_ice(plan, work, step=args.grid_step)
    if with_vegetation:
        ms.vegetation(plan, work)
    buildings.bridges(plan)


def terrain(plan, work, args):
    ms.reset()
    ms.cycles(plan['width'] * args.scale, plan['height'] * args.scale, args.samples, transparent=False)
    world(plan, work, args)
    buildings.scenery(plan, 'terrain')
    if args.crop:
        x, y, w, h = args.crop
        ms.camera(x + w / 2, y + h / 2, w, h, args.scale)
        ms.render_to(os.path.join(work, 'renders', 'crop.png'))
        return
    ms.camera(plan['width'] / 2, plan['height'] / 2, plan['width'], plan['height'], args.scale)
    ms.render_to(os.path.join(work, 'renders', 'terrain.png'))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--work', required=True)
    ap.add_argument('--part', action='append')
    ap.add_argument('--only', action='append', help='places or events to render')
    ap.add_argument('--scale', type=float, default=1.0)
    ap.add_argument('--samples', type=int, default=64)
    ap.add_argument('--grid-step', type=int, default=1)
    ap.add_argument('--crop', type=float, nargs=4, help='x y w h of a part of the terrain (a look)')
    ap.add_argument('--threads', type=int, help="Blender's render threads (default: -t, else 3)")
    args = ap.parse_args(script_args())
    ms.THREADS = args.threads or art_scene.given_threads()
    work = os.path.abspath(args.work)
    os.makedirs(os.path.join(work, 'renders'), exist_ok=True)
    plan = load(work)
    ms.THEME = maptheme.load(plan['layout'])
    buildings.use_theme(ms.THEME)
    print('rendering on %d threads, the look of %s' % (ms.THREADS, ms.THEME.path or 'chapter 1 (no theme.py)'))
    parts = args.part or ['terrain', 'buildings', 'events', 'anims', 'fog']
    if 'terrain' in parts:
        terrain(plan, work, args)
    if 'buildings' in parts:
        buildings.render_places(plan, work, args, world)
    if 'events' in parts:
        buildings.render_events(plan, work, args, world)
    if 'anims' in parts:
        buildings.render_anims(plan, work, args, world)
    if 'fog' in parts:
        buildings.render_fog(work, args)


main()
