"""Renders the store's and the adventure frame's things: the chess pieces
(from our Classic set's meshes), purses and piles of gold, twelve curios
for the shelf and the store's cabinet (the artifacts' pictures are
tools/art/make_artifacts.py's).
Runs inside Blender:

    blender -b --factory-startup --python tools/advmap/render_store.py -- --work DIR [--res res]
            [--samples 48] [--only NAME]

Writes DIR/store/<name>.png; make_map.py ui cuts them into sheets and
writes the artifact art INI and the layouts.
"""

import argparse
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, '..', 'art'))

import bpy  # noqa: E402
from mathutils import Vector  # noqa: E402

import mapscene as ms  # noqa: E402
from artlib import scene as artscene  # noqa: E402

SIZE = 96  # render size of an item; make_map.py scales and crops


def studio_camera(target_z, distance=260.0, elevation=18.0, ortho=None):
    e = math.radians(elevation)
    loc = Vector((0.0, -distance * math.cos(e), target_z + distance * math.sin(e)))
    data = bpy.data.cameras.new('Cam')
    data.type = 'ORTHO'
    data.ortho_scale = ortho or 120.0
    data.clip_end = 5000
    cam = bpy.data.objects.new('Cam', data)
    cam.location = loc
    cam.rotation_euler = (Vector((0, 0, target_z)) - loc).to_track_quat('-Z', 'Y').to_euler()
    bpy.context.scene.collection.objects.link(cam)
    bpy.context.scene.camera = cam


def lights():
    artscene.studio(0.6)
    ms.sky((0.6, 0.6, 0.62), 0.6)


def mat(rgb, rough=0.5, metal=0.0, emission=None, strength=0.0):
    return ms.principled('m%d' % len(bpy.data.materials), rgb, rough, metallic=metal, emission=emission,
                         strength=strength)


def add(op, material, **kw):
    op(**kw)
    o = bpy.context.active_object
    o.data.materials.append(material)
    return o


def piece(res, kind):
    obj = artscene.load_piece(res, 'Classic', kind, 'White')
    return obj.dimensions.z


def coins(n, radius, seed, spread, z0=0.0):
    import random
    rnd = random.Random(seed)
    gold = mat((230, 180, 60), 0.28, 1.0)
    top = z0
    for i in range(n):
        x, y = rnd.uniform(-spread, spread), rnd.uniform(-spread, spread)
        z = z0 + 1.2 * (i * 0.35) * max(0.0, 1 - (x * x + y * y) ** 0.5 / max(spread, 1e-6))
        add(bpy.ops.mesh.primitive_cylinder_add, gold, radius=radius, depth=1.4, vertices=24, location=(x, y, z + 0.7))
        bpy.context.active_object.rotation_euler = (rnd.uniform(-0.3, 0.3), rnd.uniform(-0.3, 0.3), 0)
        top = max(top, z + 1.4)
    return top


def bag():
    leather = mat((120, 74, 40), 0.7)
    cord = mat((200, 170, 90), 0.6)
    b = add(bpy.ops.mesh.primitive_uv_sphere_add, leather, radius=16, location=(0, 0, 16))
    b.scale = (1.0, 1.0, 1.1)
    add(bpy.ops.mesh.primitive_cone_add, leather, radius1=8, radius2=12, depth=12, location=(0, 0, 36))
    add(bpy.ops.mesh.primitive_torus_add, cord, major_radius=8.5, minor_radius=1.4, location=(0, 0, 32))
    coins(6, 4.0, 3, 10.0)
    return 44


def lathe(profile, material, location=(0, 0, 0), segments=32):
    """A turned object from (radius, height) points, bottom to top."""
    verts, faces = [], []
    n = len(profile)
    for i in range(segments):
        a = 2 * math.pi * i / segments
        for r, z in profile:
            verts.append((r * math.cos(a), r * math.sin(a), z))
    for i in range(segments):
        j = (i + 1) % segments
        for k in range(n - 1):
            a, b = i * n + k, j * n + k
            faces.append((a, b, b + 1, a + 1))
    o = ms.mesh_object('lathe', [tuple(v) for v in verts], faces, material=material, smooth=True)
    o.location = location
    return o


def curio(k):
    """Twelve things of a shop's shelf, none for sale."""
    if k == 1:
        lathe([(0, 0), (7, 0), (9, 6), (12, 16), (8, 28), (5, 32), (7, 36), (0, 36)], mat((60, 110, 160), 0.25))
        return 36
    if k == 2:
        brass = mat((210, 170, 80), 0.3, 1.0)
        lathe([(0, 0), (9, 0), (9, 2), (3, 4), (2, 20), (5, 22), (5, 24), (0, 24)], brass)
        add(bpy.ops.mesh.primitive_cylinder_add, mat((240, 230, 200), 0.6), radius=1.8, depth=14, location=(0, 0, 31))
        add(bpy.ops.mesh.primitive_uv_sphere_add, mat((255, 200, 100), 0.5, emission=(255, 190, 80), strength=8),
            radius=1.6, location=(0, 0, 39.5))
        return 41
    if k == 3:
        for i, (c, w) in enumerate((((140, 40, 40), 30), ((40, 70, 120), 28), ((60, 110, 60), 26))):
            add(bpy.ops.mesh.primitive_cube_add, mat(c, 0.7), size=1, location=(0, 0, 3 + i * 6))
            bpy.context.active_object.scale = (w, 20, 6)
            bpy.context.active_object.rotation_euler = (0, 0, (i - 1) * 0.15)
        return 18
    if k == 4:
        add(bpy.ops.mesh.primitive_cylinder_add, mat((110, 80, 50), 0.6), radius=7, depth=3, location=(0, 0, 1.5))
        add(bpy.ops.mesh.primitive_cylinder_add, mat((110, 80, 50), 0.6), radius=1.2, depth=10, location=(0, 0, 8))
        g = add(bpy.ops.mesh.primitive_uv_sphere_add, mat((70, 130, 150), 0.4), radius=11, location=(0, 0, 24))
        add(bpy.ops.mesh.primitive_torus_add, mat((200, 160, 80), 0.3, 1.0), major_radius=12.5, minor_radius=0.8,
            location=(0, 0, 24))
        bpy.context.active_object.rotation_euler = (math.radians(70), 0, 0)
        return 36
    if k == 5:
        paper = mat((236, 222, 180), 0.8)
        add(bpy.ops.mesh.primitive_cylinder_add, paper, radius=4, depth=30, location=(0, 0, 4))
        bpy.context.active_object.rotation_euler = (0, math.pi / 2, 0.3)
        add(bpy.ops.mesh.primitive_torus_add, mat((170, 30, 40), 0.5), major_radius=4.2, minor_radius=0.8,
            location=(0, 0, 4))
        bpy.context.active_object.rotation_euler = (0, math.pi / 2, 0.3)
        return 10
    if k == 6:
        lathe([(0, 0), (8, 0), (9, 10), (6, 18), (2.5, 22), (2.5, 28), (3.5, 29), (0, 29)],
              mat((90, 160, 90), 0.1))
        add(bpy.ops.mesh.primitive_cylinder_add, mat((130, 90, 50), 0.7), radius=2.7, depth=4, location=(0, 0, 30))
        return 32
    if k == 7:
        add(bpy.ops.mesh.primitive_cube_add, mat((120, 70, 40), 0.6), size=1, location=(0, 0, 7))
        bpy.context.active_object.scale = (30, 18, 14)
        add(bpy.ops.mesh.primitive_cube_add, mat((210, 170, 80), 0.3, 1.0), size=1, location=(0, -9.2, 9))
        bpy.context.active_object.scale = (4, 1, 5)
        return 14
    if k == 8:
        # an inkwell and its quill (a round red buckler stood here and read
        # as one of the store's artifact discs)
        lathe([(0, 0), (8, 0), (8.5, 2), (8, 8), (4, 11), (3, 13), (3.6, 14), (0, 14)], mat((30, 40, 70), 0.15))
        add(bpy.ops.mesh.primitive_cone_add, mat((240, 236, 225), 0.7), radius1=2.6, radius2=0.2, depth=30,
            location=(3, 0, 24))
        feather = bpy.context.active_object
        feather.scale = (1.0, 0.25, 1.0)
        feather.rotation_euler = (0, math.radians(18), 0)
        return 38
    if k == 9:
        lathe([(0, 0), (10, 0), (14, 6), (14, 9), (0, 9)], mat((170, 140, 100), 0.5))
        for i, c in enumerate(((200, 40, 40), (230, 180, 40), (120, 170, 60), (200, 60, 40))):
            add(bpy.ops.mesh.primitive_uv_sphere_add, mat(c, 0.35), radius=4.5,
                location=(math.cos(i * 1.6) * 5, math.sin(i * 1.6) * 5, 12 + (i % 2) * 3))
        return 18
    if k == 10:
        lathe([(0, 0), (5, 0), (5, 2), (2, 4), (2, 14), (6, 18), (0, 18)], mat((200, 160, 80), 0.3, 1.0))
        add(bpy.ops.mesh.primitive_uv_sphere_add, mat((255, 220, 160), 0.1, emission=(255, 200, 120), strength=3),
            radius=4, location=(0, 0, 19))
        return 23
    if k == 11:
        add(bpy.ops.mesh.primitive_ico_sphere_add, mat((170, 120, 230), 0.1), radius=9, subdivisions=0,
            location=(0, 0, 12))
        bpy.context.active_object.scale = (0.7, 0.7, 1.4)
        return 25
    lathe([(0, 0), (6, 0), (10, 5), (11, 12), (9, 18), (0, 18)], mat((190, 120, 70), 0.7))
    add(bpy.ops.mesh.primitive_torus_add, mat((90, 60, 40), 0.6), major_radius=9.5, minor_radius=1.2,
        location=(0, 0, 18))
    return 20


def cabinet():
    """The shelves behind the counter: three boards of four places."""
    wood = mat((104, 66, 38), 0.55)
    dark = mat((60, 38, 22), 0.7)
    back = mat((70, 48, 30), 0.85)
    W, H = 480, 350
    add(bpy.ops.mesh.primitive_cube_add, back, size=1, location=(0, 20, H / 2))
    bpy.context.active_object.scale = (W, 4, H)
    for x in (-W / 2 + 6, W / 2 - 6):
        add(bpy.ops.mesh.primitive_cube_add, wood, size=1, location=(x, 0, H / 2))
        bpy.context.active_object.scale = (12, 40, H)
    for r in range(4):
        z = 10 + r * 112
        if z > H:
            z = H - 6
        add(bpy.ops.mesh.primitive_cube_add, wood if r else dark, size=1, location=(0, 0, z))
        bpy.context.active_object.scale = (W, 40, 10)
    add(bpy.ops.mesh.primitive_cube_add, wood, size=1, location=(0, 0, H - 6))
    bpy.context.active_object.scale = (W + 20, 44, 14)
    return W, H


def render(path, width, height, target_z, ortho, elevation=18.0):
    ms.cycles(width, height, ARGS.samples, transparent=True)
    studio_camera(target_z, elevation=elevation, ortho=ortho)
    ms.render_to(path)


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument('--work', required=True)
    ap.add_argument('--res', default=os.path.join(here, '..', '..', 'res'))
    ap.add_argument('--samples', type=int, default=48)
    ap.add_argument('--only', action='append')
    ARGS = ap.parse_args(sys.argv[sys.argv.index('--') + 1:] if '--' in sys.argv else [])
    res = os.path.abspath(ARGS.res)
    out = os.path.join(os.path.abspath(ARGS.work), 'store')
    os.makedirs(out, exist_ok=True)
    jobs = [('piece_%s' % k, lambda k=k: piece(res, k)) for k in ('Queen', 'Rook', 'Bishop', 'Knight', 'Pawn')]
    jobs += [('BagOGold', bag), ('gold200', lambda: coins(9, 5.0, 7, 9.0)), ('gold500', lambda: coins(26, 5.0, 8, 16.0))]
    jobs += [('MiscItem%d' % k, lambda k=k: curio(k)) for k in range(1, 13)]
    for name, build in jobs:
        if ARGS.only and name not in ARGS.only:
            continue
        ms.reset()
        lights()
        artscene.shadow_catcher(600)
        height = build()
        span = max(height * 1.25, 50.0)
        render(os.path.join(out, name + '.png'), SIZE * 2, SIZE * 2, height / 2, span)
        print('rendered %s' % name)
    if not ARGS.only or 'cabinet' in ARGS.only:
        ms.reset()
        lights()
        W, H = cabinet()
        render(os.path.join(out, 'cabinet.png'), W, int(H * 1.04), H / 2, W + 4, elevation=6.0)
        print('rendered cabinet')


main()
