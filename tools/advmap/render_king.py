"""Renders the walking king of the adventure map: our Classic white king
piece on two small shoes, with eyes and a red sash, seen by the map's
camera at the sixteen headings, walking, standing and at five idle
fidgets. Runs inside Blender:

    blender -b --factory-startup --python tools/advmap/render_king.py -- --work DIR
            [--res res] [--samples 16] [--only Run --only N]

Writes DIR/king/<set>_<direction>_<frame>.png and DIR/king/king.json (the
foot's pixel in every frame); make_map.py cuts them into the animation
files KingAnim\\<direction>\\King<set><direction>_Anim.txt.

The heading of direction d is the middle of the sector of screen headings
the map gives it: the sector k = (d + 2) mod 16 of the circle starting at
-pi (screen y down), so direction 5 ("EES") covers straight right.
"""

import argparse
import json
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, '..', 'art'))

import bpy  # noqa: E402
from mathutils import Euler, Matrix, Vector  # noqa: E402

import maplib as ml  # noqa: E402
import mapscene as ms  # noqa: E402
from artlib import scene as artscene  # noqa: E402

DIRECTIONS = ['N', 'NNE', 'NE', 'NEE', 'E', 'EES', 'SE', 'SSE', 'S', 'SSW', 'SW', 'WWS', 'W', 'NWW', 'NW', 'NNW']
# the animation sets: name, frames, loops
SETS = [('Idle1', 16, 0), ('Idle2', 24, 0), ('Idle3', 14, 0), ('Idle4', 18, 0), ('Idle5', 18, 0), ('Start', 12, 1),
        ('Run', 12, 1)]
HEIGHT = 70.0        # the height of the king's piece in world units (his crown sits on it)
# render size; the foot stands at FOOT in it. The map's sun throws the
# shadow of his cross, even in mid-jump, about 125 pixels right and 65 down
# from his foot: the frame holds all of it, so no frame cuts it off.
FRAME = (164, 168)
FOOT = (34, 96)


def screen_heading(d):
    k = (d + 2) % 16
    return -math.pi + (k + 0.5) * math.pi / 8


def ground_heading(d):
    t = screen_heading(d)
    return math.atan2(-math.sin(t) / ml.SIN_A, math.cos(t))


class King:
    """The figure: a body (the piece with its sash and eyes) over two shoes,
    posed per frame."""

    def __init__(self, res):
        self.root = bpy.data.objects.new('KingRoot', None)
        bpy.context.scene.collection.objects.link(self.root)
        self.body = bpy.data.objects.new('KingBody', None)
        bpy.context.scene.collection.objects.link(self.body)
        self.body.parent = self.root
        piece = artscene.load_piece(res, 'Classic', 'King', 'White', lod='Hi')
        dims = piece.dimensions
        s = HEIGHT / dims.z
        piece.scale = (s, s, s)
        piece.rotation_euler = (0, 0, 0)
        piece.location = (0, 0, 3.0)
        piece.parent = self.body
        radius = max(dims.x, dims.y) * s / 2
        self.radius = radius
        sash = ms.principled('Sash', (170, 30, 36), 0.55, specular=0.5)
        gold = ms.principled('Trim', (220, 176, 70), 0.3, metallic=1.0)
        shoe = ms.principled('Shoe', (86, 40, 26), 0.5, specular=0.4)
        black = ms.principled('Eye', (10, 10, 12), 0.15, specular=0.8)
        white = ms.principled('Glint', (255, 255, 255), 0.3, emission=(255, 255, 255), strength=2.0)
        # the sash round the waist, a little below the middle
        bpy.ops.mesh.primitive_torus_add(major_radius=radius * 0.62, minor_radius=2.2, location=(0, 0, HEIGHT * 0.38))
        t = bpy.context.active_object
        t.data.materials.append(sash)
        t.parent = self.body
        bpy.ops.mesh.primitive_torus_add(major_radius=radius * 0.55, minor_radius=1.2, location=(0, 0, HEIGHT * 0.62))
        t = bpy.context.active_object
        t.data.materials.append(gold)
        t.parent = self.body
        # eyes on the front (local +x is where he looks)
        for side in (-1, 1):
            bpy.ops.mesh.primitive_uv_sphere_add(radius=2.3, location=(radius * 0.52, side * 3.6, HEIGHT * 0.72))
            e = bpy.context.active_object
            e.data.materials.append(black)
            e.parent = self.body
            bpy.ops.mesh.primitive_uv_sphere_add(radius=0.7, location=(radius * 0.52 + 1.8, side * 3.6 + 0.6,
                                                                        HEIGHT * 0.72 + 0.9))
            g = bpy.context.active_object
            g.data.materials.append(white)
            g.parent = self.body
        # a gold crown with a cross, large enough to read at the map's scale
        top = 3.0 + HEIGHT
        bpy.ops.mesh.primitive_cylinder_add(radius=radius * 0.42, depth=5.0, location=(0, 0, top - 3.0), vertices=20)
        c = bpy.context.active_object
        c.data.materials.append(gold)
        c.parent = self.body
        for i in range(6):
            a = 2 * math.pi * i / 6
            bpy.ops.mesh.primitive_cone_add(radius1=2.6, depth=6.0, vertices=6,
                                            location=(math.cos(a) * radius * 0.4, math.sin(a) * radius * 0.4, top + 2))
            p = bpy.context.active_object
            p.data.materials.append(gold)
            p.parent = self.body
        for size, z in (((2.6, 2.6, 13.0), top + 6), ((2.6, 10.0, 2.6), top + 9)):
            bpy.ops.mesh.primitive_cube_add(size=1.0, location=(0, 0, z))
            b = bpy.context.active_object
            b.scale = size
            b.data.materials.append(gold)
            b.parent = self.body
        self.shoes = []
        for side in (-1, 1):
            bpy.ops.mesh.primitive_uv_sphere_add(radius=1.0, location=(0, 0, 0))
            o = bpy.context.active_object
            o.scale = (8.5, 4.8, 3.6)
            o.data.materials.append(shoe)
            o.parent = self.root
            self.shoes.append((o, side))
        self.base_z = 0.0

    def pose(self, heading, lift=0.0, bob=0.0, roll=0.0, lean=0.0, yaw=0.0, squash=1.0, steps=(0.0, 0.0),
             raise_=(0.0, 0.0)):
        """heading: radians round z (0 east, counter-clockwise); the body
        leans forward by `lean` and rolls sideways by `roll` (degrees)."""
        self.root.rotation_euler = (0, 0, heading)
        self.root.location = (0, 0, lift)
        self.body.location = (0, 0, 3.0 + bob)
        self.body.rotation_euler = Euler((math.radians(roll), math.radians(lean), math.radians(yaw)), 'XYZ')
        self.body.scale = (1 / math.sqrt(squash), 1 / math.sqrt(squash), squash)
        for (o, side), step, up in zip(self.shoes, steps, raise_):
            o.location = (step + self.radius * 0.55, side * self.radius * 0.42, 2.8 + up)
            o.rotation_euler = (0, -math.radians(up * 3), 0)


def set_pose(king, name, d, k, n):
    h = ground_heading(d)
    t = k / n
    w = 2 * math.pi * t
    if name == 'Run':
        king.pose(h, lift=0, bob=2.2 * abs(math.sin(w)), roll=5 * math.sin(w), lean=7,
                  steps=(7 * math.sin(w), -7 * math.sin(w)),
                  raise_=(4 * max(0.0, math.cos(w)), 4 * max(0.0, -math.cos(w))))
    elif name == 'Start':
        king.pose(h, bob=0.6 * math.sin(w), squash=1 + 0.01 * math.sin(w))
    elif name == 'Idle1':
        king.pose(h, squash=1 + 0.03 * math.sin(w), bob=0.5 * math.sin(w))
    elif name == 'Idle2':
        # looks to one side, then the other, and back
        king.pose(h, yaw=32 * math.sin(w), roll=2 * math.sin(w))
    elif name == 'Idle3':
        jump = max(0.0, math.sin(w * 1.0 - 0.5)) if 0.08 < t < 0.92 else 0.0
        sq = 0.9 if t < 0.12 or t > 0.86 else 1.0 + 0.05 * jump
        king.pose(h, lift=11 * jump, squash=sq, raise_=(2 * jump, 2 * jump))
    elif name == 'Idle4':
        tap = max(0.0, math.sin(w * 3))
        king.pose(h, roll=-3, steps=(3, 0), raise_=(3.5 * tap, 0), bob=0.3 * tap)
    elif name == 'Idle5':
        king.pose(h, lean=16 * math.sin(math.pi * t) ** 2, bob=-0.5 * math.sin(math.pi * t))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--work', required=True)
    ap.add_argument('--res', default=os.path.join(here, '..', '..', 'res'))
    ap.add_argument('--samples', type=int, default=16)
    ap.add_argument('--only', action='append')
    args = ap.parse_args(sys.argv[sys.argv.index('--') + 1:] if '--' in sys.argv else [])
    out = os.path.join(os.path.abspath(args.work), 'king')
    os.makedirs(out, exist_ok=True)
    ms.reset()
    sc = ms.cycles(FRAME[0], FRAME[1], args.samples, transparent=True)
    # a small figure over a shadow catcher: one bounce of each kind is all
    # that shows, and 1,824 frames of the large frame cost half as much
    sc.cycles.diffuse_bounces = 1
    sc.cycles.glossy_bounces = 1
    sc.cycles.max_bounces = 3
    ms.sky()
    ms.sun()
    artscene.shadow_catcher(400)
    king = King(os.path.abspath(args.res))
    # the foot (0, 0, 0) lands on FOOT in the frame
    ms.camera(FRAME[0] / 2 - FOOT[0], FRAME[1] / 2 - FOOT[1], FRAME[0], FRAME[1])
    meta = {'frame': FRAME, 'foot': FOOT, 'sets': {}}
    for name, n, loop in SETS:
        if args.only and name not in args.only:
            continue
        meta['sets'][name] = {'frames': n, 'loop': loop}
        for d, dname in enumerate(DIRECTIONS):
            if args.only and any(o in DIRECTIONS for o in args.only) and dname not in args.only:
                continue
            for k in range(n):
                set_pose(king, name, d, k, n)
                ms.render_to(os.path.join(out, '%s_%s_%02d.png' % (name, dname, k)))
            print('rendered king %s %s' % (name, dname))
    with open(os.path.join(out, 'king.json'), 'w') as f:
        json.dump(meta, f, indent=1)


main()
