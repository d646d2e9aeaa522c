"""Blender scenes of the chapter map (imported by render_map.py inside
Blender): the camera of maplib, the land from the plan's height grid and
colour map, the water, trees and rocks, the sun, and the materials the
buildings share."""

import math
import os
import sys

import bpy
import numpy as np
from mathutils import Vector

import maplib as ml
import maptheme

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'art'))
from artlib import scene as art_scene  # noqa: E402

# Blender's render threads: Blender's -t, else 3 (render_map.py takes
# --threads over both)
THREADS = None
# the chapter's look (render_map.py loads it from the layout's theme.py)
THEME = maptheme.Theme(dict(maptheme.DEFAULTS))


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)


def cycles(width, height, samples, transparent):
    """The studio's Cycles set-up with the map's looser sampling."""
    return art_scene.setup_cycles(width, height, samples, transparent, threads=THREADS,
                                  adaptive_threshold=0.02, sample_clamp_indirect=4.0, diffuse_bounces=2,
                                  glossy_bounces=2, transmission_bounces=4, transparent_max_bounces=8,
                                  filter_width=1.2, seed=11)


def camera(cx, cy, width, height, scale=1.0):
    """The map's camera framing the map pixels centred on (cx, cy), width x
    height of them, rendered `scale` times that size."""
    data = bpy.data.cameras.new('MapCam')
    data.type = 'ORTHO'
    data.sensor_fit = 'HORIZONTAL'
    data.ortho_scale = width
    data.clip_start = 1.0
    data.clip_end = 40000.0
    obj = bpy.data.objects.new('MapCam', data)
    fwd = Vector((0.0, ml.COS_A, -ml.SIN_A))
    up = Vector((0.0, ml.SIN_A, ml.COS_A))
    obj.location = Vector((cx, 0.0, 0.0)) + (-cy) * up - 6000.0 * fwd
    obj.rotation_euler = fwd.to_track_quat('-Z', 'Y').to_euler()
    bpy.context.scene.collection.objects.link(obj)
    bpy.context.scene.camera = obj
    scene = bpy.context.scene
    scene.render.resolution_x = max(1, int(round(width * scale)))
    scene.render.resolution_y = max(1, int(round(height * scale)))
    return obj


def sun(strength=None, angle=4.0):
    data = bpy.data.lights.new('Sun', 'SUN')
    data.energy = THEME.SUN_STRENGTH if strength is None else strength
    data.angle = math.radians(angle)
    data.color = THEME.SUN
    obj = bpy.data.objects.new('Sun', data)
    # chapter 1's from the north-west, high: shadows fall to the south-east (down right)
    direction = Vector(THEME.SUN_DIRECTION).normalized()
    obj.rotation_euler = direction.to_track_quat('-Z', 'Y').to_euler()
    bpy.context.scene.collection.objects.link(obj)
    return obj


def sky(colour=None, strength=None):
    w = bpy.data.worlds.new('Sky')
    w.use_nodes = True
    bg = w.node_tree.nodes['Background']
    bg.inputs['Color'].default_value = (*(THEME.SKY if colour is None else colour), 1.0)
    bg.inputs['Strength'].default_value = THEME.SKY_STRENGTH if strength is None else strength
    bpy.context.scene.world = w


def render_to(path):
    bpy.context.scene.render.filepath = path
    bpy.ops.render.render(write_still=True)


# ---- meshes from arrays ---------------------------------------------------------------------

def mesh_object(name, verts, faces, colours=None, uvs=None, material=None, smooth=False):
    """An object from vertex and face arrays (faces of 3 or 4 indices, all
    the same size); colours per vertex become the attribute "Col"; uvs are
    per vertex."""
    verts = np.asarray(verts, np.float32)
    faces = np.asarray(faces, np.int32)
    me = bpy.data.meshes.new(name)
    me.vertices.add(len(verts))
    me.vertices.foreach_set('co', verts.ravel())
    k = faces.shape[1]
    me.loops.add(faces.size)
    me.loops.foreach_set('vertex_index', faces.ravel())
    me.polygons.add(len(faces))
    me.polygons.foreach_set('loop_start', np.arange(0, faces.size, k, dtype=np.int32))
    me.polygons.foreach_set('loop_total', np.full(len(faces), k, np.int32))
    if uvs is not None:
        uv = me.uv_layers.new(name='UVMap')
        uv.data.foreach_set('uv', np.asarray(uvs, np.float32)[faces.ravel()].ravel())
    if colours is not None:
        attr = me.color_attributes.new('Col', 'FLOAT_COLOR', 'POINT')
        c = np.ones((len(verts), 4), np.float32)
        c[:, :3] = np.asarray(colours, np.float32)
        attr.data.foreach_set('color', c.ravel())
    me.update(calc_edges=True)
    if smooth:
        me.polygons.foreach_set('use_smooth', np.ones(len(faces), bool))
    obj = bpy.data.objects.new(name, me)
    if material:
        me.materials.append(material)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def colour_material(name, roughness=0.8, specular=0.3, sheen=0.0):
    """A material coloured by the "Col" attribute."""
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    nt = mat.node_tree
    bsdf = nt.nodes['Principled BSDF']
    attr = nt.nodes.new('ShaderNodeAttribute')
    attr.attribute_name = 'Col'
    nt.links.new(attr.outputs['Color'], bsdf.inputs['Base Color'])
    bsdf.inputs['Roughness'].default_value = roughness
    bsdf.inputs['Specular'].default_value = specular
    bsdf.inputs['Sheen'].default_value = sheen
    return mat


def principled(name, rgb, roughness=0.7, metallic=0.0, specular=0.4, emission=None, strength=0.0,
               transmission=0.0, ior=1.45, alpha=1.0):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes['Principled BSDF']
    bsdf.inputs['Base Color'].default_value = (*srgb(rgb), 1.0)
    bsdf.inputs['Roughness'].default_value = roughness
    bsdf.inputs['Metallic'].default_value = metallic
    bsdf.inputs['Specular'].default_value = specular
    bsdf.inputs['Transmission'].default_value = transmission
    bsdf.inputs['IOR'].default_value = ior
    bsdf.inputs['Alpha'].default_value = alpha
    if emission:
        bsdf.inputs['Emission'].default_value = (*srgb(emission), 1.0)
        bsdf.inputs['Emission Strength'].default_value = strength
    if alpha < 1.0:
        mat.blend_method = 'BLEND'
    return mat


def srgb(c):
    """0-255 sRGB to linear."""
    out = []
    for v in c:
        v = v / 255.0
        out.append(v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4)
    return tuple(out)


# ---- the land ---------------------------------------------------------------------------------

def land(plan, work, step=1):
    """The ground from the height grid, textured with the colour map; `step`
    takes every n-th sample (quick looks)."""
    g = plan['grid']
    data = np.load(os.path.join(work, 'land.npz'))
    H = data['H'][::step, ::step]
    ny, nx = H.shape
    xs = g['x0'] + np.arange(nx) * g['step'] * step
    ys = g['y0'] + np.arange(ny) * g['step'] * step
    XX, YY = np.meshgrid(xs, ys)
    verts = np.stack([XX, YY, H], -1).reshape(-1, 3)
    idx = np.arange(nx * ny).reshape(ny, nx)
    # counter-clockwise seen from above
    faces = np.stack([idx[:-1, :-1], idx[:-1, 1:], idx[1:, 1:], idx[1:, :-1]], -1).reshape(-1, 4)
    t = plan['texture']
    uvs = np.stack([(XX - t['x0']) / (t['x1'] - t['x0']), (YY - t['y0']) / (t['y1'] - t['y0'])], -1).reshape(-1, 2)
    mat = bpy.data.materials.new('Ground')
    mat.use_nodes = True
    nt = mat.node_tree
    bsdf = nt.nodes['Principled BSDF']
    tex = nt.nodes.new('ShaderNodeTexImage')
    tex.image = bpy.data.images.load(os.path.join(work, 'albedo.png'))
    tex.interpolation = 'Cubic'
    tex.extension = 'EXTEND'
    nt.links.new(tex.outputs['Color'], bsdf.inputs['Base Color'])
    bsdf.inputs['Roughness'].default_value = 0.95
    bsdf.inputs['Specular'].default_value = 0.15
    obj = mesh_object('Land', verts, faces, uvs=uvs, material=mat, smooth=True)
    return obj


def water(plan):
    lvl = plan['water_level']
    t = plan['texture']
    # beyond the ground on every side (chapter 1's: -400..2600, -3000..1200)
    x0, x1 = min(-400.0, t['x0'] - 200), max(2600.0, t['x1'] + 350)
    y0, y1 = min(-3000.0, t['y0'] - 1000), max(1200.0, t['y1'] + 680)
    verts = [(x0, y0, lvl), (x1, y0, lvl), (x1, y1, lvl), (x0, y1, lvl)]
    mat = bpy.data.materials.new('Water')
    mat.use_nodes = True
    nt = mat.node_tree
    bsdf = nt.nodes['Principled BSDF']
    bsdf.inputs['Base Color'].default_value = (*srgb(THEME.WATER), 1.0)
    bsdf.inputs['Roughness'].default_value = 0.06
    bsdf.inputs['Specular'].default_value = 0.6
    bsdf.inputs['Transmission'].default_value = THEME.WATER_CLEARNESS
    bsdf.inputs['IOR'].default_value = 1.33
    # a faint ripple
    noise = nt.nodes.new('ShaderNodeTexNoise')
    noise.inputs['Scale'].default_value = 0.25
    noise.inputs['Detail'].default_value = 6.0
    bump = nt.nodes.new('ShaderNodeBump')
    bump.inputs['Strength'].default_value = 0.12
    nt.links.new(noise.outputs['Fac'], bump.inputs['Height'])
    nt.links.new(bump.outputs['Normal'], bsdf.inputs['Normal'])
    return mesh_object('Water', verts, [(0, 1, 2, 3)], material=mat)


def lake_ice(plan, work, step=1):
    """The [Lake] frozen over when the look gives LAKE_ICE: a sheet of ice
    just above the water wherever the lake's ground lies under it, pale and
    smooth, with snow blown into drifts on it; the rivers stay open."""
    if not THEME.LAKE_ICE or not plan.get('lake'):
        return None
    lx, ly, rx, ry = plan['lake']
    level = plan['water_level'] + 0.25
    g = plan['grid']
    H = np.load(os.path.join(work, 'land.npz'))['H'][::step, ::step]
    ny, nx = H.shape
    xs = g['x0'] + np.arange(nx) * g['step'] * step
    ys = g['y0'] + np.arange(ny) * g['step'] * step
    XX, YY = np.meshgrid(xs, ys)
    # the lake and its bays reach about 1.2 of its radii from the middle;
    # the ice keeps within 1.5, so a river further off stays open
    near = ((XX - lx) / rx) ** 2 + ((YY - ly) / ry) ** 2 < 1.5 ** 2
    wet = near & (H < level)
    cell = wet[:-1, :-1] | wet[:-1, 1:] | wet[1:, 1:] | wet[1:, :-1]
    if not cell.any():
        return None
    verts = np.stack([XX, YY, np.full_like(XX, level)], -1).reshape(-1, 3)
    idx = np.arange(nx * ny).reshape(ny, nx)
    faces = np.stack([idx[:-1, :-1], idx[:-1, 1:], idx[1:, 1:], idx[1:, :-1]], -1)[cell]
    used, faces = np.unique(faces, return_inverse=True)
    faces = faces.reshape(-1, 4)
    mat = bpy.data.materials.new('LakeIce')
    mat.use_nodes = True
    nt = mat.node_tree
    bsdf = nt.nodes['Principled BSDF']
    # clear blue ice where the wind swept it, white drifts where it did not
    # (measured in world units, not across the sheet)
    coords = nt.nodes.new('ShaderNodeTexCoord')
    noise = nt.nodes.new('ShaderNodeTexNoise')
    nt.links.new(coords.outputs['Object'], noise.inputs['Vector'])
    noise.inputs['Scale'].default_value = 0.035
    noise.inputs['Detail'].default_value = 8.0
    noise.inputs['Roughness'].default_value = 0.6
    ramp = nt.nodes.new('ShaderNodeValToRGB')
    ice = srgb(THEME.LAKE_ICE)
    ramp.color_ramp.elements[0].position = 0.46
    ramp.color_ramp.elements[0].color = (*ice, 1.0)
    ramp.color_ramp.elements[1].position = 0.6
    ramp.color_ramp.elements[1].color = (*srgb(THEME.SNOW), 1.0)
    nt.links.new(noise.outputs['Fac'], ramp.inputs['Fac'])
    nt.links.new(ramp.outputs['Color'], bsdf.inputs['Base Color'])
    bsdf.inputs['Roughness'].default_value = 0.3
    bsdf.inputs['Specular'].default_value = 0.5
    # fine cracks and ridges
    cracks = nt.nodes.new('ShaderNodeTexVoronoi')
    cracks.feature = 'DISTANCE_TO_EDGE'
    nt.links.new(coords.outputs['Object'], cracks.inputs['Vector'])
    cracks.inputs['Scale'].default_value = 0.04
    bump = nt.nodes.new('ShaderNodeBump')
    bump.inputs['Strength'].default_value = 0.6
    bump.invert = True
    nt.links.new(cracks.outputs['Distance'], bump.inputs['Height'])
    nt.links.new(bump.outputs['Normal'], bsdf.inputs['Normal'])
    return mesh_object('LakeIce', verts[used], faces, material=mat)


# ---- trees, rocks and reeds -----------------------------------------------------------------

def _ico(subdiv=1):
    t = (1 + 5 ** 0.5) / 2
    v = np.array([(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t), (0, -1, -t), (0, 1, -t),
                  (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)], np.float64)
    f = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2), (10, 7, 6),
         (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11), (6, 2, 10),
         (8, 6, 7), (9, 8, 1)]
    v = list(v / np.linalg.norm(v, axis=1, keepdims=True))
    faces = f
    for _ in range(subdiv):
        cache = {}
        nf = []

        def mid(a, b):
            key = (min(a, b), max(a, b))
            if key not in cache:
                m = (v[a] + v[b]) / 2
                v.append(m / np.linalg.norm(m))
                cache[key] = len(v) - 1
            return cache[key]
        for a, b, c in faces:
            ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
            nf += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        faces = nf
    return np.array(v), np.array(faces)


def _cone(segments, r, h, z0):
    ang = np.linspace(0, 2 * math.pi, segments, endpoint=False)
    v = [(math.cos(a) * r, math.sin(a) * r, z0) for a in ang] + [(0, 0, z0 + h)]
    f = [(i, (i + 1) % segments, segments) for i in range(segments)]
    return np.array(v), np.array(f)


def vegetation(plan, work, seed=3):
    """Every tree, rock and reed tuft as one mesh coloured per vertex."""
    data = np.load(os.path.join(work, 'land.npz'))
    inst = data['instances']
    rng = np.random.default_rng(seed)
    ico_v, ico_f = _ico(1)
    rock_v, rock_f = _ico(0)
    parts_v, parts_f, parts_c = [], [], []
    offset = 0

    def add(v, f, c):
        nonlocal offset
        parts_v.append(v)
        parts_f.append(f + offset)
        parts_c.append(np.broadcast_to(c, v.shape).copy() if np.ndim(c) == 1 else c)
        offset += len(v)

    th = THEME
    greens = [np.array(srgb(c)) for c in th.LEAVES]
    pine_g = [np.array(srgb(c)) for c in th.NEEDLES]
    palm_g = [np.array(srgb(c)) for c in th.PALM_LEAVES]
    trunk = np.array(srgb(th.TRUNK))
    dead = np.array(srgb(th.DEAD_WOOD))
    for x, y, z, size, kind, shade in inst:
        kind = int(kind)
        if kind == 0:
            s = 6.0 * size
            squash = np.array([s, s, s * 1.05])
            jitter = 1 + 0.12 * rng.standard_normal(ico_v.shape)
            v = ico_v * jitter * squash + (x, y, z + s * 1.5)
            g = greens[int(shade * len(greens)) % len(greens)]
            # lighter on top
            c = g * (0.8 + 0.35 * (ico_v[:, 2:3] + 1) / 2)
            add(v, ico_f, c)
            tv, tf = _cone(5, 1.3 * size, s * 0.9, 0)
            add(tv + (x, y, z - 1), tf, trunk)
        elif kind == 1:
            s = 5.5 * size
            g = pine_g[int(shade * len(pine_g)) % len(pine_g)]
            for k, (r, h, z0) in enumerate(((1.0, 1.5, 0.5), (0.8, 1.4, 1.3), (0.55, 1.3, 2.1))):
                cv, cf = _cone(7, s * r, s * h, s * z0)
                add(cv + (x, y, z), cf, g * (0.85 + 0.12 * k))
            tv, tf = _cone(4, 1.0 * size, s * 0.8, 0)
            add(tv + (x, y, z - 1), tf, trunk)
        elif kind == 2:
            s = 3.5 * size
            v = rock_v * (1 + 0.25 * rng.standard_normal(rock_v.shape)) * (s, s, s * 0.6) + (x, y, z)
            grey = np.array(srgb(th.STONE)) * (0.8 + 0.3 * shade)
            add(v, rock_f, grey)
        elif kind == 3:
            s = 2.2 * size
            for k in range(3):
                a = rng.uniform(0, 2 * math.pi)
                cv, cf = _cone(3, 0.5, s * rng.uniform(1.6, 2.6), 0)
                cv = cv + (math.cos(a) * 1.5, math.sin(a) * 1.5, 0)
                add(cv + (x, y, z), cf, np.array(srgb(th.REEDS)) * (0.8 + 0.4 * shade))
        elif kind == 4:
            # a palm: a leaning trunk and a crown of drooping fronds
            s = 6.0 * size
            lean = rng.uniform(0, 2 * math.pi)
            top = np.array((math.cos(lean) * s * 0.35, math.sin(lean) * s * 0.35, s * 2.4))
            tv, tf = _cone(5, 0.9 * size, s * 2.5, 0)
            tv[:, :2] += tv[:, 2:3] / (s * 2.4) * top[:2]
            add(tv + (x, y, z - 1), tf, trunk)
            g = palm_g[int(shade * len(palm_g)) % len(palm_g)]
            for k in range(7):
                a = 2 * math.pi * k / 7 + rng.uniform(-0.2, 0.2)
                d = np.array((math.cos(a), math.sin(a), 0.0))
                side = np.array((-d[1], d[0], 0.0)) * s * 0.22
                tip = top + d * s * 1.2 + (0, 0, -s * 0.6)
                mid = top + d * s * 0.6 + (0, 0, s * 0.12)
                fv = np.array([top, mid + side, tip, mid - side])
                add(fv + (x, y, z), np.array([(0, 1, 2), (0, 2, 3)]), g * (0.85 + 0.2 * (k % 2)))
        else:
            # a dead tree: a bare trunk and a few crooked branches
            s = 5.5 * size
            tv, tf = _cone(5, 1.1 * size, s * 2.2, 0)
            add(tv + (x, y, z - 1), tf, dead)
            for k in range(3):
                a = rng.uniform(0, 2 * math.pi)
                h0 = s * rng.uniform(0.9, 1.6)
                bv, bf = _cone(4, 0.5 * size, s * 0.9, 0)
                tilt = rng.uniform(0.6, 1.0)
                bv = np.stack([bv[:, 0] + bv[:, 2] * math.cos(a) * tilt, bv[:, 1] + bv[:, 2] * math.sin(a) * tilt,
                               bv[:, 2] * (1 - 0.4 * tilt)], 1)
                add(bv + (x, y, z + h0), bf, dead * (0.9 + 0.2 * shade))
    if not parts_v:
        return None
    verts = np.vstack(parts_v)
    faces = np.vstack(parts_f)
    cols = np.vstack(parts_c)
    return mesh_object('Vegetation', verts, faces, colours=cols, material=colour_material('Leaves', 0.85, 0.2, 0.3))
