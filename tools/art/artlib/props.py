"""Things that stand about the board in the rendered backdrops: tables, a
chess clock, books, an hourglass, a goblet, a candle. Turned things are
made with the same lathe as the pieces. All in Blender units (= board
units, z up)."""

import math
import os
import tempfile

import bpy
import numpy as np

from . import bl, scene, textures
from .lathe import lathe

_TMP = tempfile.mkdtemp(prefix='props')


def texture_file(name, array):
    path = os.path.join(_TMP, name + '.png')
    if not os.path.exists(path):
        textures.to_image(array).save(path)
    return path


def principled(name, colour, roughness=0.5, metallic=0.0, specular=0.5, emission=None, strength=0.0):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    b = mat.node_tree.nodes['Principled BSDF']
    b.inputs['Base Color'].default_value = (*[(c / 255.0) ** 2.2 for c in colour], 1.0)
    b.inputs['Roughness'].default_value = roughness
    b.inputs['Metallic'].default_value = metallic
    b.inputs['Specular'].default_value = specular
    if emission:
        b.inputs['Emission'].default_value = (*[(c / 255.0) ** 2.2 for c in emission], 1.0)
        b.inputs['Emission Strength'].default_value = strength
    return mat


def box(name, x0, y0, z0, x1, y1, z1, material, uv_scale=1.0 / 400):
    me = bpy.data.meshes.new(name)
    v = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0), (x0, y0, z1), (x1, y0, z1), (x1, y1, z1),
         (x0, y1, z1)]
    f = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
    me.from_pydata(v, [], f)
    uv = me.uv_layers.new(name='UVMap')
    uvs = []
    for poly in me.polygons:
        n = poly.normal
        for li in poly.loop_indices:
            co = me.vertices[me.loops[li].vertex_index].co
            if abs(n.z) > 0.5:
                uvs.append((co.x * uv_scale, co.y * uv_scale))
            elif abs(n.x) > 0.5:
                uvs.append((co.y * uv_scale, co.z * uv_scale))
            else:
                uvs.append((co.x * uv_scale, co.z * uv_scale))
    uv.data.foreach_set('uv', np.array(uvs).ravel())
    obj = bpy.data.objects.new(name, me)
    obj.data.materials.append(material)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def bevelled(obj, width=2.0, segments=2):
    m = obj.modifiers.new('bevel', 'BEVEL')
    m.width = width
    m.segments = segments
    m.limit_method = 'ANGLE'
    obj.data.polygons.foreach_set('use_smooth', [True] * len(obj.data.polygons))
    return obj


def turned(name, points, material, location, segments=48, steps=4):
    mesh = lathe(points, segments, steps)
    obj = bl.make_object(name, mesh)
    obj.data.materials.append(material)
    obj.location = location
    return obj


def wood_material(name, light, dark, seed, roughness=0.3, rings=10):
    path = texture_file(name, textures.wood(1024, 1024, seed, light, dark, rings=rings, wobble=1.0, fibre=0.2,
                                            tile=True))
    return scene.image_texture_material(name, path, roughness, 0.5, 0.25)


def stone_material(name, base, vein, seed, roughness=0.35):
    path = texture_file(name, textures.marble(1024, 1024, seed, base, vein, 2.5, 4.0))
    return scene.image_texture_material(name, path, roughness, 0.5, 0.2)


def table(material, top=-16.0, half_w=1400, near=-900, far=700, thickness=40):
    t = box('Table', -half_w, near, top - thickness, half_w, far, top, material, uv_scale=1.0 / 350)
    return bevelled(t, 6.0, 3)


def chess_clock(location, rotation=0.0):
    """A two-faced clock: a wooden case, two dials with hands, two buttons."""
    case_mat = wood_material('ClockCase', (120, 70, 40), (60, 32, 18), 301, 0.3)
    x, y, z = location
    parts = [bevelled(box('ClockCase', x - 70, y - 22, z, x + 70, y + 22, z + 62, case_mat), 3.0, 3)]
    face = principled('Dial', (238, 232, 214), 0.3)
    ink = principled('Ink', (20, 20, 22), 0.5)
    brass = principled('Brass', (214, 168, 92), 0.25, metallic=1.0)
    buttons = principled('Button', (180, 40, 40), 0.3)
    for dx in (-34, 34):
        ring = turned('Bezel', [(0, 0, 'c'), (21, 0, 'c'), (22, 2, 's'), (21, 4, 'c'), (0, 4, 'c')], brass,
                      (x + dx, y - 22, z + 32))
        ring.rotation_euler = (math.radians(90), 0, 0)
        dial = turned('Dial', [(0, 0, 'c'), (18.5, 0, 'c'), (18.5, 4.5, 'c'), (0, 4.5, 'c')], face,
                      (x + dx, y - 22.5, z + 32))
        dial.rotation_euler = (math.radians(90), 0, 0)
        for k in range(12):
            a = k * math.pi / 6
            tick = box('Tick', -0.6, -0.5, 14, 0.6, 0.5, 17, ink)
            tick.location = (x + dx, y - 27.2, z + 32)
            tick.rotation_euler = (math.radians(90), a, 0)
        hand = box('Hand', -0.8, -0.5, 0, 0.8, 0.5, 14, ink)
        hand.location = (x + dx, y - 27.8, z + 32)
        hand.rotation_euler = (math.radians(90), math.radians(50 if dx < 0 else -120), 0)
        button = turned('Button', [(0, 0, 'c'), (6, 0, 'c'), (6, 5, 's'), (4, 8, 's'), (0, 8.5, 'c')], buttons,
                        (x + dx, y, z + 62))
        button.rotation_euler = (math.radians(-90), 0, 0)
        parts += [ring, dial, hand, button]
    return parts


def books(location, count=3, seed=5):
    rng = np.random.default_rng(seed)
    x, y, z = location
    out = []
    colours = [(120, 36, 30), (30, 60, 90), (50, 80, 40), (110, 80, 30), (60, 30, 70)]
    for i in range(count):
        w, d, h = 150 - 14 * i + rng.uniform(-8, 8), 105 - 8 * i, 16 + rng.uniform(0, 6)
        cover = principled('Book%d' % i, colours[(i + seed) % len(colours)], 0.55)
        b = bevelled(box('Book%d' % i, x - w / 2, y - d / 2, z, x + w / 2, y + d / 2, z + h, cover), 1.5, 2)
        b.rotation_euler = (0, 0, rng.uniform(-0.25, 0.25))
        pages = principled('Pages', (236, 226, 200), 0.8)
        p = box('Pages%d' % i, x - w / 2 + 3, y - d / 2 + 2, z + 2, x + w / 2 - 1, y + d / 2 - 2, z + h - 2, pages)
        p.rotation_euler = b.rotation_euler
        out += [b, p]
        z += h
    return out


def hourglass(location):
    brass = principled('Brass', (214, 168, 92), 0.25, metallic=1.0)
    glass = bpy.data.materials.new('Glass')
    glass.use_nodes = True
    g = glass.node_tree.nodes['Principled BSDF']
    g.inputs['Transmission'].default_value = 1.0
    g.inputs['Roughness'].default_value = 0.05
    g.inputs['IOR'].default_value = 1.45
    sand = principled('Sand', (222, 190, 130), 0.9)
    x, y, z = location
    out = []
    for zz in (0, 68):
        out.append(turned('Plate', [(0, 0, 'c'), (22, 0, 'c'), (22, 5, 'c'), (0, 5, 'c')], brass, (x, y, z + zz)))
    for dx, dy in ((-17, 0), (17, 0), (0, -17), (0, 17)):
        out.append(turned('Post', [(0, 0, 'c'), (1.8, 0, 'c'), (1.8, 68, 'c'), (0, 68, 'c')], brass,
                          (x + dx, y + dy, z + 5)))
    bulb = [(0, 5, 'c'), (12, 6, 's'), (14, 18, 's'), (8, 30, 's'), (1.5, 36.5, 's'), (8, 43, 's'), (14, 55, 's'),
            (12, 67, 's'), (0, 68, 'c')]
    out.append(turned('Bulb', bulb, glass, (x, y, z)))
    out.append(turned('Sand', [(0, 6, 'c'), (11.5, 7, 's'), (12.5, 15, 's'), (0, 15, 'c')], sand, (x, y, z)))
    return out


def goblet(location, material=None):
    mat = material or principled('Pewter', (170, 170, 176), 0.3, metallic=1.0)
    prof = [(0, 0, 'c'), (20, 0, 'c'), (20, 2, 's'), (8, 6, 's'), (3.5, 14, 's'), (3, 34, 's'), (6, 38, 's'),
            (18, 48, 's'), (21, 66, 's'), (20.5, 72, 'c'), (19, 72, 'c'), (19, 52, 's'), (0, 42, 'c')]
    return [turned('Goblet', prof, mat, location)]


def candle(location):
    wax = principled('Wax', (240, 232, 210), 0.5)
    brass = principled('Brass', (214, 168, 92), 0.25, metallic=1.0)
    flame = principled('Flame', (255, 200, 120), 0.5, emission=(255, 190, 100), strength=60.0)
    x, y, z = location
    out = [turned('Holder', [(0, 0, 'c'), (26, 0, 'c'), (26, 3, 's'), (10, 8, 's'), (8, 14, 's'), (12, 18, 'c'),
                             (0, 18, 'c')], brass, (x, y, z)),
           turned('Candle', [(0, 0, 'c'), (7, 0, 'c'), (7, 70, 's'), (5, 74, 'c'), (0, 74, 'c')], wax,
                  (x, y, z + 18)),
           turned('Flame', [(0, 0, 'c'), (3.2, 4, 's'), (2.6, 10, 's'), (0, 16, 'c')], flame, (x, y, z + 94))]
    light = bpy.data.lights.new('CandleLight', 'POINT')
    light.energy = 4.0e5
    light.color = (1.0, 0.72, 0.42)
    light.shadow_soft_size = 6
    lo = bpy.data.objects.new('CandleLight', light)
    lo.location = (x, y, z + 104)
    bpy.context.scene.collection.objects.link(lo)
    return out + [lo]
