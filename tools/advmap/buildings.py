"""The chapter map's buildings, bridges and props, made from boxes,
cylinders and cones inside Blender, and the renders of the places, the
graphic events and the places' animations (render_map.py calls these).

Sizes are world units, which are map pixels across (the map's camera,
maplib). A place is built around its foot: x to the east, y to the north,
on the ground of its foot; its front faces south, towards the viewer."""

import math
import os
import sys

import bpy
import numpy as np
from mathutils import Vector

import maplib as ml
import mapscene as ms

_MATS = {}
# a chapter's own materials (its theme's MATERIALS): name -> ((r, g, b), roughness)
EXTRA_MATERIALS = {}
THEME = None


def use_theme(theme):
    """Takes a chapter's look (maptheme.load): its building styles, its
    materials, where its banners and wheels stand, what stands in its
    events' patches."""
    global THEME
    THEME = theme
    EXTRA_MATERIALS.update(theme.MATERIALS)
    BANNERS.update(theme.BANNERS)
    WHEEL.update(theme.WHEEL)
    hook = theme.hook('building_styles')
    if hook:
        import sys
        STYLES.update(hook(sys.modules[__name__]))


def mat(name):
    """The shared materials, made on first use (names as below, and the
    chapter's own)."""
    if name in _MATS and _MATS[name].name in bpy.data.materials:
        return _MATS[name]
    spec = dict(EXTRA_MATERIALS)
    spec.update({
        'plaster': ((222, 210, 180), 0.9), 'plaster2': ((206, 190, 160), 0.9), 'timber': ((84, 58, 38), 0.7),
        'thatch': ((176, 142, 80), 0.95), 'thatch2': ((150, 118, 64), 0.95), 'stone': ((150, 142, 128), 0.85),
        'darkstone': ((96, 92, 88), 0.85), 'slate': ((74, 80, 92), 0.6), 'tile': ((158, 72, 48), 0.7),
        'wood': ((120, 86, 52), 0.75), 'plank': ((140, 104, 64), 0.8), 'metal': ((70, 70, 74), 0.4),
        'gold': ((214, 170, 60), 0.3), 'red': ((168, 36, 36), 0.8), 'blue': ((44, 70, 150), 0.8),
        'cream': ((236, 226, 196), 0.85), 'green': ((58, 110, 52), 0.8), 'dark': ((22, 18, 16), 0.9),
        'rock': ((112, 106, 98), 0.9), 'thorn': ((28, 22, 26), 0.7), 'earth': ((120, 96, 66), 0.95),
        'reed': ((160, 146, 88), 0.95), 'white': ((230, 230, 226), 0.8), 'rope': ((170, 150, 110), 0.9),
        'water_wheel': ((92, 66, 42), 0.8), 'window': ((60, 54, 40), 0.3), 'lamp': ((255, 210, 120), 0.5),
    })
    if name not in spec:
        raise KeyError('no material %r (a chapter adds its own with MATERIALS in its theme.py)' % name)
    rgb, rough = spec[name]
    kw = {}
    if name == 'metal':
        kw['metallic'] = 0.8
    if name == 'gold':
        kw['metallic'] = 1.0
    if name in ('lamp', 'window'):
        kw['emission'] = (255, 196, 110)
        kw['strength'] = 2.0 if name == 'lamp' else 0.4
    m = ms.principled(name, rgb, rough, **kw)
    if name in ('stone', 'darkstone', 'rock', 'thatch', 'thatch2', 'plaster', 'plaster2', 'plank', 'slate', 'tile'):
        _add_grain(m, {'stone': 0.35, 'darkstone': 0.3, 'rock': 0.45, 'slate': 0.25, 'tile': 0.2}.get(name, 0.18))
    _MATS[name] = m
    return m


def _add_grain(m, amount):
    """Darkens the colour in blotches, so big faces are not flat."""
    nt = m.node_tree
    bsdf = nt.nodes['Principled BSDF']
    base = bsdf.inputs['Base Color'].default_value[:]
    noise = nt.nodes.new('ShaderNodeTexNoise')
    noise.inputs['Scale'].default_value = 0.35
    noise.inputs['Detail'].default_value = 4.0
    coords = nt.nodes.new('ShaderNodeTexCoord')
    nt.links.new(coords.outputs['Object'], noise.inputs['Vector'])
    ramp = nt.nodes.new('ShaderNodeValToRGB')
    ramp.color_ramp.elements[0].color = (base[0] * (1 - amount), base[1] * (1 - amount), base[2] * (1 - amount), 1)
    ramp.color_ramp.elements[1].color = (min(base[0] * (1 + amount * 0.5), 1), min(base[1] * (1 + amount * 0.5), 1),
                                         min(base[2] * (1 + amount * 0.5), 1), 1)
    nt.links.new(noise.outputs['Fac'], ramp.inputs['Fac'])
    nt.links.new(ramp.outputs['Color'], bsdf.inputs['Base Color'])


# ---- primitives -------------------------------------------------------------------------------

class Group:
    """Parts placed relative to an origin on the ground and turned by an
    angle round the vertical (degrees, counter-clockwise from the east)."""

    def __init__(self, origin, angle=0.0, collection=None):
        self.origin = Vector(origin)
        self.angle = math.radians(angle)
        self.objects = []

    def _place(self, obj, pos, rot=0.0):
        c, s = math.cos(self.angle), math.sin(self.angle)
        x, y, z = pos
        obj.location = self.origin + Vector((x * c - y * s, x * s + y * c, z))
        obj.rotation_euler = (0, 0, self.angle + math.radians(rot))
        self.objects.append(obj)
        return obj

    def box(self, pos, size, material, rot=0.0, taper=1.0):
        w, d, h = size
        x0, y0 = w / 2, d / 2
        x1, y1 = x0 * taper, y0 * taper
        v = [(-x0, -y0, 0), (x0, -y0, 0), (x0, y0, 0), (-x0, y0, 0), (-x1, -y1, h), (x1, -y1, h), (x1, y1, h),
             (-x1, y1, h)]
        f = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
        return self._place(ms.mesh_object('box', v, f, material=mat(material)), pos, rot)

    def roof(self, pos, size, material, rot=0.0, hip=0.0, overhang=2.0):
        """A gabled roof over a w x d house, ridge along x; hip > 0 pulls the
        ridge in at both ends."""
        w, d, h = size
        x0, y0 = w / 2 + overhang, d / 2 + overhang
        r = x0 - hip
        v = [(-x0, -y0, 0), (x0, -y0, 0), (x0, y0, 0), (-x0, y0, 0), (-r, 0, h), (r, 0, h)]
        f = [(0, 1, 5, 4), (2, 3, 4, 5), (1, 2, 5), (3, 0, 4), (0, 3, 2, 1)]
        v2 = [(a, b, c) for a, b, c in v]
        faces = [tuple(x) for x in f]
        # two faces of different sizes: split into triangles for the mesh helper
        tris = []
        for fc in faces:
            for k in range(1, len(fc) - 1):
                tris.append((fc[0], fc[k], fc[k + 1]))
        return self._place(ms.mesh_object('roof', v2, tris, material=mat(material)), pos, rot)

    def cyl(self, pos, radius, height, material, segments=16, top=None, rot=0.0):
        top = radius if top is None else top
        ang = [2 * math.pi * i / segments for i in range(segments)]
        v = [(math.cos(a) * radius, math.sin(a) * radius, 0) for a in ang]
        v += [(math.cos(a) * top, math.sin(a) * top, height) for a in ang]
        v += [(0, 0, 0), (0, 0, height)]
        tris = []
        n = segments
        for i in range(n):
            j = (i + 1) % n
            tris += [(i, j, n + j), (i, n + j, n + i), (2 * n, j, i), (2 * n + 1, n + i, n + j)]
        return self._place(ms.mesh_object('cyl', v, tris, material=mat(material), smooth=False), pos, rot)

    def cone(self, pos, radius, height, material, segments=16):
        return self.cyl(pos, radius, height, material, segments, top=0.001)

    def crenels(self, pos, radius, material, count=10, size=3.0):
        for i in range(count):
            a = 2 * math.pi * i / count
            self.box((pos[0] + math.cos(a) * radius, pos[1] + math.sin(a) * radius, pos[2]), (size, size, size),
                     material, rot=math.degrees(a))

    def windows(self, x, y, z, count, spacing, material='window', size=(3.0, 0.6, 4.0)):
        for i in range(count):
            self.box((x + (i - (count - 1) / 2) * spacing, y, z), size, material)


def flagpole(g, pos, height, colour='red'):
    g.cyl(pos, 0.5, height, 'wood', 6)
    g.box((pos[0] + 4.5, pos[1], pos[2] + height - 7), (8, 0.4, 6), colour)


# ---- the styles of the places -----------------------------------------------------------------

def cottage(g, x, y, w=30, d=22, h=13, roof='thatch', rot=0.0, plaster='plaster'):
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    g.box((x, y, -4), (w, d, h + 4), plaster, rot=rot)
    g.roof((x, y, h), (w, d, h * 0.95), roof, rot=rot, hip=2.0)
    # door and windows on the front (south) face
    fx, fy = x + s * (d / 2 + 0.2), y - c * (d / 2 + 0.2)
    g.box((fx, fy, 0), (5, 0.8, 8), 'timber', rot=rot)
    for k in (-1, 1):
        g.box((fx + c * k * w * 0.3, fy + s * k * w * 0.3, 5), (4, 0.8, 4), 'window', rot=rot)
    g.box((x + c * w * 0.3 - s * d * 0.2, y + s * w * 0.3 + c * d * 0.2, h * 0.8), (3.5, 3.5, h * 0.9), 'stone', rot=rot)


def style_village(g):
    cottage(g, -48, 18, 30, 22, 13, 'thatch', rot=8)
    cottage(g, 44, 26, 28, 20, 12, 'thatch2', rot=-12, plaster='plaster2')
    cottage(g, 6, 58, 34, 22, 14, 'thatch', rot=0)
    cottage(g, -70, 70, 26, 20, 12, 'thatch2', rot=20, plaster='plaster2')
    cottage(g, 74, 78, 26, 20, 12, 'thatch', rot=-25)
    # the well on the green
    g.cyl((0, 8, -2), 5, 6, 'stone', 12)
    g.box((0, 8, 4), (11, 1.2, 9), 'wood')
    g.roof((0, 8, 12), (10, 8, 4), 'timber', overhang=1)
    # fences and a haystack
    for i in range(6):
        g.box((-95 + i * 8, -8, 0), (7, 0.8, 3), 'wood')
    g.cone((96, 30, -1), 8, 12, 'thatch2', 10)


def style_watermill(g):
    g.box((0, 10, -6), (46, 30, 30), 'stone')
    g.roof((0, 10, 24), (46, 30, 16), 'slate', hip=3)
    g.box((-26, 4, -4), (14, 20, 16), 'plaster')
    g.roof((-26, 4, 12), (14, 20, 8), 'thatch', rot=90)
    g.box((4, -5.4, 0), (6, 0.8, 10), 'timber')
    g.windows(4, -5.3, 14, 3, 10)
    # the wheel's axle housing on the east side (the wheel itself turns in an animation)
    g.box((25, 6, 4), (4, 6, 6), 'timber')
    # sacks and a cart
    g.box((-14, -12, 0), (10, 6, 4), 'cream')
    g.box((-30, -16, 2), (12, 7, 4), 'wood')
    for k in (-1, 1):
        g.cyl((-30 + k * 5, -16, 2), 2.5, 0.8, 'timber', 10, rot=0)


def water_wheel(g, x, y, z, phase):
    """The wheel of the mill on its south side, turning round a north-south
    axle; `phase` (0-1) turns it by one paddle's step."""
    paddles = 10
    centre = g.origin + Vector((x, y, z))
    for i in range(paddles):
        a = (i + phase) * 2 * math.pi / paddles
        p = g.box((0, 0, 0), (1.4, 5, 4.5), 'water_wheel')
        p.location = centre + Vector((math.cos(a) * 10, 0, math.sin(a) * 10))
        p.rotation_euler = (0, -a, 0)
        s = g.box((0, 0, 0), (0.9, 0.9, 10), 'timber')
        s.location = centre + Vector((math.cos(a) * 5, 1.5, math.sin(a) * 5 - 0.0))
        s.rotation_euler = (0, math.pi / 2 - a, 0)
    for dy in (-2.4, 2.4):
        ring = g.cyl((0, 0, 0), 11.5, 0.9, 'water_wheel', 24, top=11.5)
        ring.location = centre + Vector((0, dy, 0))
        ring.rotation_euler = (math.pi / 2, 0, 0)
    hub = g.cyl((0, 0, 0), 2.0, 7, 'metal', 10)
    hub.location = centre + Vector((0, 3.5, 0))
    hub.rotation_euler = (math.pi / 2, 0, 0)


def style_lodge(g):
    g.box((0, 12, -4), (34, 24, 16), 'wood')
    g.roof((0, 12, 12), (34, 24, 15), 'thatch2', hip=1)
    g.box((-4, -0.4, 0), (6, 0.8, 9), 'timber')
    g.windows(8, -0.3, 6, 1, 0)
    g.box((12, 28, 18), (4, 4, 12), 'stone')
    # woodpile and a chopping block
    for i in range(3):
        g.cyl((-24, 4 + i * 3.2, 0.6 + i * 0.3), 1.6, 14, 'wood', 8).rotation_euler = (0, math.pi / 2, 0)
    g.cyl((22, -6, 0), 3, 4, 'wood', 10)


def style_inn(g):
    g.box((0, 14, -4), (48, 30, 34), 'plaster')
    # timber framing on the front
    for k in range(-2, 3):
        g.box((k * 11, -1.2, 0), (1.6, 0.6, 30), 'timber')
    g.box((0, -1.3, 14), (48, 0.6, 1.8), 'timber')
    g.roof((0, 14, 30), (48, 30, 18), 'tile', hip=4)
    g.box((0, -1.4, 0), (7, 0.8, 10), 'timber')
    g.windows(0, -1.5, 19, 4, 11)
    g.windows(-17, -1.5, 6, 1, 0)
    g.windows(17, -1.5, 6, 1, 0)
    g.box((18, 30, 26), (5, 5, 20), 'stone')
    # the sign on its bracket
    g.box((-27, -6, 16), (1.2, 1.2, 12), 'timber')
    g.box((-27, -10, 22), (1, 9, 1), 'timber')
    g.box((-27, -12, 14), (1.0, 7, 7), 'gold')
    # the stable beside it
    g.box((40, 22, -2), (26, 22, 14), 'wood')
    g.roof((40, 22, 12), (26, 22, 9), 'thatch2')
    g.box((40, 10.6, 0), (12, 0.8, 9), 'dark')
    # a water trough and barrels
    g.box((-38, -4, 0), (10, 4, 3), 'wood')
    for k in range(3):
        g.cyl((22 + k * 4.5, -6, 0), 2, 5, 'wood', 10)


def style_stones(g):
    rng = np.random.default_rng(7)
    for i in range(9):
        a = 2 * math.pi * i / 9 + 0.2
        x, y = math.cos(a) * 42, math.sin(a) * 30 + 34
        h = rng.uniform(14, 22)
        g.box((x, y, -3), (7, 4.5, h + 3), 'darkstone', rot=math.degrees(a) + 90, taper=0.8)
    g.box((-30, 34 + 30, 16), (30, 5, 4), 'darkstone', rot=20)
    g.box((0, 34, -2), (16, 10, 5), 'stone')


def style_abbey(g):
    # the church: nave, apse and bell tower
    g.box((0, 30, -4), (74, 26, 30), 'stone')
    g.roof((0, 30, 26), (74, 26, 16), 'slate', overhang=1.5)
    g.cyl((37, 30, -4), 13, 28, 'stone', 16)
    g.cone((37, 30, 24), 14, 12, 'slate', 16)
    g.box((-44, 24, -4), (16, 16, 60), 'stone')
    g.box((-44, 24, 56), (18, 18, 3), 'darkstone')
    g.cone((-44, 24, 59), 12, 20, 'slate', 4).rotation_euler = (0, 0, math.pi / 4)
    g.box((-44, 15.6, 36), (5, 0.8, 9), 'dark')
    # tall windows
    for k in range(4):
        g.box((-18 + k * 14, 16.6, 8), (4, 0.6, 13), 'window')
    g.box((-44, 15.6, 0), (7, 0.8, 12), 'timber')
    # the cloister's low wing and garden wall
    g.box((8, -10, -3), (62, 14, 15), 'plaster2')
    g.roof((8, -10, 12), (62, 14, 7), 'tile')
    g.box((-30, -22, 0), (22, 1.5, 5), 'stone')
    g.box((50, -22, 0), (22, 1.5, 5), 'stone')


def style_tollhouse(g):
    g.box((0, 10, -4), (30, 22, 18), 'stone')
    g.roof((0, 10, 14), (30, 22, 12), 'slate', hip=2)
    g.box((4, -1.4, 0), (5, 0.8, 9), 'timber')
    g.windows(-7, -1.4, 6, 1, 0)
    g.box((-8, 20, 20), (4, 4, 10), 'stone')
    # the toll barrier over the road
    g.box((22, -4, 0), (2, 2, 9), 'timber')
    g.box((34, -4, 7.5), (24, 1.2, 1.2), 'red')
    g.box((22, -4, 11), (1.5, 1.5, 6), 'metal')
    g.box((22, -4, 16), (2.4, 2.4, 3), 'lamp')


def stall(g, x, y, colour, rot=0.0):
    g.box((x, y, 0), (14, 9, 5), 'wood', rot=rot)
    for dx in (-6, 6):
        for dy in (-4, 4):
            c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
            g.box((x + dx * c - dy * s, y + dx * s + dy * c, 0), (0.8, 0.8, 12), 'timber', rot=rot)
    g.roof((x, y, 11), (15, 10, 4), colour, rot=rot, overhang=1.5)
    g.box((x, y, 5), (11, 6, 2), 'cream' if colour != 'cream' else 'gold', rot=rot)


def style_market(g):
    cottage(g, -62, 56, 34, 24, 22, 'tile', rot=0)
    cottage(g, -20, 74, 30, 22, 26, 'slate', rot=0, plaster='plaster2')
    cottage(g, 28, 70, 36, 24, 24, 'tile', rot=-4)
    cottage(g, 72, 52, 30, 24, 20, 'slate', rot=-10, plaster='plaster2')
    stall(g, -40, 14, 'red', rot=6)
    stall(g, -16, 4, 'blue', rot=-4)
    stall(g, 14, 12, 'cream', rot=3)
    stall(g, 40, 2, 'green', rot=-8)
    # the market cross
    g.box((2, 32, -1), (8, 8, 3), 'stone')
    g.box((2, 32, 2), (2.5, 2.5, 16), 'stone')
    g.box((2, 32, 13), (8, 2.5, 2.5), 'stone')
    for k in range(4):
        g.cyl((-70 + k * 5, 6, 0), 2.2, 5, 'wood', 10)


def style_boathouse(g):
    # on piles over the water's edge, the jetty reaching west into the lake
    for dx in (-14, 0, 14):
        for dy in (0, 20):
            g.box((dx - 10, dy + 6, -9), (1.6, 1.6, 12), 'timber')
    g.box((-10, 16, 1), (34, 26, 14), 'wood')
    g.roof((-10, 16, 14), (34, 26, 11), 'thatch2', rot=90)
    g.box((-27.4, 16, 1), (0.8, 12, 9), 'dark', rot=0)
    g.box((-46, 6, 0.5), (40, 6, 1), 'plank')
    for k in range(4):
        g.box((-64 + k * 10, 3, -7), (1.2, 1.2, 8), 'timber')
    # two boats at the jetty
    for bx, by, col in ((-56, -3, 'red'), (-40, 14, 'blue')):
        hull = g.box((bx, by, -3.6), (14, 5, 3), 'wood', taper=0.7)
        g.box((bx, by, -0.6), (11, 3.4, 0.6), col)
    g.box((8, 2, 0), (8, 5, 3), 'rope')


def style_stilts(g):
    for hx, hy, s in ((-32, 22, 1.0), (12, 40, 0.9), (42, 8, 0.85)):
        for dx in (-8, 8):
            for dy in (-6, 6):
                g.box((hx + dx * s, hy + dy * s, -6), (1.4, 1.4, 14), 'timber')
        g.box((hx, hy, 6), (22 * s, 17 * s, 10 * s), 'wood')
        g.cone((hx, hy, 14 * s + 2), 16 * s, 14 * s, 'reed', 10)
    g.box((-10, 31, 7), (30, 3.5, 0.8), 'plank', rot=30)
    g.box((27, 24, 7), (28, 3.5, 0.8), 'plank', rot=-40)
    g.box((-24, 2, 2), (3.5, 26, 0.8), 'plank', rot=-20)


def style_windmill(g):
    g.box((0, 8, -6), (30, 30, 8), 'stone')
    g.cyl((0, 8, 0), 13, 44, 'plaster', 16, top=9)
    g.cone((0, 8, 44), 11, 12, 'thatch2', 16)
    g.box((0, -4.2, 0), (5, 0.8, 9), 'timber')
    g.windows(0, -3.2, 24, 1, 0, size=(3, 0.6, 4))
    g.box((0, -2.5, 44), (4, 6, 4), 'timber')


def windmill_sails(g, phase):
    hub = Vector((0, -6.0, 44.0))
    for i in range(4):
        a = (i + phase) * math.pi / 2
        arm = g.box((0, 0, 0), (2.2, 1.0, 30), 'timber')
        sail = g.box((0, 0, 0), (8, 0.5, 22), 'cream')
        for obj, off in ((arm, (0, 0, -2)), (sail, (5.0, 0, 6))):
            ox, _, oz = off
            # turn round the hub in the plane facing south (x-z)
            rx = ox * math.cos(a) - oz * math.sin(a)
            rz = ox * math.sin(a) + oz * math.cos(a)
            obj.location = g.origin + hub + Vector((rx, 0, rz))
            obj.rotation_euler = (0, -a, 0)
    g.cyl((0, -5, 44), 2.2, 3, 'timber', 10).rotation_euler = (math.pi / 2, 0, 0)


def style_tower(g):
    g.cyl((0, 14, -6), 16, 10, 'stone', 20)
    g.cyl((0, 14, 0), 14, 70, 'stone', 20, top=13)
    g.cyl((0, 14, 70), 15, 3, 'darkstone', 20)
    g.crenels((0, 14, 73), 13.5, 'darkstone', 12, 3.4)
    g.box((0, 0.2, 0), (6, 0.8, 11), 'timber')
    for z in (26, 46):
        g.box((0, 0.4, z), (2.4, 0.8, 6), 'dark')
    g.box((20, 10, -2), (12, 10, 9), 'wood')
    g.roof((20, 10, 7), (12, 10, 5), 'thatch2')


def style_mine(g):
    # a rocky knoll with the adit's timber frame in its face
    rng = np.random.default_rng(11)
    for i in range(14):
        a = rng.uniform(0, math.pi)
        r = rng.uniform(10, 34)
        g.box((math.cos(a) * r * 1.3, 26 + math.sin(a) * r * 0.6, -6), (rng.uniform(16, 26), rng.uniform(12, 20),
              rng.uniform(18, 34)), 'rock', rot=rng.uniform(0, 90), taper=0.6)
    g.box((0, 6, -2), (18, 10, 18), 'dark')
    g.box((-8, 1, -2), (2.4, 2.4, 18), 'timber')
    g.box((8, 1, -2), (2.4, 2.4, 18), 'timber')
    g.box((0, 1, 15), (20, 2.8, 2.8), 'timber')
    # rails, a cart and the spoil heap
    for k in (-2.5, 2.5):
        g.box((k, -14, 0), (0.8, 28, 0.6), 'metal')
    g.box((0, -20, 1), (8, 10, 6), 'wood', taper=0.85)
    g.box((0, -20, 6.5), (7, 9, 1.5), 'rock')
    g.cone((-30, -10, -2), 14, 10, 'earth', 12)
    g.box((32, -8, -2), (18, 14, 12), 'wood')
    g.roof((32, -8, 10), (18, 14, 7), 'slate')


def style_gatehouse(g):
    # a curtain wall across the royal road with a gatehouse of two towers
    g.box((-58, 16, -8), (66, 10, 30), 'stone')
    g.box((58, 16, -8), (66, 10, 30), 'stone')
    for x in range(-88, 92, 8):
        if abs(x) > 26:
            g.box((x, 12, 22), (4, 3, 4), 'stone')
    for x in (-20, 20):
        g.cyl((x, 14, -8), 13, 50, 'stone', 18)
        g.cyl((x, 14, 42), 14, 3, 'darkstone', 18)
        g.cone((x, 14, 45), 14, 18, 'slate', 18)
        g.box((x, 0.8, 26), (2.4, 0.8, 6), 'dark')
    # the gatehouse over the passage the road takes between the towers
    g.box((0, 16, 12), (28, 14, 16), 'stone')
    g.box((0, 8.6, -2), (12, 0.8, 18), 'dark')
    g.box((0, 8.2, -2), (12, 0.6, 16), 'metal')
    for x in (-95, 95):
        g.cyl((x, 16, -8), 10, 34, 'stone', 14)
        g.crenels((x, 16, 26), 9.5, 'stone', 8, 3)


def style_castle(g):
    # the keep on its crag, a ring of walls and four towers
    for x, y in ((-46, 10), (46, 10), (-40, 70), (40, 70)):
        g.cyl((x, y, -10), 12, 56, 'darkstone', 16)
        g.cyl((x, y, 46), 13, 3, 'stone', 16)
        g.cone((x, y, 49), 13.5, 22, 'slate', 16)
    g.box((0, 10, -10), (92, 8, 36), 'darkstone')
    g.box((0, 70, -10), (80, 8, 40), 'darkstone')
    g.box((-43, 40, -10), (8, 60, 38), 'darkstone')
    g.box((43, 40, -10), (8, 60, 38), 'darkstone')
    for x in range(-40, 44, 8):
        g.box((x, 7.5, 26), (4, 3, 4), 'darkstone')
    g.box((0, 44, -6), (40, 34, 80), 'stone')
    g.roof((0, 44, 74), (40, 34, 16), 'slate', hip=4, overhang=1)
    for x, y in ((-20, 27), (20, 27), (-20, 61), (20, 61)):
        g.cyl((x, y, 66), 4.5, 18, 'stone', 10)
        g.cone((x, y, 84), 5.2, 10, 'slate', 10)
    g.box((0, 5.6, -6), (12, 0.8, 18), 'dark')
    g.box((0, 26.8, 40), (4, 0.8, 8), 'window')
    g.box((-10, 26.8, 24), (3, 0.8, 6), 'window')
    g.box((10, 26.8, 24), (3, 0.8, 6), 'window')


STYLES = {
    'village': style_village, 'watermill': style_watermill, 'lodge': style_lodge, 'inn': style_inn,
    'stones': style_stones, 'abbey': style_abbey, 'tollhouse': style_tollhouse, 'market': style_market,
    'boathouse': style_boathouse, 'stilts': style_stilts, 'windmill': style_windmill, 'tower': style_tower,
    'mine': style_mine, 'gatehouse': style_gatehouse, 'castle': style_castle,
}


def build_place(place):
    g = Group(place['ground'])
    if place['style'] not in STYLES:
        raise KeyError('%s: no building style %r (the styles: %s; a chapter adds its own with building_styles in '
                       'its theme.py)' % (place['nickname'], place['style'], ', '.join(sorted(STYLES))))
    STYLES[place['style']](g)
    return g


# ---- bridges and the graphic events' scenery ---------------------------------------------------

def in_patch(plan, name, X, Y, Z):
    ev = plan['events'].get(name, {})
    if 'patch' not in ev:
        return False
    x, y, w, h = ev['patch']
    px, py = ml.to_pixel(X, Y, Z)
    return x <= px <= x + w and y <= py <= y + h


def broken_until(plan, X, Y, Z):
    """The event that mends a bridge at X, Y, Z (an event with until=
    broken_bridge whose patch holds it), or None."""
    for name, ev in plan['events'].items():
        if ev.get('until') == 'broken_bridge' and in_patch(plan, name, X, Y, Z):
            return name
    return None


def bridges(plan, state='terrain'):
    """Every bridge; one inside the patch of an event with until=
    broken_bridge (chapter 1's BridgeMended) stands broken until that
    event."""
    for b in plan['bridges']:
        s = Vector(b['start'])
        e = Vector(b['end'])
        mid = (s + e) / 2
        length = (e.xy - s.xy).length
        angle = math.degrees(math.atan2(e.y - s.y, e.x - s.x))
        deck = b['deck']
        g = Group((mid.x, mid.y, deck - 1.0), angle)
        mender = broken_until(plan, mid.x, mid.y, deck)
        broken = mender is not None and state != mender
        if b['kind'] == 'stone':
            segs = [(-length / 2, length / 2)]
            if broken:
                segs = [(-length / 2, -length * 0.14), (length * 0.14, length / 2)]
            for a, c in segs:
                L = c - a
                g.box(((a + c) / 2, 0, -2), (L, 12, 3), 'stone')
                for side in (-6.5, 6.5):
                    g.box(((a + c) / 2, side, 1), (L, 1.5, 3), 'stone')
            for k in (-0.3, 0.3):
                if not (broken and abs(k) < 0.2):
                    g.box((k * length, 0, ml.WATER_LEVEL - deck - 8), (6, 10, deck - ml.WATER_LEVEL + 6), 'stone')
            if broken:
                g.box((0, -3, ml.WATER_LEVEL - deck - 1), (7, 5, 3), 'stone', rot=25)
                g.box((3, 4, ml.WATER_LEVEL - deck - 1), (5, 4, 2.5), 'stone', rot=-40)
            else:
                g.box((0, 0, ml.WATER_LEVEL - deck - 8), (6, 10, deck - ml.WATER_LEVEL + 6), 'stone')
        else:
            g.box((0, 0, -1), (length, 9, 1.4), 'plank')
            for side in (-4.8, 4.8):
                g.box((0, side, 2.5), (length, 0.6, 0.6), 'wood')
                for k in range(int(length // 8) + 1):
                    g.box((-length / 2 + k * 8, side, -1), (0.7, 0.7, 4), 'wood')


def scenery(plan, state):
    """What graphic events change: what stands on the road in a patch until
    its event (until=: rockfall, thorns, or a kind of the chapter's theme),
    the beacon's brazier. `state` is 'terrain' (the land as the chapter
    begins) or the event whose outcome is shown."""
    rng = np.random.default_rng(5)
    for name, ev in plan['events'].items():
        until = ev.get('until')
        if 'patch' in ev and until not in (None, 'broken_bridge') and state != name:
            x, y, w, h = ev['patch']
            road = _road_through(plan, x + w / 2, y + h / 2)
            if road is None:
                continue
            X, Y, Z, angle = road
            g = Group((X, Y, Z), angle)
            hook = THEME.hook('event_scenery') if THEME else None
            if hook and hook(sys.modules[__name__], until, g, rng):
                pass
            elif until == 'rockfall':
                for i in range(16):
                    g.box((rng.uniform(-14, 14), rng.uniform(-9, 9), -2), (rng.uniform(5, 10), rng.uniform(4, 9),
                          rng.uniform(4, 9)), 'rock', rot=rng.uniform(0, 90), taper=0.7)
            elif until == 'thorns':
                for i in range(44):
                    t = rng.uniform(-1, 1)
                    o = g.cone((rng.uniform(-4, 4), t * 24, -1), rng.uniform(1.2, 2.4), rng.uniform(8, 16), 'thorn', 5)
                    o.rotation_euler = (rng.uniform(-0.6, 0.6), rng.uniform(-0.6, 0.6), 0)
        if 'beacon' in ev:
            g = Group(ev['ground'])
            g.cyl((0, 0, -2), 6, 4, 'stone', 12)
            g.cyl((0, 0, 2), 2.2, 10, 'stone', 8)
            g.cyl((0, 0, 12), 5, 4, 'metal', 12, top=6)
            g.box((0, 0, 14.5), (6, 3, 2), 'wood', rot=30)
            g.box((0, 0, 15.5), (6, 3, 2), 'wood', rot=-40)


def _road_through(plan, px, py):
    """The road point nearest a map pixel: ground point and heading."""
    best = None
    for road in plan['roads']:
        pix = np.asarray(road['pixels'])
        d = np.hypot(pix[:, 0] - px, pix[:, 1] - py)
        i = int(d.argmin())
        if best is None or d[i] < best[0]:
            g = np.asarray(road['ground'])
            j0, j1 = max(i - 3, 0), min(i + 3, len(g) - 1)
            heading = math.degrees(math.atan2(g[j1, 1] - g[j0, 1], g[j1, 0] - g[j0, 0]))
            best = (d[i], (float(g[i, 0]), float(g[i, 1]), float(g[i, 2]), heading))
    return best[1] if best else None


# ---- renders ------------------------------------------------------------------------------------

def shadow_ground(plan, work, args):
    """The land and the water, catching shadows but drawn clear."""
    ms.sky()
    ms.sun()
    land = ms.land(plan, work, step=2)
    land.is_shadow_catcher = True
    water = ms.water(plan)
    water.is_shadow_catcher = True
    return land


def pixel_bounds(objects, pad=2):
    xs, ys = [], []
    for obj in objects:
        bpy.context.view_layer.update()
        for c in obj.bound_box:
            w = obj.matrix_world @ Vector(c)
            px, py = ml.to_pixel(w.x, w.y, w.z)
            xs.append(float(px))
            ys.append(float(py))
    return min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad


def shadow_bounds(objects, pad=8):
    """pixel_bounds widened by where the sun throws the objects' shadow on
    the ground at their foot (and `pad` more for its soft edge), so the
    render holds the whole shadow and no shadow ends at its border."""
    x0, y0, x1, y1 = pixel_bounds(objects)
    d = Vector(ms.THEME.SUN_DIRECTION).normalized()
    if d.z > -0.05:
        return x0, y0, x1, y1
    corners = [obj.matrix_world @ Vector(c) for obj in objects for c in obj.bound_box]
    foot = min(c.z for c in corners)
    for c in corners:
        s = c + d * ((c.z - foot) / -d.z)
        px, py = ml.to_pixel(s.x, s.y, foot)
        x0, y0 = min(x0, float(px) - pad), min(y0, float(py) - pad)
        x1, y1 = max(x1, float(px) + pad), max(y1, float(py) + pad)
    return x0, y0, x1, y1


MAX_PICTURE = 256


def frame_for(bounds, shadow=0.6):
    """A render rectangle (x, y, w, h) round the bounds, with room for the
    shadow to the lower right, within MAX_PICTURE."""
    x0, y0, x1, y1 = bounds
    h = y1 - y0
    x1 += h * shadow * 0.7
    y1 += h * shadow * 0.35
    w = min(x1 - x0, MAX_PICTURE)
    hh = min(y1 - y0, MAX_PICTURE)
    return int(math.floor(x0)), int(math.floor(y0)), int(math.ceil(w)), int(math.ceil(hh))


def render_region(path, x, y, w, h):
    ms.camera(x + w / 2, y + h / 2, w, h, 1.0)
    ms.render_to(path)


def render_places(plan, work, args, world):
    import json
    out = {}
    for place in plan['places']:
        if args.only and place['nickname'] not in args.only:
            continue
        ms.reset()
        _MATS.clear()
        ms.cycles(64, 64, args.samples, transparent=True)
        shadow_ground(plan, work, args)
        g = build_place(place)
        x, y, w, h = frame_for(shadow_bounds(g.objects), shadow=0.0)
        path = os.path.join(work, 'renders', 'place_%s.png' % place['nickname'])
        render_region(path, x, y, w, h)
        out[place['nickname']] = [x, y, w, h]
        print('rendered place %s at %d,%d %dx%d' % (place['nickname'], x, y, w, h))
    _merge_json(os.path.join(work, 'renders', 'places.json'), out)


def _merge_json(path, data):
    import json
    old = {}
    if os.path.exists(path):
        with open(path) as f:
            old = json.load(f)
    old.update(data)
    with open(path, 'w') as f:
        json.dump(old, f, indent=1)


def render_events(plan, work, args, world):
    """The graphic events that Blender draws: for a patch, the land before
    and after the event (make_map.py blends them); for the beacon, its fire
    catching and burning."""
    out = {}
    for name, ev in plan['events'].items():
        if args.only and name not in args.only:
            continue
        if 'patch' in ev:
            x, y, w, h = [int(v) for v in ev['patch']]
            for state, suffix in (('terrain', 'before'), (name, 'after')):
                ms.reset()
                _MATS.clear()
                ms.cycles(w, h, args.samples, transparent=False)
                ms.sky()
                ms.sun()
                ms.land(plan, work)
                ms.water(plan)
                ms.vegetation(plan, work)
                bridges(plan, state)
                scenery(plan, state)
                render_region(os.path.join(work, 'renders', 'event_%s_%s.png' % (name, suffix)), x, y, w, h)
            out[name] = [x, y, w, h]
        elif 'beacon' in ev:
            bx, by = ev['beacon']
            x, y, w, h = int(bx - 30), int(by - 70), 60, 80
            frames = 12
            for k in range(frames):
                ms.reset()
                _MATS.clear()
                ms.cycles(w, h, args.samples, transparent=True)
                shadow_ground(plan, work, args)
                fire(Group(ev['ground']), min(1.0, 0.15 + k / 7.0), k)
                render_region(os.path.join(work, 'renders', 'event_%s_%02d.png' % (name, k)), x, y, w, h)
            out[name] = [x, y, w, h, frames]
        print('rendered event %s' % name)
    _merge_json(os.path.join(work, 'renders', 'events.json'), out)


def fire(g, size, seed):
    rng = np.random.default_rng(seed)
    flame = ms.principled('Flame', (255, 170, 60), 0.5, emission=(255, 150, 40), strength=30.0)
    core = ms.principled('FlameCore', (255, 236, 160), 0.5, emission=(255, 230, 150), strength=60.0)
    for i in range(7):
        r = rng.uniform(1.2, 2.6) * size
        hgt = rng.uniform(6, 13) * size
        o = g.cyl((rng.uniform(-2.5, 2.5) * size, rng.uniform(-2, 2) * size, 15), r, hgt, 'lamp', 8, top=0.05)
        o.data.materials[0] = flame
        o.rotation_euler = (rng.uniform(-0.25, 0.25), rng.uniform(-0.25, 0.25), 0)
    c = g.cyl((0, 0, 15), 1.8 * size, 7 * size, 'lamp', 8, top=0.05)
    c.data.materials[0] = core


# where the places' own animations stand, relative to the foot (world units)
BANNERS = {'castle': [(0, 44, 90), (-46, 10, 71), (46, 10, 71)], 'gatehouse': [(-20, 14, 63), (20, 14, 63)]}
WHEEL = {'watermill': (30, -2, 5)}


def banner(g, pos, phase, colour='red'):
    x0, y0, z0 = pos
    g.cyl((x0, y0, z0), 0.45, 16, 'wood', 6)
    n = 8
    verts, faces = [], []
    for i in range(n + 1):
        u = i / n
        wave = math.sin(u * 5.0 - phase * 2 * math.pi) * 1.6 * u
        for j in range(2):
            verts.append((u * 12, wave, 16 - j * 7 - u * 1.2))
    for i in range(n):
        a, b = 2 * i, 2 * i + 2
        faces.append((a, b, b + 1, a + 1))
    obj = ms.mesh_object('banner', verts, faces, material=mat(colour))
    c, s = math.cos(g.angle), math.sin(g.angle)
    obj.location = g.origin + Vector((x0 * c - y0 * s, x0 * s + y0 * c, z0))
    g.objects.append(obj)


def render_anims(plan, work, args, world):
    """The places' animations that Blender draws (mill wheel, windmill
    sails, banners), in the frame of the place's picture."""
    import json
    with open(os.path.join(work, 'renders', 'places.json')) as f:
        frames_of = json.load(f)
    out = {}
    for place in plan['places']:
        nick = place['nickname']
        kinds = [k.strip().split()[0] for k in plan['ambient'].get(nick, '').split(',') if k.strip()]
        if args.only and nick not in args.only:
            continue
        for kind in kinds:
            if kind not in ('wheel', 'sails', 'banner'):
                continue
            count = 8
            region = None
            for k in range(count):
                ms.reset()
                _MATS.clear()
                ms.cycles(64, 64, args.samples, transparent=True)
                shadow_ground(plan, work, args)
                g = Group(place['ground'])
                phase = k / count
                if kind == 'wheel':
                    water_wheel(g, *WHEEL[place['style']], phase)
                elif kind == 'sails':
                    windmill_sails(g, phase)
                else:
                    for pos in BANNERS.get(place['style'], []):
                        banner(g, pos, phase)
                if region is None:
                    # the same frame for every phase: round the first, with room to turn
                    x0, y0, x1, y1 = pixel_bounds(g.objects, pad=3)
                    cx, cy, r = (x0 + x1) / 2, (y0 + y1) / 2, max(x1 - x0, y1 - y0) / 2 + 2
                    if kind == 'banner':
                        region = (int(x0) - 4, int(y0) - 4, int(x1 - x0) + 8, int(y1 - y0) + 8)
                    else:
                        region = (int(cx - r), int(cy - r), int(2 * r) + 1, int(2 * r) + 1)
                x, y, w, h = region
                ms.cycles(w, h, args.samples, transparent=True)
                render_region(os.path.join(work, 'renders', 'anim_%s_%s_%02d.png' % (nick, kind, k)), x, y, w, h)
            out['%s.%s' % (nick, kind)] = [x, y, w, h, count]
            print('rendered %s of %s' % (kind, nick))
    _merge_json(os.path.join(work, 'renders', 'anims.json'), out)


def render_fog(work, args):
    """Nothing for Blender: make_map.py draws the fog."""
